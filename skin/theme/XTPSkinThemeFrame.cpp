// The schema's window frame drawing: border thickness, caption and borders,
// caption buttons, regions from the caption bitmap's corners.
#include "XTPSkinThemeSchema.h"

#include "XTPSkinApiHooks.h"
#include "XTPSkinBitmap.h"
#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinObjectFrame.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeImage.h"
#include "XTPSkinThemeMetrics.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <string>

namespace {

// The key colour used when the theme names none or names -1; the scratch caption bitmap is filled
// with it so that pixels the image leaves uncovered read back as key.
const COLORREF XTP_KEY_MAGENTA = RGB(255, 0, 255);

// Fills rc by an opaque ExtTextOutA with no text, then restores the previous background colour so
// the caller's DC keeps its state.
void FillSolidRect(HDC hDC, const RECT& rc, COLORREF clr)
{
    COLORREF clrOld = SetBkColor(hDC, clr);
    ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    SetBkColor(hDC, clrOld);
}

// A one-pixel outline of rc with a different colour for the top and left
// sides and for the bottom and right ones.
void Draw3dRect(HDC hDC, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // An empty or inverted rectangle draws nothing.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    // The top and left strips stop one pixel short so the bottom-right colour owns the far
    // corners; for rc {0,0,10,5} the top row covers x 0..8 and the right column x 9, y 0..4.
    FillSolidRect(hDC, {rc.left, rc.top, rc.right - 1, rc.top + 1}, clrTopLeft);
    FillSolidRect(hDC, {rc.left, rc.top, rc.left + 1, rc.bottom - 1}, clrTopLeft);
    FillSolidRect(hDC, {rc.right - 1, rc.top, rc.right, rc.bottom}, clrBottomRight);
    FillSolidRect(hDC, {rc.left, rc.bottom - 1, rc.right, rc.bottom}, clrBottomRight);
}

// A frame nWidth pixels wide along the inside of rc, painted with hBrush.
void FrameWithBrush(HDC hDC, const RECT& rc, int nWidth, HBRUSH hBrush)
{
    // A null brush or a width of zero or less paints nothing.
    if (!hBrush || nWidth <= 0)
        return;
    // Top and bottom strips span the full width; the side strips fit between them so no pixel is
    // painted twice. For rc {0,0,10,10} and nWidth 3 the left strip is {0,3,3,7}.
    const RECT sides[] = {{rc.left, rc.top, rc.right, rc.top + nWidth},
                          {rc.left, rc.bottom - nWidth, rc.right, rc.bottom},
                          {rc.left, rc.top + nWidth, rc.left + nWidth, rc.bottom - nWidth},
                          {rc.right - nWidth, rc.top + nWidth, rc.right, rc.bottom - nWidth}};
    for (const RECT& side : sides) {
        // Strips collapse when rc is smaller than twice nWidth; those are skipped rather than
        // passed to FillRect.
        if (side.right > side.left && side.bottom > side.top)
            FillRect(hDC, &side, hBrush);
    }
}

DWORD StyleOf(HWND hWnd)
{
    return static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE));
}

DWORD ExStyleOf(HWND hWnd)
{
    return static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_EXSTYLE));
}

// Both WS_BORDER and WS_DLGFRAME must be set; a dialog frame alone gives no caption.
BOOL HasCaption(DWORD dwStyle)
{
    return (dwStyle & WS_CAPTION) == WS_CAPTION;
}

// Enters the critical section on construction and leaves it on destruction, so every return path
// of a locked method releases it.
class CLock {
public:
    explicit CLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~CLock() { LeaveCriticalSection(&m_cs); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

// The buffer has room for the terminator; the string is then cut to the count GetWindowTextA
// actually copied, which may be smaller than the length asked for, and a negative count becomes
// empty.
std::string WindowTextOf(HWND hWnd)
{
    int nLength = GetWindowTextLengthA(hWnd);
    if (nLength <= 0)
        return std::string();
    std::string strText(static_cast<size_t>(nLength) + 1, '\0');
    int nCopied = GetWindowTextA(hWnd, &strText[0], nLength + 1);
    strText.resize(static_cast<size_t>(std::max(0, nCopied)));
    return strText;
}

} // namespace

// Counts border units, not pixels: window edge 2 or else static edge 1, plus 1 for a thin, dialog
// or modal frame, plus m_nBorderSize for a thick frame, plus 2 for a client edge only when
// bClientEdge is set. WS_THICKFRAME with WS_CAPTION and WS_EX_WINDOWEDGE and a border size of 4
// gives 2+1+4 = 7.
int CXTPSkinThemeSchema::GetBorderCount(DWORD dwStyle, DWORD dwExStyle, BOOL bFrameLines, BOOL bClientEdge)
{
    int nCount = 0;
    if (bFrameLines) {
        if (dwExStyle & WS_EX_WINDOWEDGE)
            nCount = 2;
        else if (dwExStyle & WS_EX_STATICEDGE)
            nCount = 1;
        if ((dwStyle & (WS_BORDER | WS_DLGFRAME)) || (dwExStyle & WS_EX_DLGMODALFRAME))
            nCount++;
        if (dwStyle & WS_THICKFRAME)
            nCount += m_pEngine->GetMetrics()->m_nBorderSize;
    }
    if (bClientEdge && (dwExStyle & WS_EX_CLIENTEDGE))
        nCount += 2;
    return nCount;
}

RECT CXTPSkinThemeSchema::GetFrameBorders(DWORD dwStyle, DWORD dwExStyle)
{
    CXTPSkinThemeMetrics* pMetrics = m_pEngine->GetMetrics();
    int nCaption = (dwExStyle & WS_EX_TOOLWINDOW) ? pMetrics->m_cySmallCaption : pMetrics->m_cyCaption;

    // A maximized top-level window with any caption bit takes its border from the
    // AdjustWindowRectEx reached through XTP_SKIN_REAL: -rc.left is the frame width, used for all
    // four sides, with the caption added on top.
    if ((dwStyle & WS_CAPTION) && (dwStyle & WS_MAXIMIZE) && !(dwStyle & WS_CHILD)) {
        RECT rc = {0, 0, 100, 100};
        XTP_SKIN_REAL(AdjustWindowRectEx)(&rc, dwStyle, FALSE, dwExStyle);
        int nBorder = -rc.left;
        return {nBorder, nBorder + nCaption, nBorder, nBorder};
    }

    RECT rcBorders = {0, 0, 0, 0};
    // The caption height counts only with the full WS_CAPTION pair.
    if ((dwStyle & WS_CAPTION) == WS_CAPTION)
        rcBorders.top = nCaption;
    int nCount = GetBorderCount(dwStyle, dwExStyle, TRUE, FALSE);
    // The unit count is scaled by the border metrics; a count of 7 with m_cxBorder 1 gives 7
    // pixels on each side.
    rcBorders.left += nCount * pMetrics->m_cxBorder;
    rcBorders.right += nCount * pMetrics->m_cxBorder;
    rcBorders.top += nCount * pMetrics->m_cyBorder;
    rcBorders.bottom += nCount * pMetrics->m_cyBorder;
    // The client edge is added here from the edge metrics, since GetBorderCount was asked not to
    // count it.
    if (dwExStyle & WS_EX_CLIENTEDGE) {
        rcBorders.left += pMetrics->m_cxEdge;
        rcBorders.right += pMetrics->m_cxEdge;
        rcBorders.top += pMetrics->m_cyEdge;
        rcBorders.bottom += pMetrics->m_cyEdge;
    }
    return rcBorders;
}

RECT CXTPSkinThemeSchema::GetWindowFrameBorders(HWND hWnd)
{
    return GetFrameBorders(StyleOf(hWnd), ExStyleOf(hWnd));
}

// A square of nHeight unless the close button is drawn from an image file with a usable frame;
// then the frame's width is scaled to nHeight and MulDiv(w - fh, 4, fh) is added. A 25x21 frame at
// nHeight 18 gives 1 + 21 = 22 pixels wide.
SIZE CXTPSkinThemeSchema::GetCaptionButtonSize(CXTPSkinThemeClass* pClass, int nHeight)
{
    SIZE szSquare = {nHeight, nHeight};
    if (!pClass || pClass->GetThemeEnumValue(WP_CLOSEBUTTON, 1, TMT_BGTYPE, BT_IMAGEFILE) != BT_IMAGEFILE)
        return szSquare;
    CXTPSkinThemeImage* pImage = GetBackgroundImage(pClass, WP_CLOSEBUTTON, 1);
    if (!pImage)
        return szSquare;
    RECT rcFrame = GetStateImageFrame(pClass, WP_CLOSEBUTTON, 1, pImage);
    int w = rcFrame.right - rcFrame.left, fh = rcFrame.bottom - rcFrame.top;
    if (w <= 0 || fh <= 0)
        return szSquare;
    return SIZE{MulDiv(w - fh, 4, fh) + MulDiv(w, nHeight, fh), nHeight};
}

HICON CXTPSkinThemeSchema::GetFrameIcon(HWND hWnd)
{
    DWORD dwStyle = StyleOf(hWnd), dwExStyle = ExStyleOf(hWnd);
    // Tool windows and windows without a system menu show no caption icon.
    if ((dwExStyle & WS_EX_TOOLWINDOW) || !(dwStyle & WS_SYSMENU))
        return nullptr;
    HICON hIcon = reinterpret_cast<HICON>(SendMessageA(hWnd, WM_GETICON, ICON_SMALL, 0));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(GetClassLongPtrA(hWnd, GCLP_HICONSM));
    if (hIcon)
        return hIcon;
    // Lookup order: the small icon from WM_GETICON, then the class small icon; a dialog-framed
    // window stops there with none, otherwise WM_QUERYDRAGICON is tried with a 100 ms timeout and
    // the stock IDI_WINLOGO icon is the last resort.
    if ((dwStyle & WS_CAPTION) == WS_DLGFRAME || (dwExStyle & WS_EX_DLGMODALFRAME))
        return nullptr;
    DWORD_PTR nResult = 0;
    if (SendMessageTimeoutA(hWnd, WM_QUERYDRAGICON, 0, 0, SMTO_NORMAL, 100, &nResult) && nResult)
        return reinterpret_cast<HICON>(nResult);
    return LoadIcon(nullptr, IDI_WINLOGO);
}

// Border-fill themes get a one-pixel border in the theme's border colour and, inside it, a
// one-pixel ring of the frame's background brush; other themes get the two-ring sunken edge in the
// metrics colours. rc is a copy, so shrinking it leaves the caller's rectangle alone.
void CXTPSkinThemeSchema::DrawClientEdge(HDC hDC, RECT rc, CXTPSkinObjectFrame* pFrame)
{
    CXTPSkinThemeClass* pClass = pFrame->GetThemeClass();
    if (pClass && pClass->GetThemeEnumValue(0, 0, TMT_BGTYPE, BT_IMAGEFILE) == BT_BORDERFILL) {
        Draw3dRect(hDC, rc, pClass->GetThemeColor(0, 0, TMT_BORDERCOLOR, 0),
                   pClass->GetThemeColor(0, 0, TMT_BORDERCOLOR, 0));
        InflateRect(&rc, -1, -1);
        CDC dc(hDC);
        FrameWithBrush(hDC, rc, 1, pFrame->GetBackgroundBrush(&dc));
        return;
    }
    CXTPSkinThemeMetrics* pMetrics = m_pEngine->GetMetrics();
    Draw3dRect(hDC, rc, pMetrics->m_clrEdgeShadow, pMetrics->m_clrEdgeHighLight);
    InflateRect(&rc, -1, -1);
    Draw3dRect(hDC, rc, pMetrics->m_clrEdgeDkShadow, pMetrics->m_clrEdgeLight);
}

void CXTPSkinThemeSchema::DrawBorderOnlyFrame(HDC hDC, RECT rc, CXTPSkinObjectFrame* pFrame)
{
    HWND hWnd = pFrame->GetSafeHwnd();
    DWORD dwStyle = StyleOf(hWnd), dwExStyle = ExStyleOf(hWnd);
    // Rings are drawn from the outside in, in the order GetBorderCount counts them; DrawEdge with
    // BF_ADJUST and each InflateRect move rc inward so the next ring lies inside the last.
    if (dwExStyle & WS_EX_WINDOWEDGE)
        DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
    else if (dwExStyle & WS_EX_STATICEDGE)
        DrawEdge(hDC, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);

    if ((dwStyle & (WS_BORDER | WS_DLGFRAME)) || (dwExStyle & WS_EX_DLGMODALFRAME)) {
        // The button-face colour is used when any edge style or a dialog frame is present, the
        // window-frame colour for a plain thin border.
        BOOL bFace = (dwExStyle & (WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME)) ||
                     (dwStyle & WS_DLGFRAME);
        COLORREF clr = GetSysColor(bFace ? COLOR_BTNFACE : COLOR_WINDOWFRAME);
        Draw3dRect(hDC, rc, clr, clr);
        InflateRect(&rc, -1, -1);
    }
    // A thick frame is m_nBorderSize one-pixel rings of button face, each inside the previous.
    if (dwStyle & WS_THICKFRAME) {
        int nWidth = m_pEngine->GetMetrics()->m_nBorderSize;
        COLORREF clr = GetSysColor(COLOR_BTNFACE);
        for (int i = 0; i < nWidth; i++) {
            Draw3dRect(hDC, rc, clr, clr);
            InflateRect(&rc, -1, -1);
        }
    }
    // The client edge is innermost, drawn last.
    if (dwExStyle & WS_EX_CLIENTEDGE)
        DrawClientEdge(hDC, rc, pFrame);
}

void CXTPSkinThemeSchema::DrawThemeFrame(HDC hDC, CXTPSkinObjectFrame* pFrame)
{
    HWND hWnd = pFrame->GetSafeHwnd();
    RECT rc;
    if (!hDC || !GetWindowRect(hWnd, &rc))
        return;
    // Window coordinates are made zero-based, so rc.right and rc.bottom are the window's width and
    // height.
    OffsetRect(&rc, -rc.left, -rc.top);
    int nWidth = rc.right, nHeight = rc.bottom;
    DWORD dwStyle = StyleOf(hWnd), dwExStyle = ExStyleOf(hWnd);
    if (!HasCaption(dwStyle)) {
        DrawBorderOnlyFrame(hDC, rc, pFrame);
        return;
    }

    CXTPSkinThemeMetrics* pMetrics = m_pEngine->GetMetrics();
    BOOL bTool = (dwExStyle & WS_EX_TOOLWINDOW) != 0;
    RECT b = pFrame->GetBorders();
    // Theme state 1 is the active frame, 2 the inactive one.
    int nState = pFrame->IsFrameActive() ? 1 : 2;

    // The client edge sits in the two pixels inside the borders; the borders are then reduced by 2
    // so the theme parts drawn next stop outside it.
    if (dwExStyle & WS_EX_CLIENTEDGE) {
        DrawClientEdge(hDC, {b.left - 2, b.top - 2, nWidth - b.right + 2, nHeight - b.bottom + 2}, pFrame);
        InflateRect(&b, -2, -2);
    }

    CXTPSkinThemeClass* pClass = m_pEngine->GetThemeClass("WINDOW");
    // Side parts run between the caption and the bottom part; the bottom part spans the full
    // width.
    RECT rcLeft = {0, b.top, b.left, nHeight - b.bottom};
    RECT rcRight = {nWidth - b.right, b.top, nWidth, nHeight - b.bottom};
    RECT rcBottom = {0, nHeight - b.bottom, nWidth, nHeight};
    // The lock is held to the end of the method, covering the caption, its icon, text and buttons.
    CLock lock(m_csDraw);
    DrawThemeBackground(hDC, pClass, bTool ? WP_SMALLFRAMELEFT : WP_FRAMELEFT, nState, &rcLeft);
    DrawThemeBackground(hDC, pClass, bTool ? WP_SMALLFRAMERIGHT : WP_FRAMERIGHT, nState, &rcRight);
    DrawThemeBackground(hDC, pClass, bTool ? WP_SMALLFRAMEBOTTOM : WP_FRAMEBOTTOM, nState, &rcBottom);

    RECT rcCaption = {0, 0, nWidth, b.top};
    // The caption, icon, buttons and text are all drawn through the buffer DC covering rcCaption.
    CXTPSkinRectBufferDC buffer(hDC, rcCaption);
    HDC hBufferDC = buffer.GetSafeHdc();
    int nCaptionPart = bTool ? WP_SMALLCAPTION : WP_CAPTION;
    DrawThemeBackground(hBufferDC, pClass, nCaptionPart, nState, &rcCaption);

    // j is the caption's top offset below the frame lines. A count of 7 with m_cyBorder 1 gives j
    // 6; with b.top 30 and a 16-pixel icon the icon's top is 6 + (30-6-16)/2 = 10.
    int j = GetBorderCount(dwStyle, dwExStyle, TRUE, FALSE) - pMetrics->m_cyBorder;
    int nTextLeft = b.left;
    if (HICON hIcon = GetFrameIcon(hWnd)) {
        int cxIcon = GetSystemMetrics(SM_CXSMICON), cyIcon = GetSystemMetrics(SM_CYSMICON);
        int nTop = j + (b.top - j - cyIcon) / 2;
        int nLeft = b.left + 2;
        // Under a right-to-left layout, bitmap orientation is preserved while the icon is drawn so
        // it is not mirrored, and the layout is restored afterwards.
        DWORD dwLayout = GetLayout(hBufferDC);
        if (dwLayout & LAYOUT_RTL)
            SetLayout(hBufferDC, dwLayout | LAYOUT_BITMAPORIENTATIONPRESERVED);
        DrawIconEx(hBufferDC, nLeft, nTop, hIcon, cxIcon, cyIcon, 0, nullptr, DI_NORMAL);
        if (dwLayout & LAYOUT_RTL)
            SetLayout(hBufferDC, dwLayout);
        nTextLeft = nLeft + cxIcon;
    }

    // Buttons are drawn before the text so that the text's right edge stops at the leftmost
    // button.
    int nButtonsLeft = DrawCaptionButtons(hBufferDC, pFrame);

    SetTextColor(hBufferDC, pMetrics->m_clrTheme[pFrame->IsFrameActive() ? COLOR_CAPTIONTEXT
                                                                          : COLOR_INACTIVECAPTIONTEXT]);
    HGDIOBJ hOldFont = SelectObject(hBufferDC, bTool ? pMetrics->m_hSmCaptionFont : pMetrics->m_hCaptionFont);
    DWORD dwFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (dwExStyle & WS_EX_RIGHT)
        dwFlags |= DT_RIGHT;
    if (dwExStyle & WS_EX_RTLREADING)
        dwFlags |= DT_RTLREADING;
    std::string strText = WindowTextOf(hWnd);
    // The text runs from below the frame lines to the caption's bottom, centred vertically, and is
    // skipped when empty or when the buttons leave no room.
    RECT rcText = {nTextLeft, j + 1, nButtonsLeft, b.top};
    if (!strText.empty() && rcText.right > rcText.left)
        pClass->DrawThemeText(hBufferDC, nCaptionPart, nState, strText.c_str(), dwFlags, &rcText);
    if (hOldFont)
        SelectObject(hBufferDC, hOldFont);
}

// Lays the buttons out from the right, n+2 pixels in from the window edge, each size.cx wide with
// 2-pixel gaps, storing each button's rectangle in it before drawing. Returns the left edge of the
// last button drawn, or r.right - size.cx - n when there are none.
int CXTPSkinThemeSchema::DrawCaptionButtons(HDC hDC, CXTPSkinObjectFrame* pFrame)
{
    HWND hWnd = pFrame->GetSafeHwnd();
    RECT r;
    GetWindowRect(hWnd, &r);
    OffsetRect(&r, -r.left, -r.top);
    DWORD dwStyle = StyleOf(hWnd), dwExStyle = ExStyleOf(hWnd);
    CXTPSkinThemeMetrics* pMetrics = m_pEngine->GetMetrics();
    RECT b = pFrame->GetBorders();
    int n = GetBorderCount(dwStyle, dwExStyle, TRUE, FALSE);

    // y nudges the buttons down: 1 for a window or static edge plus half the thick border rounded
    // up; a client edge makes them 2 pixels shorter and 1 pixel higher.
    int y = (dwExStyle & (WS_EX_WINDOWEDGE | WS_EX_STATICEDGE)) ? 1 : 0;
    if (dwStyle & WS_THICKFRAME)
        y += (pMetrics->m_nBorderSize + 1) / 2;
    // With b.top 30, n 7 and m_cxBorder 1, h is 30 - 7 - 5 = 18.
    int h = b.top - n * pMetrics->m_cxBorder - 5;
    if (dwExStyle & WS_EX_CLIENTEDGE) {
        h -= 2;
        y -= 1;
    }
    // Tool windows get square buttons; others take the proportions of the close button image.
    SIZE size = (dwExStyle & WS_EX_TOOLWINDOW) ? SIZE{h, h}
                                               : GetCaptionButtonSize(m_pEngine->GetThemeClass("WINDOW"), h);
    // The buttons are centred in the caption and then shifted by y; h 18, b.top 30 and y 3 give
    // nTop 6 + 3 = 9.
    int nTop = (b.top - size.cy) / 2 + y;
    RECT rcButton = {r.right - size.cx - n - 2, nTop, r.right - n - 2, nTop + size.cy};
    int nLeft = r.right - size.cx - n;
    for (auto& pButton : pFrame->GetCaptionButtons()) {
        pButton->m_rcButton = rcButton;
        pButton->Draw(hDC, pFrame->IsFrameActive());
        nLeft = rcButton.left;
        OffsetRect(&rcButton, -(size.cx + 2), 0);
    }
    return nLeft;
}

// Each cached corner set owns its two regions and frees them here.
CXTPSkinThemeSchema::CAPTION_CORNERS::~CAPTION_CORNERS()
{
    if (hrgnLeft)
        DeleteObject(hrgnLeft);
    if (hrgnRight)
        DeleteObject(hrgnRight);
}

// Empties the cache under the drawing lock; the next GetCaptionCorners rebuilds what it needs.
void CXTPSkinThemeSchema::ResetRegionCache()
{
    CLock lock(m_csDraw);
    m_arrCaptionCorners.clear();
}

// Builds the left and right corner regions, each in its own corner-local coordinates, from the key
// pixels of the drawn caption, and counts the leading rows whose middle part is all key.
void CXTPSkinThemeSchema::ScanCaptionCorners(CAPTION_CORNERS* pCorners, const DWORD* pPixels, int w, int nHeight,
                                             COLORREF clrKey)
{
    // The bitmap holds 0x00RRGGBB; the key is a COLORREF (0x00BBGGRR).
    const DWORD k = (static_cast<DWORD>(GetRValue(clrKey)) << 16) | (GetGValue(clrKey) << 8) | GetBValue(clrKey);
    // l and r are the corner widths; pixels outside the corners are only read for the
    // transparent-row count.
    const int l = pCorners->nLeftWidth, r = pCorners->nRightWidth;
    HRGN hrgnLeft = CreateRectRgn(0, 0, 0, 0);
    HRGN hrgnRight = CreateRectRgn(0, 0, 0, 0);
    // Adds a one-pixel-high strip to hrgn; an empty strip is ignored.
    auto AddRow = [](HRGN hrgn, int nLeft, int nTop, int nRight) {
        if (nRight <= nLeft)
            return;
        HRGN hrgnRow = CreateRectRgn(nLeft, nTop, nRight, nTop + 1);
        CombineRgn(hrgn, hrgn, hrgnRow, RGN_OR);
        DeleteObject(hrgnRow);
    };
    BOOL bRowsTransparent = TRUE;
    int nTransparentRows = 0;
    for (int y = 0; y < nHeight; y++) {
        // Rows run from the top because the DIB was created with a negative height.
        const DWORD* pRow = pPixels + static_cast<size_t>(y) * w;
        // The top byte is masked off so alpha does not stop a pixel from matching the key.
        auto IsKey = [&](int x) { return (pRow[x] & 0xFFFFFF) == k; };

        // Left corner: the run of key pixels from the left edge.
        int x = 0;
        // The left corner takes the run of key pixels starting at x 0, at most l wide.
        while (x < l && IsKey(x))
            x++;
        AddRow(hrgnLeft, 0, y, x);

        // Right corner: the run of key pixels from the right edge, then
        // everything up to the innermost key pixel of the corner.
        x = w - 1;
        // After this loop x is the first non-key pixel from the right. Corner-local coordinates
        // are x - (w - r); with w 100, r 8 and key pixels 97..99, x stops at 96 and local columns
        // 5..7 are added.
        while (x >= w - r && IsKey(x))
            x--;
        if (x < w - 1)
            AddRow(hrgnRight, r + x - w + 1, y, r);
        // The scan then moves left past non-key pixels; a key pixel found further in adds the
        // whole stretch from the corner's left edge up to and including it.
        while (x > w - r && !IsKey(x))
            x--;
        if (x > w - r)
            AddRow(hrgnRight, 0, y, r + x - w + 1);

        // Only leading rows are counted: the first row whose middle holds a non-key pixel ends the
        // count for all later rows.
        if (bRowsTransparent) {
            for (int xm = l; xm < w - r && bRowsTransparent; xm++)
                bRowsTransparent = IsKey(xm);
            if (bRowsTransparent)
                nTransparentRows++;
        }
    }
    // The corner set takes ownership of both regions; its destructor deletes them.
    pCorners->hrgnLeft = hrgnLeft;
    pCorners->hrgnRight = hrgnRight;
    pCorners->nTransparentRows = nTransparentRows;
}

// Cache entries are keyed by caption height and tool-window flag. The caller holds m_csDraw; a set
// with bTemporary set is not cached and must be deleted by the caller.
CXTPSkinThemeSchema::CAPTION_CORNERS* CXTPSkinThemeSchema::GetCaptionCorners(CXTPSkinObjectFrame* pFrame,
                                                                            int nWidth)
{
    HWND hWnd = pFrame->GetSafeHwnd();
    const int ch = GetWindowFrameBorders(hWnd).top;
    const BOOL bTool = (ExStyleOf(hWnd) & WS_EX_TOOLWINDOW) != 0;
    for (auto& pCorners : m_arrCaptionCorners) {
        if (pCorners->nCaptionHeight == ch && pCorners->bToolWindow == bTool) {
            // A window narrower than the cached corners gets a freshly built temporary set instead
            // of the cached one.
            if (nWidth >= pCorners->nLeftWidth + pCorners->nRightWidth)
                return pCorners.get();
            break;
        }
    }
    if (ch <= 0 || nWidth <= 0)
        return nullptr;

    CXTPSkinThemeClass* pClass = m_pEngine->GetThemeClass("WINDOW");
    int nPart = bTool ? WP_SMALLCAPTION : WP_CAPTION;
    CString strImage = pClass->GetThemeString(nPart, 1, TMT_IMAGEFILE, "");
    CXTPSkinThemeImage* pImage = strImage.IsEmpty() ? nullptr : pClass->GetImage(strImage);
    int nImageCount = pClass->GetThemeInt(nPart, 1, TMT_IMAGECOUNT, 1);
    // No image, an empty image or a bad image count gives null, and GetFrameRegion then keeps the
    // whole rectangle.
    if (!pImage || (pImage->GetWidth() == 0 && pImage->GetHeight() == 0) || nImageCount < 1)
        return nullptr;

    // Key transparency applies only to images without alpha that the theme marks transparent; a
    // theme colour of -1 falls back to magenta.
    BOOL bTransparent = !pImage->HasAlpha() && pClass->GetThemeBool(nPart, 1, TMT_TRANSPARENT, FALSE);
    COLORREF clrKey = XTP_KEY_MAGENTA;
    if (bTransparent) {
        clrKey = pClass->GetThemeColor(nPart, 1, TMT_TRANSPARENTCOLOR, XTP_KEY_MAGENTA);
        if (clrKey == (COLORREF)-1)
            clrKey = XTP_KEY_MAGENTA;
    }
    RECT rcPartMargins = pClass->GetThemeRect(nPart, 1, TMT_SIZINGMARGINS);
    RECT rcMargins = rcPartMargins;
    // A caption shorter than both margins keeps its top margin and gets what is left as the
    // bottom; ch 20 with margins 10 and 15 gives a bottom margin of 10, and a top of 25 gives 0.
    if (ch < rcMargins.top + rcMargins.bottom)
        rcMargins.bottom = std::max(0L, ch - rcMargins.top);

    auto pCorners = std::make_unique<CAPTION_CORNERS>();
    pCorners->nCaptionHeight = ch;
    pCorners->bToolWindow = bTool;
    pCorners->nTopMargin = rcMargins.top;
    pCorners->nBottomMargin = rcMargins.bottom;
    int w = pImage->GetWidth();
    if (nWidth < rcMargins.left + rcMargins.right) {
        // Narrower than both corners: the corners share the width as the
        // drawing shares it.
        w = nWidth;
        pCorners->bTemporary = TRUE;
        // Margins 12 and 18 at nWidth 20 give corners of MulDiv(20,12,30) = 8 and 12.
        pCorners->nLeftWidth = MulDiv(nWidth, rcMargins.left, rcMargins.left + rcMargins.right);
        pCorners->nRightWidth = nWidth - pCorners->nLeftWidth;
    } else {
        pCorners->nLeftWidth = rcMargins.left;
        pCorners->nRightWidth = rcMargins.right;
    }

    // The first frame drawn over the key colour, read back as 32-bit pixels
    // (rows from the top).
    BYTE* pvBits = nullptr;
    // A top-down 32-bit DIB whose bits are read back after drawing.
    HBITMAP hBitmap = CreateDib32(nullptr, w, -ch, &pvBits);
    HDC hMemDC = hBitmap ? CreateCompatibleDC(nullptr) : nullptr;
    if (!hMemDC) {
        if (hBitmap)
            DeleteObject(hBitmap);
        return nullptr;
    }
    HGDIOBJ hOld = SelectObject(hMemDC, hBitmap);
    RECT rcArea = {0, 0, w, ch};
    // Filling with the key first makes undrawn pixels count as transparent corners.
    FillSolidRect(hMemDC, rcArea, clrKey);
    // Frame 0 is the first state's frame; PrepareFrames gets the part's unclipped margins while
    // Draw gets the clipped ones.
    RECT rcSrc = pImage->GetFrameRect(0, nImageCount);
    BOOL bHorizontal = pClass->GetThemeEnumValue(nPart, 1, TMT_IMAGELAYOUT, IL_HORIZONTAL) == IL_HORIZONTAL;
    pImage->m_bMirror = pClass->GetThemeBool(nPart, 1, TMT_MIRRORIMAGE, TRUE);
    pImage->PrepareFrames(nImageCount, bHorizontal, rcPartMargins);
    BOOL bDrawn = pImage->Draw(hMemDC, rcArea, rcSrc, rcMargins, bTransparent ? clrKey : (COLORREF)-1,
                               ST_STRETCH, FALSE);
    // Flushes pending GDI drawing so the DIB bits hold the drawn image before they are scanned.
    GdiFlush();
    if (bDrawn)
        ScanCaptionCorners(pCorners.get(), reinterpret_cast<const DWORD*>(pvBits), w, ch, clrKey);
    SelectObject(hMemDC, hOld);
    DeleteDC(hMemDC);
    DeleteObject(hBitmap);
    // On failure the GDI objects are already released and the unique_ptr deletes the unfinished
    // set.
    if (!bDrawn)
        return nullptr;

    if (pCorners->bTemporary)
        return pCorners.release();
    // The vector owns the set through its unique_ptr, so the returned pointer stays valid until
    // ResetRegionCache clears it.
    m_arrCaptionCorners.push_back(std::move(pCorners));
    return m_arrCaptionCorners.back().get();
}

// Returns a new region the caller owns: the window rectangle minus the caption corners and any
// fully transparent top rows.
HRGN CXTPSkinThemeSchema::GetFrameRegion(CXTPSkinObjectFrame* pFrame, int cx, int cy)
{
    HWND hWnd = pFrame->GetSafeHwnd();
    DWORD dwStyle = StyleOf(hWnd);
    // A maximized top-level window keeps only what lies inside its borders; with b 8 the region is
    // 8..cx+16 when the window is as wide as the work area, else 8..cx-8.
    if ((dwStyle & WS_MAXIMIZE) && !(dwStyle & WS_CHILD)) {
        // The frame's sides lie beyond the work area: only what is inside
        // them is shown.
        int b = GetWindowFrameBorders(hWnd).left;
        RECT rcWork = {0, 0, 0, 0};
        MONITORINFO mi = {};
        mi.cbSize = sizeof(MONITORINFO);
        if (GetMonitorInfoA(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi))
            rcWork = mi.rcWork;
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        if (rcWork.right - rcWork.left == cx)
            return CreateRectRgn(b, b, cx + 2 * b, cy + 2 * b);
        return CreateRectRgn(b, b, cx - b, cy - b);
    }

    HRGN hrgn = CreateRectRgn(0, 0, cx, cy);
    if (!hrgn)
        return nullptr;
    // The lock covers the cache lookup and every use of the cached regions below.
    CLock lock(m_csDraw);
    CAPTION_CORNERS* pCorners = GetCaptionCorners(pFrame, cx);
    if (!pCorners)
        return hrgn;
    if (pCorners->hrgnLeft)
        CombineRgn(hrgn, hrgn, pCorners->hrgnLeft, RGN_DIFF);
    if (pCorners->hrgnRight) {
        // The cached right region is copied before it is moved to the window's right edge, so the
        // cached shape stays in corner-local coordinates.
        HRGN hrgnRight = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(hrgnRight, pCorners->hrgnRight, nullptr, RGN_COPY);
        OffsetRgn(hrgnRight, cx - pCorners->nRightWidth, 0);
        CombineRgn(hrgn, hrgn, hrgnRight, RGN_DIFF);
        DeleteObject(hrgnRight);
    }
    // Leading all-key rows between the corners are cut from the top of the window.
    if (pCorners->nTransparentRows > 0) {
        HRGN hrgnRows =
            CreateRectRgn(pCorners->nLeftWidth, 0, cx - pCorners->nRightWidth, pCorners->nTransparentRows);
        CombineRgn(hrgn, hrgn, hrgnRows, RGN_DIFF);
        DeleteObject(hrgnRows);
    }
    // A temporary set is deleted here; its destructor frees its regions.
    if (pCorners->bTemporary)
        delete pCorners;
    return hrgn;
}
