/*
 * Paints a BUTTON control's theme parts itself in place of its procedure's drawing. OnWndMsg sends
 * painting messages to OnDraw, which fills an off-screen buffer with the control's background and
 * calls DrawButton. DrawButton picks the part and state from the style, the check state and the
 * m_bHot and m_bPushed flags, then DrawButtonText places the text or image and the focus rectangle
 * using CalcButtonRect. Messages after which the system procedure would repaint in its own look
 * run with WS_VISIBLE cleared and are followed by an invalidation. Types above BS_PUSHBOX are left
 * entirely to their procedure.
 */
#include "XTPSkinObjectButton.h"

#include "XTPSkinDC.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPSkinObjectButton, CXTPSkinObjectFrame)

namespace {

constexpr int BUTTON_GLYPH_SIZE = 13;
// DT_WORDBREAK with DT_EDITCONTROL makes multi-line captions wrap and measure like an edit
// control, and DT_NOCLIP lets text run past its rectangle rather than be cut.
constexpr UINT FORMAT_SINGLELINE = DT_SINGLELINE | DT_NOCLIP;
constexpr UINT FORMAT_MULTILINE = DT_WORDBREAK | DT_NOCLIP | DT_EDITCONTROL;

// The button state of the base (normal, hot, pressed, disabled) shared by
// check boxes and radio buttons.
int BaseState(BOOL bEnabled, BOOL bPushed, BOOL bHot)
{
    // Disabled wins over pushed, and pushed wins over hot. The callers raise the result, 1 to 4,
    // by 4 for each check level.
    if (!bEnabled)
        return 4;
    if (bPushed)
        return 3;
    return bHot ? 2 : 1;
}

} // namespace

CXTPSkinObjectButton::CXTPSkinObjectButton()
{
    m_strClassName = "BUTTON";
    m_nCtlColorMessage = WM_CTLCOLORBTN;
}

int CXTPSkinObjectButton::GetButtonType() const
{
    return static_cast<int>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & BS_TYPEMASK);
}

BOOL CXTPSkinObjectButton::IsPushButton() const
{
    int nType = GetButtonType();
    // Check boxes and radio buttons with BS_PUSHLIKE count as push buttons for drawing, alignment
    // and focus.
    if (nType == BS_PUSHBUTTON || nType == BS_DEFPUSHBUTTON || nType == BS_OWNERDRAW)
        return TRUE;
    return (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & BS_PUSHLIKE) != 0;
}

DWORD CXTPSkinObjectButton::GetAlignment() const
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    // BS_CENTER is BS_LEFT | BS_RIGHT and BS_VCENTER is BS_TOP | BS_BOTTOM, so each mask gives one
    // alignment, or zero when none is set. Zero means centred for push buttons and left for the
    // others, and vertically centred for all.
    DWORD dwHorz = dwStyle & BS_CENTER, dwVert = dwStyle & BS_VCENTER;
    if (!dwHorz)
        dwHorz = IsPushButton() ? BS_CENTER : BS_LEFT;
    if (!dwVert)
        dwVert = BS_VCENTER;
    return dwHorz | dwVert;
}

SIZE CXTPSkinObjectButton::GetGlyphSize(BOOL bRadio)
{
    SIZE sz = {BUTTON_GLYPH_SIZE, BUTTON_GLYPH_SIZE};
    RECT rc = {0, 0, BUTTON_GLYPH_SIZE, BUTTON_GLYPH_SIZE};
    SIZE szTheme = {};
    // The theme is asked for the draw size at state 1. When the call fails, the 13 x 13 default
    // stands.
    if (GetThemeClass()->GetThemePartSize(bRadio ? BP_RADIOBUTTON : BP_CHECKBOX, 1, &rc, TS_DRAW, &szTheme))
        sz = szTheme;
    return sz;
}

int CXTPSkinObjectButton::GetContentRectKind() const
{
    switch (GetButtonType()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return xtpButtonRectCheckText;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return xtpButtonRectRadioText;
    case BS_GROUPBOX:
        return xtpButtonRectGroupCaption;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return xtpButtonRectPushContent;
    default:
        return xtpButtonRectClient;
    }
}

void CXTPSkinObjectButton::CalcButtonRect(CDC* pDC, RECT* pRect, int nKind)
{
    ::GetClientRect(m_hWnd, pRect);
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    const DWORD dwAlign = GetAlignment();
    const BOOL bLeftText = (dwStyle & BS_LEFTTEXT) != 0;

    // The height of a space in the selected font stands for one text line.
    auto spaceHeight = [pDC]() {
        SIZE sz = {};
        ::GetTextExtentPoint32A(*pDC, " ", 1, &sz);
        return static_cast<int>(sz.cy);
    };

    switch (nKind) {
    case xtpButtonRectCheckGlyph:
    case xtpButtonRectRadioGlyph: {
        SIZE sz = GetGlyphSize(nKind == xtpButtonRectRadioGlyph);
        DWORD dwVert = dwAlign & BS_VCENTER;
        if (dwVert == BS_VCENTER) {
            // Centred example: a client 20 high and a 13-pixel glyph give top 3 and bottom 16.
            pRect->top = (pRect->top + pRect->bottom - sz.cy) / 2;
        } else {
            int cy = spaceHeight();
            int nLine = cy + cy / 4;
            int nOffset = (nLine - sz.cy) / 2;
            if (dwVert == BS_TOP)
                pRect->top += nOffset;
            else
                pRect->top = pRect->bottom - nLine + nOffset;
        }
        pRect->bottom = pRect->top + sz.cy;
        // BS_LEFTTEXT moves the glyph to the right edge, and the text rectangles then lose their
        // right side instead of their left.
        if (bLeftText)
            pRect->left = pRect->right - sz.cx;
        else
            pRect->right = pRect->left + sz.cx;
        break;
    }
    case xtpButtonRectCheckText:
    case xtpButtonRectRadioText: {
        // A 3-pixel gap separates the glyph from the text.
        int w = GetGlyphSize(nKind == xtpButtonRectRadioText).cx + 3;
        if (bLeftText)
            pRect->right -= w;
        else
            pRect->left += w;
        break;
    }
    case xtpButtonRectGroupCaption: {
        CString strText;
        GetWindowText(strText);
        // An empty caption gives an empty rectangle, which tells DrawButton to skip filling the
        // caption's background.
        if (strText.IsEmpty()) {
            ::SetRectEmpty(pRect);
            break;
        }
        SIZE sz = {};
        ::GetTextExtentPoint32A(*pDC, strText, strText.GetLength(), &sz);
        // The caption is the text plus one edge on each side, inset from the frame. For example,
        // text 40 wide with m_cxEdge 2 and m_cxBorder 1 spans 9 to 53 when left aligned.
        int nWidth = sz.cx + 2 * pMetrics->m_cxEdge;
        if ((dwAlign & BS_CENTER) == BS_RIGHT) {
            pRect->right = pRect->right - pMetrics->m_cxBorder - 6;
            pRect->left = pRect->right - nWidth;
        } else {
            pRect->left = pRect->left + pMetrics->m_cxBorder + 8;
            pRect->right = pRect->left + nWidth;
        }
        pRect->bottom = pRect->top + sz.cy;
        break;
    }
    case xtpButtonRectGroupFrame:
        // The frame starts half a text line down, so its top edge runs through the middle of the
        // caption.
        pRect->top += spaceHeight() / 2;
        break;
    case xtpButtonRectPushContent:
        ::InflateRect(pRect, -pMetrics->m_cxEdge, -pMetrics->m_cyEdge);
        break;
    default:
        break;
    }
}

SIZE CXTPSkinObjectButton::GetIconSize(HICON hIcon)
{
    SIZE sz = {32, 32};
    ICONINFO info = {};
    if (!::GetIconInfo(hIcon, &info))
        return sz;
    BITMAP bm = {};
    // An icon without a colour bitmap keeps its AND and XOR masks stacked in one bitmap of twice
    // the height, which is why the height is halved.
    if (info.hbmMask && ::GetObjectA(info.hbmMask, sizeof(bm), &bm)) {
        sz.cx = bm.bmWidth;
        sz.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    // GetIconInfo returns new bitmaps, and the caller must delete them.
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return sz;
}

int CXTPSkinObjectButton::GetPushButtonState() const
{
    if (!::IsWindowEnabled(m_hWnd))
        return PBS_DISABLED;
    if (m_bPushed)
        return PBS_PRESSED;
    // The hot state outranks the checked state, so a checked push-like button shows hot under the
    // mouse and pressed otherwise.
    if (m_bHot || ::GetCapture() == m_hWnd)
        return PBS_HOT;
    if (::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
        return PBS_PRESSED;
    return GetButtonType() == BS_DEFPUSHBUTTON ? PBS_DEFAULTED : PBS_NORMAL;
}

int CXTPSkinObjectButton::GetCheckState(int nCheck) const
{
    // Worked example: an enabled, unpushed button under the mouse gives 2, checked adds 4 for 6,
    // and an indeterminate BS_AUTO3STATE adds 4 more for 10. Indeterminate on a two-state check
    // box counts as checked.
    int nState = BaseState(::IsWindowEnabled(m_hWnd), m_bPushed, m_bHot || ::GetCapture() == m_hWnd);
    if (nCheck != BST_UNCHECKED)
        nState += 4;
    int nType = GetButtonType();
    if (nCheck == BST_INDETERMINATE && (nType == BS_3STATE || nType == BS_AUTO3STATE))
        nState += 4;
    return nState;
}

void CXTPSkinObjectButton::DrawButton(CDC* pDC, RECT rcClient)
{
    CXTPSkinThemeClass* pClass = GetThemeClass();
    const int nType = GetButtonType();
    const int nCheck = static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0));
    HDC hDC = *pDC;
    RECT rc;

    // Push-like check boxes and radio buttons also take this branch, so they are drawn as push
    // buttons.
    if (IsPushButton()) {
        int nState = GetPushButtonState();
        pClass->DrawThemeBackground(hDC, BP_PUSHBUTTON, nState, &rcClient);
        ::SetTextColor(hDC, pClass->GetThemeColor(BP_PUSHBUTTON, nState, TMT_TEXTCOLOR, (COLORREF)-1));
    } else {
        switch (nType) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            int nState = GetCheckState(nCheck);
            CalcButtonRect(pDC, &rc, xtpButtonRectCheckGlyph);
            pClass->DrawThemeBackground(hDC, BP_CHECKBOX, nState, &rc);
            ::SetTextColor(hDC, pClass->GetThemeColor(BP_CHECKBOX, nState, TMT_TEXTCOLOR, GetColor(COLOR_BTNTEXT)));
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            // Radio buttons have no mixed state, so at most one step of 4 is added.
            int nState = BaseState(::IsWindowEnabled(m_hWnd), m_bPushed, m_bHot || ::GetCapture() == m_hWnd);
            if (nCheck != BST_UNCHECKED)
                nState += 4;
            ::SetTextColor(hDC,
                           pClass->GetThemeColor(BP_RADIOBUTTON, nState, TMT_TEXTCOLOR, GetColor(COLOR_BTNTEXT)));
            CalcButtonRect(pDC, &rc, xtpButtonRectRadioGlyph);
            pClass->DrawThemeBackground(hDC, BP_RADIOBUTTON, nState, &rc);
            break;
        }
        case BS_GROUPBOX: {
            int nState = ::IsWindowEnabled(m_hWnd) ? GBS_NORMAL : GBS_DISABLED;
            // The frame is drawn first, then the caption's background is painted over it to clear
            // the line where the text goes.
            CalcButtonRect(pDC, &rc, xtpButtonRectGroupFrame);
            pClass->DrawThemeBackground(hDC, BP_GROUPBOX, nState, &rc);
            CalcButtonRect(pDC, &rc, xtpButtonRectGroupCaption);
            if (!::IsRectEmpty(&rc))
                FillBackground(pDC, &rc, WM_CTLCOLORBTN);
            ::SetTextColor(hDC, pClass->GetThemeColor(BP_GROUPBOX, nState, TMT_TEXTCOLOR, GetColor(COLOR_BTNTEXT)));
            break;
        }
        default: // BS_USERBUTTON and BS_PUSHBOX draw no part
            break;
        }
    }
    // This runs for every type, including the types that draw no part.
    DrawButtonText(pDC);
}

void CXTPSkinObjectButton::DrawButtonText(CDC* pDC)
{
    HDC hDC = *pDC;
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    const int nType = GetButtonType();
    const BOOL bPush = IsPushButton();
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    const BOOL bMultiLine = (dwStyle & BS_MULTILINE) != 0;
    const int cxBorder = pMetrics->m_cxBorder, cyBorder = pMetrics->m_cyBorder;

    RECT rcContent;
    // Push buttons use the client rectangle inset by one edge. Other buttons use the rectangle
    // beside the glyph, or the caption rectangle for a group box.
    CalcButtonRect(pDC, &rcContent, bPush ? xtpButtonRectPushContent : GetContentRectKind());
    const DWORD dwAlign = GetAlignment();

    // What is drawn and its size.
    HANDLE hImage = nullptr;
    UINT nImageType = 0;
    CString strText;
    SIZE sz = {};
    UINT nFormat = FORMAT_SINGLELINE;
    // A button with BS_BITMAP or BS_ICON but no image set draws no content and no focus rectangle.
    if (dwStyle & BS_BITMAP) {
        hImage = reinterpret_cast<HANDLE>(::SendMessageA(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
        if (!hImage)
            return;
        BITMAP bm = {};
        ::GetObjectA(hImage, sizeof(bm), &bm);
        sz = {bm.bmWidth, bm.bmHeight};
        nImageType = DST_BITMAP;
    } else if (dwStyle & BS_ICON) {
        hImage = reinterpret_cast<HANDLE>(::SendMessageA(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0));
        if (!hImage)
            return;
        sz = GetIconSize(static_cast<HICON>(hImage));
        nImageType = DST_ICON;
    } else {
        GetWindowText(strText);
        if (strText.IsEmpty())
            return;
        nFormat = bMultiLine ? FORMAT_MULTILINE : FORMAT_SINGLELINE;
        // The text is measured at the content width, so multi-line text wraps as it will when
        // drawn. The height comes back in rcCalc.
        RECT rcCalc = {0, 0, rcContent.right - rcContent.left, 0};
        ::DrawTextA(hDC, strText, strText.GetLength(), &rcCalc, nFormat | DT_CALCRECT);
        sz = {rcCalc.right - rcCalc.left, rcCalc.bottom - rcCalc.top};
    }

    RECT rcText = rcContent;
    // Single-line push-button text is drawn into the content rectangle inset by one border.
    // Multi-line text is drawn into its measured box at x, y.
    if (bPush && !bMultiLine)
        ::InflateRect(&rcText, -cxBorder, -cyBorder);

    int x, y;
    switch (dwAlign & BS_CENTER) {
    case BS_LEFT:
        x = rcContent.left + (bPush ? cxBorder : 0);
        break;
    case BS_RIGHT:
        nFormat |= DT_RIGHT;
        x = rcContent.right - (bPush ? cxBorder : 0) - sz.cx;
        break;
    default:
        nFormat |= DT_CENTER;
        // Centred example: content from 2 to 98 and text 40 wide give x = 30.
        x = (rcContent.left + rcContent.right - sz.cx) / 2;
        break;
    }
    switch (dwAlign & BS_VCENTER) {
    case BS_TOP:
        y = rcContent.top + (bPush ? cyBorder : 0);
        break;
    case BS_BOTTOM:
        nFormat |= DT_BOTTOM;
        y = rcContent.bottom - (bPush ? cyBorder : 0) - sz.cy;
        break;
    default:
        nFormat |= DT_VCENTER;
        y = (rcContent.top + rcContent.bottom - sz.cy) / 2;
        break;
    }

    const LRESULT lUiState = ::SendMessageA(m_hWnd, WM_QUERYUISTATE, 0, 0);
    if (hImage) {
        ::DrawStateA(hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hImage), 0, x, y, sz.cx, sz.cy, nImageType);
    } else if (nType != BS_USERBUTTON) {
        if (lUiState & UISF_HIDEACCEL)
            nFormat |= DT_HIDEPREFIX;
        if (::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & WS_EX_RTLREADING)
            nFormat |= DT_RTLREADING;
        RECT rcDraw = bMultiLine ? RECT{x, y, x + sz.cx, y + sz.cy} : rcText;
        ::DrawTextA(hDC, strText, strText.GetLength(), &rcDraw, nFormat);
    }

    // The focus rectangle is drawn only while the button has focus and focus cues are shown.
    if (::GetFocus() != m_hWnd || (lUiState & UISF_HIDEFOCUS))
        return;
    RECT rcFocus;
    if (bPush) {
        rcFocus = rcContent;
        ::InflateRect(&rcFocus, -cxBorder, -cyBorder);
    } else if (nType == BS_USERBUTTON) {
        ::GetClientRect(m_hWnd, &rcFocus);
    } else {
        RECT rcClient;
        ::GetClientRect(m_hWnd, &rcClient);
        // For other buttons, the focus rectangle surrounds the text or image, reaching one border
        // out and one edge wider, and is clamped to the client rectangle.
        rcFocus.top = std::max<LONG>(rcClient.top, y - cyBorder);
        rcFocus.bottom = std::min<LONG>(rcClient.bottom, rcFocus.top + pMetrics->m_cyEdge + sz.cy);
        rcFocus.left = std::max<LONG>(rcClient.left, x - cxBorder);
        rcFocus.right = std::min<LONG>(rcClient.right, rcFocus.left + pMetrics->m_cxEdge + sz.cx);
    }
    ::SetTextColor(hDC, 0);
    ::SetBkColor(hDC, 0xFFFFFF);
    ::DrawFocusRect(hDC, &rcFocus);
}

void CXTPSkinObjectButton::OnDraw(CDC* pDC)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    if (GetButtonType() == BS_GROUPBOX) {
        // Drawn straight into the target: only the frame and the caption
        // are painted, whatever lies inside the box stays.
        CXTPSkinFontScope font(m_hWnd, *pDC);
        ::SetBkColor(*pDC, GetColor(COLOR_BTNFACE));
        DrawButton(pDC, rcClient);
        return;
    }
    // Other types are painted into a buffer that covers the client area. When dc goes out of
    // scope, the buffer is copied over in one piece, after its background has been filled through
    // WM_CTLCOLORBTN.
    CXTPSkinBufferDC dc(*pDC, rcClient);
    if (!dc.GetSafeHdc())
        return;
    FillBackground(&dc, &rcClient, WM_CTLCOLORBTN);
    CXTPSkinFontScope font(m_hWnd, dc);
    ::SetBkMode(dc, TRANSPARENT);
    DrawButton(&dc, rcClient);
}

LRESULT CXTPSkinObjectButton::OnSetState(WPARAM wParam)
{
    // The system procedure paints its own pushed look at once; it does not
    // while the button is not visible.
    DefaultWithoutPainting();
    // The flag is set after the default call, so the next paint that DrawButton does shows the new
    // state.
    m_bPushed = wParam != 0;
    InvalidateClient();
    return 0;
}

void CXTPSkinObjectButton::OnThemeChanged(BOOL bPrevState, BOOL bNewState)
{
    CXTPSkinObjectFrame::OnThemeChanged(bPrevState, bNewState);
    // The hot and pushed flags are cleared so that a stale state is not drawn after a theme
    // change.
    m_bHot = FALSE;
    m_bPushed = FALSE;
}

BOOL CXTPSkinObjectButton::HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    // Unskinned types get FALSE here and in HandleDefaultMessage, which leaves them to their own
    // procedure.
    if (!IsSkinnedType())
        return FALSE;
    return CXTPSkinObjectFrame::HandleMessage(nMsg, pwParam, plParam, pResult);
}

BOOL CXTPSkinObjectButton::HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    if (!IsSkinnedType())
        return FALSE;
    // A paint message that carries its own DC is drawn straight into that DC.
    if ((nMsg == WM_PAINT || nMsg == WM_PRINTCLIENT) && *pwParam) {
        CDC dc(reinterpret_cast<HDC>(*pwParam));
        OnDraw(&dc);
        *pResult = 0;
        return TRUE;
    }
    return CXTPSkinObjectFrame::HandleDefaultMessage(nMsg, pwParam, plParam, pResult);
}

BOOL CXTPSkinObjectButton::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // WM_ERASEBKGND, WM_PAINT and WM_PRINTCLIENT are handled before anything else.
    if (OnPaintingMessage(nMsg, wParam, lParam, pResult))
        return TRUE;
    switch (nMsg) {
    case WM_CREATE:
        *pResult = OnCreateControl();
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        // A group box is never hot, and its procedure does not see the mouse.
        *pResult = GetButtonType() == BS_GROUPBOX ? 0 : OnHotTrackClient(m_bHot, nMsg, lParam);
        return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case BM_SETCHECK:
        // The system procedure paints these changes at once in its own look.
        *pResult = DefaultWithoutPainting();
        // The skin then repaints to show the new focus or check state.
        InvalidateClient();
        return TRUE;
    // These run the procedure with painting allowed, then invalidate so that the skin paints last.
    case BM_SETSTYLE:
    case WM_CAPTURECHANGED:
        *pResult = DefaultAndInvalidate();
        return TRUE;
    case BM_SETSTATE:
        *pResult = OnSetState(wParam);
        return TRUE;
    case WM_ENABLE:
        // The enabled state is read at paint time, so a repaint is all that is needed.
        InvalidateClient();
        *pResult = 0;
        return TRUE;
    case WM_SETTEXT:
        *pResult = DefaultWithoutPainting(&CXTPSkinObjectButton::OnSetText, wParam, lParam);
        InvalidateClient();
        return TRUE;
    case WM_UPDATEUISTATE:
        *pResult = ::DefWindowProcA(m_hWnd, nMsg, wParam, lParam);
        InvalidateClient();
        return TRUE;
    default:
        return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
    }
}
