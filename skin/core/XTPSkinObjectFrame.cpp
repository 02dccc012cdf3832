// The frame skin's own messages: non-client size and painting, regions,
// activation, text, styles, sizes, system commands, printing, background
// erasing and the colours child controls ask for.
#include "XTPSkinObjectFrame.h"

#include "XTPSkinApiHooks.h"
#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinObjectMDIClient.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeImage.h"
#include "XTPSkinThemeMetrics.h"
#include "XTPSkinThemeSchema.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

#include <algorithm>

// Dynamic creation provides the creator that the class map's CreateObject calls through the
// runtime class.
IMPLEMENT_DYNCREATE(CXTPSkinObjectFrame, CWnd)

POINT CXTPSkinObjectFrame::m_ptSysMenuOffset = {0, 0};

namespace {

// The message that asks whether the caption is drawn active.
const UINT XTP_WM_ISACTIVEICON = 0x0035;
// The theme property naming the property page picture (missing from the
// system headers).
const int XTP_TMT_STOCKIMAGEFILE = 3007;

BOOL HasCaption(DWORD dwStyle)
{
    // WS_CAPTION is two bits, border and dialog frame. Only both together count as a caption, so a
    // window with WS_DLGFRAME alone has none.
    return (dwStyle & WS_CAPTION) == WS_CAPTION;
}

// The theme brush a WM_CTLCOLOR answer stands for: 1 to 30 is a system
// colour index + 1, anything larger a brush handle, 0 none.
HBRUSH BrushFromCtlColorAnswer(CXTPSkinThemeMetrics* pMetrics, LRESULT lAnswer)
{
    // For example, an answer of 16 selects m_brTheme[15], the brush of system colour index 15
    // (COLOR_3DFACE).
    if (lAnswer > 0 && lAnswer <= 30)
        return pMetrics ? pMetrics->m_brTheme[lAnswer - 1] : GetSysColorBrush(static_cast<int>(lAnswer - 1));
    return reinterpret_cast<HBRUSH>(lAnswer);
}

// A procedure handle the system hands out for a procedure of the other
// character set: 0xFFFFxxxx, with the upper half 0 on 64-bit systems. It
// cannot be called directly. (Real procedures of 64-bit programs lie above
// 4 GB, so a plain "below 0xFFFF0000" would refuse them all.)
BOOL IsProcedureHandle(ULONG_PTR nProc)
{
    // For example, 0xFFFF0123 shifts to 0xFFFF and counts as a handle. A 64-bit procedure at
    // 0x00007FF612345678 shifts to 0x7FF61234 and does not.
    return (nProc >> 16) == 0xFFFF;
}

// Builds the pattern brush of property pages from the theme, once per
// metrics refresh.
HBRUSH GetTabPageBrush(CXTPSkinEngine* pEngine)
{
    CXTPSkinThemeMetrics* pMetrics = pEngine->GetMetrics();
    // A null result is never cached, so a theme without a usable picture repeats the lookup on
    // every call.
    if (pMetrics->m_brushTabControl)
        return pMetrics->m_brushTabControl;
    CXTPSkinThemeClass* pClass = pEngine->GetThemeClass("TAB");
    CString strImage = pClass->GetThemeString(TABP_BODY, 0, XTP_TMT_STOCKIMAGEFILE, "");
    CXTPSkinThemeImage* pImage = strImage.IsEmpty() ? nullptr : pClass->GetImage(strImage);
    if (!pImage || pImage->GetWidth() <= 0 || pImage->GetHeight() <= 0)
        return nullptr;
    HDC hScreenDC = GetDC(nullptr);
    HDC hMemDC = CreateCompatibleDC(hScreenDC);
    // The bitmap is made compatible with the screen DC. A bitmap compatible with the new memory DC
    // would be monochrome.
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreenDC, pImage->GetWidth(), pImage->GetHeight());
    HBRUSH hBrush = nullptr;
    if (hMemDC && hBitmap) {
        HGDIOBJ hOld = SelectObject(hMemDC, hBitmap);
        RECT rc = {0, 0, pImage->GetWidth(), pImage->GetHeight()};
        RECT rcNoMargins = {0, 0, 0, 0};
        pImage->Draw(hMemDC, rc, rc, rcNoMargins, (COLORREF)-1, ST_STRETCH, FALSE);
        // The bitmap is deselected before the pattern brush is made from it and is deleted
        // afterwards; the brush stays usable after the bitmap is deleted.
        SelectObject(hMemDC, hOld);
        hBrush = CreatePatternBrush(hBitmap);
    }
    if (hBitmap)
        DeleteObject(hBitmap);
    if (hMemDC)
        DeleteDC(hMemDC);
    ReleaseDC(nullptr, hScreenDC);
    pMetrics->m_brushTabControl = hBrush;
    return hBrush;
}

} // namespace

CXTPSkinObjectFrame::CXTPSkinObjectFrame()
{
    m_strClassName = "WINDOW";
    // Index 0 is always the horizontal bar and index 1 the vertical one. DrawFrame, OnNcCalcSize
    // and OnPrint rely on this order when they address m_spi[0] and m_spi[1] directly.
    m_spi[0].bar = SB_HORZ;
    m_spi[1].bar = SB_VERT;
    m_spi[1].vertical = TRUE;
}

CXTPSkinObjectFrame::~CXTPSkinObjectFrame()
{
    delete m_pScrollTracking;
}

BOOL CXTPSkinObjectFrame::IsFramesEnabled() const
{
    return m_pEngine && (m_pEngine->GetOptions() & SKIN_OPTION_FRAMES);
}

BOOL CXTPSkinObjectFrame::IsFlatScrollBars() const
{
    // Flat scroll bars come from the common controls; a process that has
    // not loaded them has none. Bound at run time: not every import library
    // of the common controls names the function.
    HMODULE hComCtl = GetModuleHandleA("COMCTL32.DLL");
    if (!hComCtl)
        return FALSE;
    using PFNGETSCROLLPROP = BOOL(WINAPI*)(HWND, int, LPINT);
    static HMODULE s_hResolved = nullptr;
    static PFNGETSCROLLPROP s_pfnGetScrollProp = nullptr;
    // The function is looked up again whenever the common controls module has a different handle
    // from the cached one. The statics are shared by every frame.
    if (hComCtl != s_hResolved) {
        s_pfnGetScrollProp = reinterpret_cast<PFNGETSCROLLPROP>(
            reinterpret_cast<void*>(GetProcAddress(hComCtl, "FlatSB_GetScrollProp")));
        s_hResolved = hComCtl;
    }
    PFNGETSCROLLPROP pfnGetScrollProp = s_pfnGetScrollProp;
    INT nStyle = 0;
    // Any successful answer to the style query counts as flat scroll bars, whatever style value
    // comes back.
    return pfnGetScrollProp && pfnGetScrollProp(m_hWnd, WSB_PROP_VSTYLE, &nStyle);
}

HBRUSH CXTPSkinObjectFrame::FillBackground(CDC* pDC, const RECT* pRect, UINT nCtlColorMessage)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    HWND hWndParent = ::GetParent(m_hWnd);
    HBRUSH hBrush = nullptr;
    // The parent is asked with the given ctl-colour message, as the system would ask it, and pRect
    // is painted with the answer.
    if (hWndParent)
        hBrush = BrushFromCtlColorAnswer(
            pMetrics, ::SendMessageA(hWndParent, nCtlColorMessage, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                     reinterpret_cast<LPARAM>(m_hWnd)));
    if (!hBrush)
        hBrush = pMetrics ? pMetrics->m_brTheme[COLOR_3DFACE] : GetSysColorBrush(COLOR_3DFACE);
    // The opaque ExtTextOut with no characters fills pRect with the background colour. Null is
    // returned, so callers can tell that no brush was used.
    if (!hBrush) {
        // No brush of the theme for the face colour: the colour itself.
        COLORREF clrOld = ::SetBkColor(*pDC, GetColor(COLOR_3DFACE));
        ::ExtTextOutA(*pDC, 0, 0, ETO_OPAQUE, pRect, nullptr, 0, nullptr);
        ::SetBkColor(*pDC, clrOld);
        return nullptr;
    }
    ::FillRect(*pDC, pRect, hBrush);
    return hBrush;
}

HBRUSH CXTPSkinObjectFrame::GetBackgroundBrush(CDC* pDC)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    UINT nMessage = GetCtlColorMessage();
    HWND hWndParent = ::GetParent(m_hWnd);
    if (hWndParent) {
        HBRUSH hBrush = BrushFromCtlColorAnswer(
            pMetrics, ::SendMessageA(hWndParent, nMessage, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                     reinterpret_cast<LPARAM>(m_hWnd)));
        if (hBrush)
            return hBrush;
    }
    // The parent's answer is returned without painting. If there is none, edit and list box
    // messages fall back to the window colour and all others to the face colour.
    int nColor = (nMessage == WM_CTLCOLOREDIT || nMessage == WM_CTLCOLORLISTBOX) ? COLOR_WINDOW : COLOR_3DFACE;
    return pMetrics ? pMetrics->m_brTheme[nColor] : GetSysColorBrush(nColor);
}

HBRUSH CXTPSkinObjectFrame::GetDialogBrush(HDC hDC, HWND hWndCtrl, int nCtlType)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    HBRUSH hbrFace = pMetrics ? pMetrics->m_brushFace : GetSysColorBrush(COLOR_3DFACE);
    // Frames that are not tab pages, and any frame without a loaded theme, get the face brush,
    // with the button text colour applied through GrayCtlColor. A tab page whose picture brush
    // cannot be built also gets the face brush, but without those colour settings.
    if (m_nFrameKind != FRAME_KIND_TABPAGE || !m_pEngine || !m_pEngine->IsLoaded()) {
        GrayCtlColor(hDC, hWndCtrl, static_cast<UINT>(nCtlType), hbrFace, GetColor(COLOR_BTNTEXT));
        return hbrFace;
    }
    HBRUSH hbrPage = GetTabPageBrush(m_pEngine);
    if (!hbrPage)
        return hbrFace;
    if (hWndCtrl && hWndCtrl != m_hWnd) {
        RECT rcPage, rcCtrl;
        ::GetWindowRect(m_hWnd, &rcPage);
        ::GetWindowRect(hWndCtrl, &rcCtrl);
        // The pattern is aligned to the page, not the control. A page at screen x 100 and a
        // control at x 130 give an origin of -30, so the control's pattern continues the page's.
        SetBrushOrgEx(hDC, rcPage.left - rcCtrl.left, rcPage.top - rcCtrl.top, nullptr);
        SetBkMode(hDC, TRANSPARENT);
        SetTextColor(hDC, GetColor(COLOR_BTNTEXT));
    }
    return hbrPage;
}

void CXTPSkinObjectFrame::DrawFrame(CDC* pDC)
{
    // Nothing is drawn while m_nRecalcGuard is raised, which covers the temporary styles of
    // ResetSystemFrame and the nested client printing of OnPrint.
    if (m_nRecalcGuard || !pDC || !pDC->GetSafeHdc() || !m_pEngine)
        return;
    CXTPSkinThemeSchema* pSchema = m_pEngine->GetSchema();
    if (!pSchema)
        return;
    HDC hDC = *pDC;
    pSchema->DrawThemeFrame(hDC, this);

    CXTPSkinScrollBarInfo* pVert = &m_spi[1];
    CXTPSkinScrollBarInfo* pHorz = &m_spi[0];
    for (CXTPSkinScrollBarInfo* pSBInfo : {pVert, pHorz}) {
        if (!pSBInfo->shown)
            continue;
        // A bar that is being dragged keeps the geometry of its tracking state; only the other
        // bars are refreshed.
        if (!m_pScrollTracking || m_pScrollTracking->info != pSBInfo)
            UpdateScrollBarInfo(pSBInfo);
        CXTPSkinRectBufferDC buffer(hDC, pSBInfo->barRect);
        pSchema->DrawScrollBar(buffer.GetSafeHdc(), this, pSBInfo);
    }
    if (pVert->shown && pHorz->shown) {
        // The size box is the corner where the two bars meet. With a horizontal bar from x 0 to
        // 300 ending at y 217 and a vertical bar from x 300 to 317 ending at y 200, it is
        // (300,200)-(317,217). With left scroll bars the box lies left of the horizontal bar
        // instead.
        RECT rcBox = {pHorz->barRect.right, pVert->barRect.bottom, pVert->barRect.right, pHorz->barRect.bottom};
        if (GetExStyle() & WS_EX_LEFTSCROLLBAR) {
            rcBox.left = pVert->barRect.left;
            rcBox.right = pHorz->barRect.left;
        }
        COLORREF clrOld = SetBkColor(hDC, pSchema->GetSizeBoxColor(this));
        ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rcBox, nullptr, 0, nullptr);
        SetBkColor(hDC, clrOld);
        if (IsSizeGripVisible())
            m_pEngine->GetThemeClass("SCROLLBAR")->DrawThemeBackground(hDC, SBP_SIZEBOX, 1, &rcBox);
    }
}

void CXTPSkinObjectFrame::RedrawFrame()
{
    CWindowDC dc(m_hWnd);
    if (dc.GetSafeHdc())
        DrawFrame(&dc);
}

BOOL CXTPSkinObjectFrame::IsSizeGripVisible() const
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    if (!pMetrics)
        return FALSE;
    // The walk goes up from this window to the first window with a sizing border, this window
    // included. It stops without a grip at a top-level window or at a child with a caption.
    for (HWND hWnd = m_hWnd; hWnd; hWnd = ::GetParent(hWnd)) {
        DWORD dwStyle = static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE));
        if (dwStyle & WS_THICKFRAME) {
            if (dwStyle & WS_MAXIMIZE)
                return FALSE;
            RECT rcClient, rcWindow;
            ::GetClientRect(hWnd, &rcClient);
            MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
            ::GetWindowRect(m_hWnd, &rcWindow);
            // The grip shows when this window reaches the bottom-right corner of that ancestor's
            // client area, within one edge width. For example, a client right edge of 800, a
            // window right edge of 799 and cxEdge 2 give 800 <= 801, which is true.
            return rcClient.right <= rcWindow.right + pMetrics->m_cxEdge &&
                   rcClient.bottom <= rcWindow.bottom + pMetrics->m_cyEdge;
        }
        if (!(dwStyle & WS_CHILD) || HasCaption(dwStyle))
            break;
    }
    return FALSE;
}

void CXTPSkinObjectFrame::UpdateRegion(int cx, int cy)
{
    // The flag stops re-entry, because SetWindowRgn with redraw sends position messages whose
    // handlers call back here.
    if (m_bInRegionUpdate)
        return;
    m_bInRegionUpdate = TRUE;
    BOOL bCaption = HasCaption(GetStyle());
    // A window without caption loses any region it has. A window with a caption is rebuilt only
    // when the size differs from m_szRegion, so callers reset m_szRegion to 0,0 to force a
    // rebuild.
    if (m_bRegionSet && !bCaption) {
        m_bRegionSet = FALSE;
        SetWindowRgn(m_hWnd, nullptr, TRUE);
    } else if (bCaption && (cx != m_szRegion.cx || cy != m_szRegion.cy)) {
        CXTPSkinThemeSchema* pSchema = m_pEngine ? m_pEngine->GetSchema() : nullptr;
        if (pSchema && m_pEngine->IsLoaded() && IsFramesEnabled()) {
            HRGN hrgn = pSchema->GetFrameRegion(this, cx, cy);
            if (hrgn) {
                // After a successful call the system owns hrgn. After a failed call it still
                // belongs here and is deleted.
                if (SetWindowRgn(m_hWnd, hrgn, TRUE))
                    m_bRegionSet = TRUE;
                else
                    DeleteObject(hrgn);
            }
        } else if (m_bRegionSet) {
            m_bRegionSet = FALSE;
            SetWindowRgn(m_hWnd, nullptr, TRUE);
        }
        m_szRegion = SIZE{cx, cy};
    }
    m_bInRegionUpdate = FALSE;
}

void CXTPSkinObjectFrame::ResetSystemFrame()
{
    if (!IsFramesEnabled())
        return;
    // The scroll and dialog-frame bits are removed for one WM_NCCALCSIZE sent to the window and
    // then put back. The raised guard makes IsPassThroughMessage report that calculation and the
    // style messages caused by SetWindowLongA as pass-through.
    const DWORD dwSystemBits = WS_HSCROLL | WS_VSCROLL | WS_DLGFRAME;
    DWORD dwStyle = GetStyle();
    if (!(dwStyle & dwSystemBits))
        return;
    m_nRecalcGuard++;
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle & ~dwSystemBits));
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::SendMessageA(m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle));
    m_nRecalcGuard--;
}

void CXTPSkinObjectFrame::OnThemeChanged(BOOL bPrevState, BOOL bNewState)
{
    if (bNewState) {
        ResetSystemFrame();
        // The active state is read back from the window only on a change from off to on.
        if (!bPrevState)
            m_bActive = ::SendMessageA(m_hWnd, XTP_WM_ISACTIVEICON, 0, 0) != 0;
    }
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so the borders of the new state
    // apply before the region is rebuilt from a zero size.
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    RefreshMetrics();
    m_szRegion = SIZE{0, 0};
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    UpdateRegion(rc.right - rc.left, rc.bottom - rc.top);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CXTPSkinObjectFrame::RefreshMetrics()
{
    m_szRegion = SIZE{0, 0};
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
}

void CXTPSkinObjectFrame::OnDetached(BOOL bAuto)
{
    // Region removal is skipped when bAuto is set and when the window no longer exists.
    // SWP_FRAMECHANGED then makes the system recompute its own non-client area.
    if (m_bRegionSet && !bAuto && ::IsWindow(m_hWnd)) {
        SetWindowRgn(m_hWnd, nullptr, TRUE);
        m_bRegionSet = FALSE;
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    CXTPSkinObject::OnDetached(bAuto);
}

BOOL CXTPSkinObjectFrame::OnCtlColor(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Combo boxes answer their own ctl-colour messages.
    if (m_strClassName.CompareNoCase("COMBOBOX") == 0)
        return FALSE;
    HDC hDC = reinterpret_cast<HDC>(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    if (!pMetrics)
        return FALSE;
    switch (nMsg) {
    // Edit and list box children get the theme's window colours and brush.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        SetBkColor(hDC, GetColor(COLOR_WINDOW));
        SetTextColor(hDC, GetColor(COLOR_WINDOWTEXT));
        *pResult = reinterpret_cast<LRESULT>(pMetrics->m_brTheme[COLOR_WINDOW]);
        return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        // nType is the CTLCOLOR_ index because the ctl-colour messages follow WM_CTLCOLORMSGBOX
        // (0x132) in order. WM_CTLCOLORSTATIC (0x138), for example, gives 6, which is
        // CTLCOLOR_STATIC.
        int nType = static_cast<int>(nMsg - WM_CTLCOLORMSGBOX);
        // A FALSE from GrayCtlColor leaves the message unhandled.
        if (!GrayCtlColor(hDC, hWndCtrl, static_cast<UINT>(nType), pMetrics->m_brushFace, 0))
            return FALSE;
        *pResult = reinterpret_cast<LRESULT>(GetDialogBrush(hDC, hWndCtrl, nType));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

namespace {

BOOL IsThemedCtlColor(UINT nMsg)
{
    return nMsg == WM_CTLCOLOREDIT || nMsg == WM_CTLCOLORLISTBOX || nMsg == WM_CTLCOLORBTN ||
           nMsg == WM_CTLCOLORDLG || nMsg == WM_CTLCOLORSTATIC;
}

} // namespace

BOOL CXTPSkinObjectFrame::HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    if (IsThemedCtlColor(nMsg)) {
        // A class that defers these messages lets them reach the window's procedure first. They
        // are caught in HandleDefaultMessage only if that procedure hands them to a default
        // procedure.
        if (m_strClassName.CompareNoCase("COMBOBOX") == 0 || DefersToOriginalProc(nMsg))
            return FALSE;
        if (OnCtlColor(nMsg, *pwParam, *plParam, pResult))
            return TRUE;
    }
    // A tab page's erase is painted here with the page brush and answered TRUE, so the window's
    // own erase never runs.
    if (nMsg == WM_ERASEBKGND && m_nFrameKind == FRAME_KIND_TABPAGE && m_pEngine && m_pEngine->IsLoaded()) {
        HDC hDC = reinterpret_cast<HDC>(*pwParam);
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        // The origin 0,0 starts the pattern at the page's corner, matching the offset that
        // GetDialogBrush gives to the page's controls.
        SetBrushOrgEx(hDC, 0, 0, nullptr);
        ::FillRect(hDC, &rc, GetDialogBrush(hDC, m_hWnd, CTLCOLOR_DLG));
        *pResult = TRUE;
        return TRUE;
    }
    return CXTPSkinObject::HandleMessage(nMsg, pwParam, plParam, pResult);
}

BOOL CXTPSkinObjectFrame::HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    // No defer check is made here, since the message has already been through the window's own
    // procedure.
    if (IsThemedCtlColor(nMsg) && OnCtlColor(nMsg, *pwParam, *plParam, pResult))
        return TRUE;
    return CXTPSkinObject::HandleDefaultMessage(nMsg, pwParam, plParam, pResult);
}

BOOL CXTPSkinObjectFrame::IsPassThroughMessage(UINT nMsg)
{
    // A minimized window with a caption has its frame repainted on WM_ENTERIDLE, as a side effect
    // of this check.
    if (nMsg == WM_ENTERIDLE && ::IsIconic(m_hWnd) && ::IsWindowVisible(m_hWnd) && HasCaption(GetStyle()))
        RedrawFrame();
    if (m_nRecalcGuard && (nMsg == WM_NCCALCSIZE || nMsg == WM_STYLECHANGED || nMsg == WM_STYLECHANGING))
        return TRUE;
    // While frames are off, these non-client and positioning messages are reported as
    // pass-through.
    if (!IsFramesEnabled()) {
        switch (nMsg) {
        case WM_NCPAINT:
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCMOUSEMOVE:
        case WM_NCMOUSELEAVE:
        case WM_NCACTIVATE:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_PRINT:
            return TRUE;
        default:
            break;
        }
    }
    return CXTPSkinObject::IsPassThroughMessage(nMsg);
}

BOOL CXTPSkinObjectFrame::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The erase is handled whether or not frames are enabled.
    if (nMsg == WM_ERASEBKGND) {
        *pResult = OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        return TRUE;
    }
    // Everything else of the frame is the non-client area's, which is the
    // system's while frames are not skinned.
    if (!IsFramesEnabled())
        return CXTPSkinObject::OnWndMsg(nMsg, wParam, lParam, pResult);
    // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so negative screen coordinates on monitors left
    // of or above the primary one survive. Only the hit-test and mouse cases use the point.
    POINT ptScreen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (nMsg) {
    case WM_NCPAINT:
        *pResult = OnNcPaint();
        return TRUE;
    case WM_NCCALCSIZE:
        *pResult = OnNcCalcSize(static_cast<BOOL>(wParam), lParam);
        return TRUE;
    case WM_NCACTIVATE:
        *pResult = OnNcActivate(static_cast<BOOL>(wParam));
        return TRUE;
    case WM_TIMER:
        // Only the skin's own two timers are taken here; any other timer is left to the window.
        if (wParam != XTP_SKIN_REORDER_TIMER && wParam != XTP_SKIN_HOVER_TIMER)
            return FALSE;
        *pResult = OnTimer(wParam);
        return TRUE;
    case WM_SETTEXT:
        *pResult = OnSetText(wParam, lParam);
        return TRUE;
    case WM_SETICON:
        // The system draws its own caption with the new icon; the frame's
        // goes over it at once.
        if (!HasCaption(GetStyle()))
            return FALSE;
        *pResult = Default();
        RedrawFrame();
        return TRUE;
    case WM_STYLECHANGED:
        *pResult = OnStyleChanged();
        return TRUE;
    case WM_CREATE:
        *pResult = OnCreate();
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        *pResult = OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        *pResult = OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        return TRUE;
    case WM_PRINT:
        *pResult = OnPrint(reinterpret_cast<HDC>(wParam), lParam);
        return TRUE;
    case WM_GETMINMAXINFO:
        *pResult = OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return TRUE;
    case WM_SYSCOMMAND:
        *pResult = OnSysCommand(wParam);
        return TRUE;
    case WM_NCHITTEST:
        *pResult = OnNcHitTest(ptScreen);
        return TRUE;
    case WM_NCMOUSEMOVE:
        if (!OnNcMouseMove(ScreenToWindow(ptScreen)))
            return FALSE;
        *pResult = 0;
        return TRUE;
    case WM_NCMOUSELEAVE:
        if (!OnNcMouseMove(POINT{-1, -1}))
            return FALSE;
        *pResult = 0;
        return TRUE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        *pResult = OnNcLButtonDown(wParam, ptScreen);
        return TRUE;
    case WM_NCRBUTTONUP:
        *pResult = OnNcRButtonUp(ptScreen);
        return TRUE;
    default:
        return CXTPSkinObject::OnWndMsg(nMsg, wParam, lParam, pResult);
    }
}

LRESULT CXTPSkinObjectFrame::OnNcPaint()
{
    // With flat scroll bars the system paints the whole non-client area. Otherwise the skin paints
    // it, and the system's painting is never called.
    if (IsFlatScrollBars())
        return Default();
    UpdateCaptionButtons();
    RedrawFrame();
    return 0;
}

LRESULT CXTPSkinObjectFrame::OnNcCalcSize(BOOL bCalcValidRects, LPARAM lParam)
{
    if (IsFlatScrollBars()) {
        // Flat scroll bars draw themselves, so the skin's bars are marked hidden and DrawFrame
        // skips them.
        m_spi[0].shown = m_spi[1].shown = FALSE;
        return Default();
    }
    // With wParam TRUE the first rectangle of NCCALCSIZE_PARAMS is shrunk, otherwise the plain
    // RECT; either way the result is the client area. A 400x300 window at 0,0 with borders
    // 4,30,4,4 and a vertical bar 17 wide gives the client 4,30 to 379,296.
    RECT* pRect = bCalcValidRects ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(lParam);
    CXTPSkinThemeSchema* pSchema = m_pEngine->GetSchema();
    if (!pRect || !pSchema)
        return Default();
    DWORD dwStyle = GetStyle(), dwExStyle = GetExStyle();
    m_rcBorders = pSchema->GetFrameBorders(dwStyle, dwExStyle);
    pRect->left += m_rcBorders.left;
    pRect->top += m_rcBorders.top;
    pRect->right -= m_rcBorders.right;
    pRect->bottom -= m_rcBorders.bottom;

    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    m_spi[0].shown = (dwStyle & WS_HSCROLL) != 0;
    m_spi[1].shown = (dwStyle & WS_VSCROLL) != 0;
    if (m_spi[1].shown) {
        if (dwExStyle & (WS_EX_LAYOUTRTL | WS_EX_LEFTSCROLLBAR))
            pRect->left += pMetrics->m_cxVScroll;
        else
            pRect->right -= pMetrics->m_cxVScroll;
    }
    if (m_spi[0].shown)
        pRect->bottom -= pMetrics->m_cyHScroll;
    // The clamp gives a window smaller than its borders an empty client rectangle instead of an
    // inverted one.
    pRect->bottom = std::max(pRect->bottom, pRect->top);
    pRect->right = std::max(pRect->right, pRect->left);
    return 0;
}

LRESULT CXTPSkinObjectFrame::OnNcActivate(BOOL bActive)
{
    if (!HasCaption(GetStyle()))
        return Default();

    if (m_nFrameKind == FRAME_KIND_DIALOG) {
        // The dialog procedure sees the message as it would without the
        // skin, which consumes it.
        LRESULT nFormat =
            ::SendMessageA(m_hWnd, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(m_hWnd), NF_QUERY);
        // The notify format selects the wide or narrow read of DWLP_DLGPROC. A handle of the other
        // character set is still skipped, because it cannot be called directly.
        ULONG_PTR nProc = static_cast<ULONG_PTR>(nFormat == NFR_UNICODE ? GetWindowLongPtrW(m_hWnd, DWLP_DLGPROC)
                                                                         : GetWindowLongPtrA(m_hWnd, DWLP_DLGPROC));
        if (nProc && !IsProcedureHandle(nProc))
            reinterpret_cast<DLGPROC>(nProc)(m_hWnd, WM_NCACTIVATE, static_cast<WPARAM>(bActive), 0);
    }

    // WF_STAYACTIVE on the window's MFC object keeps it drawn active. A disabled window is drawn
    // inactive regardless, because that check comes last.
    if (!bActive) {
        CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
        if (pWnd && (pWnd->m_nFlags & WF_STAYACTIVE))
            bActive = TRUE;
        if (!::IsWindowEnabled(m_hWnd))
            bActive = FALSE;
    }

    // A frame with an MDI client passes the state to the active child, which draws its own
    // caption, unless that child is this window.
    if (m_pMDIClient && m_pMDIClient->GetSafeHwnd()) {
        HWND hWndChild =
            reinterpret_cast<HWND>(::SendMessageA(m_pMDIClient->GetSafeHwnd(), WM_MDIGETACTIVE, 0, 0));
        if (hWndChild && hWndChild != m_hWnd) {
            ::SendMessageA(hWndChild, WM_NCACTIVATE, static_cast<WPARAM>(bActive), 0);
            ::SendMessageA(hWndChild, WM_NCPAINT, 0, 0);
        }
    }

    m_bActive = bActive;
    RedrawFrame();
    // TRUE lets the activation change go ahead. Default is never called, so the system draws no
    // caption of its own.
    return TRUE;
}

LRESULT CXTPSkinObjectFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == XTP_SKIN_REORDER_TIMER) {
        ResetSystemFrame();
        // The reorder timer fires once: it is killed after one ResetSystemFrame.
        KillTimer(m_hWnd, XTP_SKIN_REORDER_TIMER);
    } else if (nIDEvent == XTP_SKIN_HOVER_TIMER) {
        OnHoverTimer();
    }
    return 0;
}

LRESULT CXTPSkinObjectFrame::OnSetText(WPARAM, LPARAM)
{
    if (!IsFramesEnabled() || !HasCaption(GetStyle()))
        return Default();
    // Default runs first, so the frame is drawn with the new text over whatever the system painted
    // while storing it.
    LRESULT lResult = Default();
    RedrawFrame();
    return lResult;
}

LRESULT CXTPSkinObjectFrame::OnStyleChanged()
{
    // Once Default has stored the new style, the borders, the region (forced by zeroing
    // m_szRegion) and the caption buttons are recomputed from it.
    LRESULT lResult = Default();
    if (CXTPSkinThemeSchema* pSchema = m_pEngine->GetSchema())
        m_rcBorders = pSchema->GetFrameBorders(GetStyle(), GetExStyle());
    m_szRegion = SIZE{0, 0};
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    UpdateRegion(rc.right - rc.left, rc.bottom - rc.top);
    UpdateCaptionButtons();
    return lResult;
}

LRESULT CXTPSkinObjectFrame::OnCreate()
{
    LRESULT lResult = Default();
    // A -1 is passed back so that creation fails. Windows without skinned frames or without a
    // caption need nothing more.
    if (lResult == -1)
        return -1;
    DWORD dwStyle = GetStyle();
    if (!IsFramesEnabled() || !HasCaption(dwStyle))
        return 0;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    if ((m_pEngine->GetOptions() & SKIN_OPTION_METRICS) && !(dwStyle & WS_CHILD) && pMetrics) {
        // The theme's caption height instead of the system's, for the same
        // client area.
        BOOL bTool = (GetExStyle() & WS_EX_TOOLWINDOW) != 0;
        // For example, a theme caption 26 high against a system caption 23 high grows the window
        // by 3 pixels, keeping the client height. A smaller theme caption shrinks the window.
        int nGrow = bTool ? pMetrics->m_cySmallCaption - pMetrics->m_cyOsSmallCaption
                          : pMetrics->m_cyCaption - pMetrics->m_cyOsCaption;
        if (nGrow != 0) {
            POINT pt = {rc.left, rc.top};
            if (HWND hWndParent = ::GetParent(m_hWnd); hWndParent && (dwStyle & WS_CHILD))
                ::ScreenToClient(hWndParent, &pt);
            ::MoveWindow(m_hWnd, pt.x, pt.y, rc.right - rc.left, rc.bottom - rc.top + nGrow, FALSE);
            ::GetWindowRect(m_hWnd, &rc);
        }
    }
    // The region is built for the final size, after any growth.
    UpdateRegion(rc.right - rc.left, rc.bottom - rc.top);
    return 0;
}

LRESULT CXTPSkinObjectFrame::OnWindowPosChanging(WINDOWPOS* pWindowPos)
{
    LRESULT lResult = Default();
    // Windows without WS_EX_LAYOUTRTL rebuild the region before the move, and only when the size
    // actually changes.
    if (pWindowPos && !(pWindowPos->flags & SWP_NOSIZE) && !(GetExStyle() & WS_EX_LAYOUTRTL) &&
        (pWindowPos->cx != m_szRegion.cx || pWindowPos->cy != m_szRegion.cy))
        UpdateRegion(pWindowPos->cx, pWindowPos->cy);
    return lResult;
}

LRESULT CXTPSkinObjectFrame::OnWindowPosChanged(WINDOWPOS* pWindowPos)
{
    LRESULT lResult = Default();
    // The counterpart of OnWindowPosChanging, taken only by windows with WS_EX_LAYOUTRTL, after
    // the move.
    if (pWindowPos && !(pWindowPos->flags & SWP_NOSIZE) && (GetExStyle() & WS_EX_LAYOUTRTL) &&
        (pWindowPos->cx != m_szRegion.cx || pWindowPos->cy != m_szRegion.cy))
        UpdateRegion(pWindowPos->cx, pWindowPos->cy);
    return lResult;
}

LRESULT CXTPSkinObjectFrame::OnPrint(HDC hDC, LPARAM nFlags)
{
    LRESULT lResult = 1;
    // Every request except a non-client-only one first prints through DefWindowProc with the guard
    // raised. DrawFrame therefore does nothing during it, and the frame is drawn once afterwards
    // into the caller's DC. A non-client-only request returns 1.
    if (nFlags != PRF_NONCLIENT) {
        m_nRecalcGuard++;
        lResult = DefWindowProc(WM_PRINT, reinterpret_cast<WPARAM>(hDC), nFlags);
        m_nRecalcGuard--;
    }
    if ((nFlags & PRF_NONCLIENT) && hDC) {
        DWORD dwStyle = GetStyle();
        // Bars absent from the current style are hidden, so scroll-bar state from before a style
        // change is not printed.
        if (!(dwStyle & WS_HSCROLL))
            m_spi[0].shown = FALSE;
        if (!(dwStyle & WS_VSCROLL))
            m_spi[1].shown = FALSE;
        // A mirrored window prints into a mirrored DC, so the frame parts land on the same sides
        // as on screen.
        if ((GetExStyle() & WS_EX_LAYOUTRTL) && !(GetLayout(hDC) & LAYOUT_RTL))
            SetLayout(hDC, LAYOUT_RTL);
        CDC dc(hDC);
        DrawFrame(&dc);
    }
    return lResult;
}

LRESULT CXTPSkinObjectFrame::OnGetMinMaxInfo(MINMAXINFO* pMinMaxInfo)
{
    LRESULT lResult = Default();
    DWORD dwStyle = GetStyle();
    CXTPSkinThemeSchema* pSchema = m_pEngine->GetSchema();
    if (!pMinMaxInfo || !pSchema || !HasCaption(dwStyle))
        return lResult;
    RECT b = pSchema->GetFrameBorders(dwStyle, GetExStyle());
    // The minimum width fits one square the height of the top border per caption button, plus
    // SM_CYSIZE and two edges. For example, 3 buttons, a top border of 30, SM_CYSIZE 22 and
    // SM_CXEDGE 2 give 3*30+22+4 = 116.
    LONG nMinWidth = static_cast<LONG>(m_arrButtons.size()) * b.top + GetSystemMetrics(SM_CYSIZE) +
                     2 * GetSystemMetrics(SM_CXEDGE);
    pMinMaxInfo->ptMinTrackSize.x = std::max(pMinMaxInfo->ptMinTrackSize.x, nMinWidth);
    pMinMaxInfo->ptMinTrackSize.y = std::max(pMinMaxInfo->ptMinTrackSize.y, b.top + b.bottom);
    // With theme metrics, a maximized MDI child is placed b.top above the client's top, and its
    // maximum height grows by that amount plus the old y position.
    if ((m_pEngine->GetOptions() & SKIN_OPTION_METRICS) && (GetExStyle() & WS_EX_MDICHILD)) {
        pMinMaxInfo->ptMaxSize.y += b.top + pMinMaxInfo->ptMaxPosition.y;
        pMinMaxInfo->ptMaxPosition.y = -b.top;
    }
    return lResult;
}

LRESULT CXTPSkinObjectFrame::OnSysCommand(WPARAM nCommandParam)
{
    // The low four bits of a system command belong to the system, so only the masked value is
    // compared.
    UINT nCommand = static_cast<UINT>(nCommandParam & 0xFFF0);
    DWORD dwStyle = GetStyle(), dwExStyle = GetExStyle();
    BOOL bMetrics = (m_pEngine->GetOptions() & SKIN_OPTION_METRICS) != 0;
    CXTPSkinThemeSchema* pSchema = m_pEngine->GetSchema();

    // After the system's own maximize, an MDI child under theme metrics is resized so its borders
    // lie just outside the MDI client. A client of 800x600 with borders 4,30,4,4 gives the
    // position -4,-30 and a size of 808x634.
    if (nCommand == SC_MAXIMIZE && (dwExStyle & WS_EX_MDICHILD) && !(dwStyle & WS_MAXIMIZE) && bMetrics && pSchema) {
        LRESULT lResult = Default();
        RECT b = pSchema->GetFrameBorders(GetStyle(), GetExStyle());
        RECT rcParent = {0, 0, 0, 0};
        ::GetClientRect(::GetParent(m_hWnd), &rcParent);
        SetWindowPos(m_hWnd, nullptr, -b.left, -b.top, rcParent.right + b.left + b.right,
                     rcParent.bottom + b.top + b.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        return lResult;
    }
    // Before the system menu opens, the difference between the system's border offsets and the
    // theme's borders is stored in the shared static m_ptSysMenuOffset. It is cleared once the
    // command returns. XTP_SKIN_REAL gives the system's own sizes, so rc.left and rc.top are the
    // system's negative border offsets.
    if ((nCommand == SC_MOUSEMENU || nCommand == SC_KEYMENU) && HasCaption(dwStyle) && bMetrics && pSchema) {
        RECT rc = {0, 0, 100, 100};
        XTP_SKIN_REAL(AdjustWindowRectEx)(&rc, dwStyle, FALSE, dwExStyle);
        RECT b = pSchema->GetFrameBorders(dwStyle, dwExStyle);
        m_ptSysMenuOffset = POINT{rc.left + b.left, rc.top + b.top};
    }
    if (nCommand == SC_MOVE && ::IsIconic(m_hWnd)) {
        // The previous procedure gets WM_NCPAINT directly, bypassing OnNcPaint, and the skinned
        // frame is then drawn over its result.
        CallPreviousProc(WM_NCPAINT, 0, 0);
        RedrawFrame();
    }
    LRESULT lResult = Default();
    // The command may have destroyed the window, so the window is checked before it is redrawn.
    if (nCommand == SC_MINIMIZE && ::IsWindow(m_hWnd))
        RedrawFrame();
    m_ptSysMenuOffset = POINT{0, 0};
    return lResult;
}

LRESULT CXTPSkinObjectFrame::OnEraseBkgnd(HDC)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    ULONG_PTR nBrush = GetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND);
    // Class brushes given as a system colour are stored as index + 1 (1 to 30), and only those are
    // swapped for the theme's brush. For example, a class brush of COLOR_WINDOW+1 = 6 erases with
    // m_brTheme[5]. Any other class brush erases as usual.
    if (!pMetrics || !m_pEngine->IsLoaded() || nBrush < 1 || nBrush > 30 || !pMetrics->m_brTheme[nBrush - 1])
        return Default();
    // The class's system colour is the theme's for this erase.
    SetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(pMetrics->m_brTheme[nBrush - 1]));
    LRESULT lResult = Default();
    // The class value is restored right after the default erase, so the swap lasts only for that
    // one call.
    SetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(nBrush));
    return lResult;
}
