/*
 * Skins toolbars by drawing their buttons itself: WM_PAINT goes to OnPaintMessage instead of the
 * frame's handling. OnDraw fills the face colour, sends the parent a custom-draw notification,
 * then walks the buttons. Hidden buttons are skipped, separators get the theme's separator part,
 * and the rest go to DrawButton. DrawButton lays out the background, image, text and drop-down
 * arrow from the button rectangle, the edge metrics and the padding. DrawButtonImage chooses among
 * the image lists, and DrawDisabledImage greys a disabled image that has no list of its own.
 */
#include "XTPSkinObjectToolBar.h"

#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"

#include <vssym32.h>

#include <algorithm>
#include <string>

IMPLEMENT_DYNCREATE(CXTPSkinObjectToolBar, CXTPSkinObjectFrame)

CXTPSkinObjectToolBar::CXTPSkinObjectToolBar()
{
    m_strClassName = "TOOLBAR";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}

BOOL CXTPSkinObjectToolBar::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (nMsg == WM_PAINT) {
        *pResult = OnPaintMessage();
        return TRUE;
    }
    return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
}

void CXTPSkinObjectToolBar::OnDraw(CDC* pDC)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    CXTPSkinBufferDC dc(*pDC, rcClient);
    if (!dc.GetSafeHdc())
        return;
    XTPSkinFillSolidRect(dc, rcClient, GetColor(COLOR_BTNFACE));
    CXTPSkinFontScope font(m_hWnd, dc);
    // The parent hears of the paint; its answer is not used.
    XTPSkinSendCustomDraw(m_hWnd, dc, CDDS_PREPAINT, 0, &rcClient);

    CXTPSkinThemeClass* pClass = GetThemeClass();
    int nCount = static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < nCount; i++) {
        TBBUTTON button = {};
        // A button that cannot be read is skipped just like a hidden one.
        if (!::SendMessageA(m_hWnd, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) ||
            (button.fsState & TBSTATE_HIDDEN))
            continue;
        if (button.fsStyle & BTNS_SEP) {
            RECT rc = {};
            if (pClass && ::SendMessageA(m_hWnd, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc)))
                pClass->DrawThemeBackground(dc, TP_SEPARATOR, 0, &rc);
            continue;
        }
        DrawButton(dc, i, button);
    }
}

// The first state that applies wins, in this order: disabled, pressed, checked, hot. A checked
// button under the mouse therefore shows as checked, and a button that cannot be read counts as
// normal.
int CXTPSkinObjectToolBar::GetButtonState(int nButton) const
{
    TBBUTTON button = {};
    if (!::SendMessageA(m_hWnd, TB_GETBUTTON, nButton, reinterpret_cast<LPARAM>(&button)))
        return TS_NORMAL;
    if (!(button.fsState & TBSTATE_ENABLED))
        return TS_DISABLED;
    if (button.fsState & TBSTATE_PRESSED)
        return TS_PRESSED;
    if (button.fsState & TBSTATE_CHECKED)
        return TS_CHECKED;
    if (nButton == static_cast<int>(::SendMessageA(m_hWnd, TB_GETHOTITEM, 0, 0)))
        return TS_HOT;
    return TS_NORMAL;
}

void CXTPSkinObjectToolBar::DrawButton(HDC hDC, int nButton, const TBBUTTON& button)
{
    RECT rc = {};
    if (!::SendMessageA(m_hWnd, TB_GETITEMRECT, nButton, reinterpret_cast<LPARAM>(&rc)))
        return;
    int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    DWORD dwExStyle = static_cast<DWORD>(::SendMessageA(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0));
    BOOL bList = (dwStyle & TBSTYLE_LIST) != 0;
    BOOL bPressed = (button.fsState & TBSTATE_PRESSED) != 0;
    BOOL bChecked = (button.fsState & TBSTATE_CHECKED) != 0;
    BOOL bEnabled = (button.fsState & TBSTATE_ENABLED) != 0;
    BOOL bDrawArrows = (dwExStyle & TBSTYLE_EX_DRAWDDARROWS) != 0;
    BOOL bWholeDropDown = (button.fsStyle & BTNS_WHOLEDROPDOWN) != 0;
    BOOL bDropDown = (button.fsStyle & BTNS_DROPDOWN) != 0;

    // The text gets one edge width less than the image area. Drop-downs with arrows, and whole
    // drop-downs, give up 5 more pixels to the arrow.
    int nWidth = rc.right - rc.left - 2 * cxEdge;
    int nTextWidth = rc.right - rc.left - 3 * cxEdge;
    int nTextHeight = rc.bottom - rc.top - 2 * cyEdge;
    POINT ptOrigin = {rc.left + cxEdge, rc.top + cyEdge};
    if ((bDropDown && bDrawArrows) || bWholeDropDown) {
        nWidth -= 5;
        nTextWidth -= 5;
    }
    // A separate arrow part, SM_CYMENUCHECK wide, is used only by a drop-down with
    // TBSTYLE_EX_DRAWDDARROWS that is not a whole drop-down.
    BOOL bSplit = bDropDown && bDrawArrows && !bWholeDropDown;
    int nArrowWidth = bSplit ? ::GetSystemMetrics(SM_CYMENUCHECK) : 0;

    DWORD dwPadding = static_cast<DWORD>(::SendMessageA(m_hWnd, TB_GETPADDING, 0, 0));
    // Half the vertical padding left after two edges, never negative: a padding of 7 with an edge
    // of 2 gives 1.
    int dy = std::max((static_cast<int>(HIWORD(dwPadding)) - 2 * cyEdge) / 2, 0);
    int cxImage = 16, cyImage = 16;
    HIMAGELIST hImageList = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TB_GETIMAGELIST, 0, 0));
    if (hImageList)
        ::ImageList_GetIconSize(hImageList, &cxImage, &cyImage);
    // Centred by default. A button 40 wide, with edges of 2 and a 16-pixel image, gives nWidth 36
    // and dx 10, so the image is 12 pixels in from each side. List style uses half the horizontal
    // padding instead, and split buttons centre the image in the part left of the arrow.
    int dx = (nWidth - cxImage) / 2;
    if (bList)
        dx = LOWORD(dwPadding) / 2;
    if (bSplit)
        dx = (2 * cxEdge + nWidth - cxImage - nArrowWidth) / 2;
    if (bChecked || bPressed)
        dx++;

    CXTPSkinThemeClass* pClass = GetThemeClass();
    int nState = GetButtonState(nButton);
    if (pClass) {
        if (bSplit) {
            RECT rcButton = {rc.left, rc.top, rc.right - nArrowWidth, rc.bottom};
            RECT rcArrow = {rc.right - nArrowWidth, rc.top, rc.right, rc.bottom};
            pClass->DrawThemeBackground(hDC, TP_SPLITBUTTON, nState, &rcButton);
            pClass->DrawThemeBackground(hDC, TP_SPLITBUTTONDROPDOWN, nState, &rcArrow);
        } else {
            pClass->DrawThemeBackground(hDC, TP_BUTTON, nState, &rc);
        }
    }

    // List-style autosize buttons with I_IMAGENONE draw no image.
    if (!(bList && button.iBitmap == I_IMAGENONE && (button.fsStyle & BTNS_AUTOSIZE)))
        DrawButtonImage(hDC, nButton, button, ptOrigin.x + dx, ptOrigin.y + dy);

    // The text; its length is asked first, since the control copies it
    // without a limit.
    int nLength = static_cast<int>(::SendMessageA(m_hWnd, TB_GETBUTTONTEXTA, button.idCommand, 0));
    if (nLength > 0) {
        std::string strText(static_cast<size_t>(nLength) + 1, '\0');
        nLength = static_cast<int>(
            ::SendMessageA(m_hWnd, TB_GETBUTTONTEXTA, button.idCommand, reinterpret_cast<LPARAM>(&strText[0])));
        // Trimmed to the returned length but never past the end of the buffer; a negative return
        // leaves the text empty.
        strText.resize(static_cast<size_t>(std::max(0, std::min(nLength, static_cast<int>(strText.size()) - 1))));
        int x = ptOrigin.x, y = ptOrigin.y;
        if (bPressed || bChecked) {
            x++;
            if (bList)
                y++;
        }
        // List style puts the text right of the image, shifted by two edges plus the image width,
        // or by one edge without an image. The text is narrowed by that shift only when there is
        // an image. Other styles put the text below the image and its padding.
        if (bList) {
            int nShift = (hImageList && button.iBitmap >= 0) ? 2 * cxEdge + cxImage : cxEdge;
            x += nShift;
            if (hImageList && button.iBitmap >= 0)
                nTextWidth -= nShift;
        } else {
            y += dy + cyImage;
            nTextHeight -= dy + cyImage;
        }
        // The format depends on whether fewer than two text rows are allowed, and on list style,
        // which centres the text vertically rather than horizontally.
        int nRows = static_cast<int>(::SendMessageA(m_hWnd, TB_GETTEXTROWS, 0, 0));
        DWORD dwFormat;
        if (bList)
            dwFormat = nRows < 2 ? (DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER)
                                 : (DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK | DT_SINGLELINE | DT_VCENTER);
        else
            dwFormat = nRows < 2 ? (DT_END_ELLIPSIS | DT_SINGLELINE | DT_CENTER)
                                 : (DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK | DT_CENTER);
        ::SetTextColor(hDC, GetColor(bEnabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        ::SetBkMode(hDC, TRANSPARENT);
        RECT rcText = {x + 1, y + 1, x + 1 + nTextWidth, y + 1 + nTextHeight};
        if (!strText.empty())
            ::DrawTextA(hDC, strText.c_str(), static_cast<int>(strText.size()), &rcText, dwFormat);
    }

    // A plain arrow is drawn for whole drop-downs and for drop-downs without
    // TBSTYLE_EX_DRAWDDARROWS; split buttons already have their themed arrow part.
    if (bWholeDropDown || (bDropDown && !bDrawArrows)) {
        int nMid = (rc.top + rc.bottom) / 2;
        // A triangle 4 wide and 2 high. Unpressed, x is right - 6, the base is at mid - 1 and the
        // tip at mid + 1; pressed moves it one pixel right and one down.
        int x = rc.right - 5 - (bPressed ? 0 : 1);
        int n = bPressed ? 0 : 1;
        int p = bPressed ? 1 : 0;
        XTPSkinFillTriangle(hDC, {x - 2, nMid - n}, {x + 2, nMid - n}, {x, nMid + p + 1}, GetColor(COLOR_BTNTEXT));
    }
}

void CXTPSkinObjectToolBar::DrawButtonImage(HDC hDC, int nButton, const TBBUTTON& button, int x, int y)
{
    if (button.iBitmap == -1)
        return;
    BOOL bEnabled = (button.fsState & TBSTATE_ENABLED) != 0;
    HIMAGELIST hNormal = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TB_GETIMAGELIST, 0, 0));
    HIMAGELIST hList = nullptr;
    // Disabled buttons use the disabled list and hot or checked ones the hot list; others, or a
    // button whose list is missing, use the normal list.
    if (!bEnabled) {
        hList = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TB_GETDISABLEDIMAGELIST, 0, 0));
    } else if (nButton == static_cast<int>(::SendMessageA(m_hWnd, TB_GETHOTITEM, 0, 0)) ||
               (button.fsState & TBSTATE_CHECKED)) {
        hList = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TB_GETHOTIMAGELIST, 0, 0));
    }
    BOOL bOwnList = hList != nullptr;
    if (!hList)
        hList = hNormal;
    if (!hList)
        return;
    if (!bEnabled && !bOwnList) {
        DrawDisabledImage(hDC, hList, button.iBitmap, x, y);
        return;
    }
    IMAGELISTDRAWPARAMS params = {};
    params.cbSize = IMAGELISTDRAWPARAMS_V3_SIZE;
    params.himl = hList;
    params.i = button.iBitmap;
    params.hdcDst = hDC;
    params.x = x;
    params.y = y;
    params.rgbBk = GetColor(COLOR_BTNFACE);
    params.rgbFg = CLR_DEFAULT;
    params.fStyle = ILD_TRANSPARENT;
    ::ImageList_DrawIndirect(&params);
}

void CXTPSkinObjectToolBar::DrawDisabledImage(HDC hDC, HIMAGELIST hImageList, int nImage, int x, int y)
{
    IMAGEINFO info = {};
    BOOL bAlpha = FALSE;
    // The saturated draw needs common controls 6.0, an image list without a background colour and
    // a 32-bit image bitmap. Otherwise the image is embossed.
    if (m_pEngine && m_pEngine->GetComCtlVersion() >= 0x60000 && ::ImageList_GetBkColor(hImageList) == CLR_NONE &&
        ::ImageList_GetImageInfo(hImageList, nImage, &info)) {
        BITMAP bm = {};
        bAlpha = ::GetObjectA(info.hbmImage, sizeof(bm), &bm) && bm.bmBitsPixel == 32;
    }
    IMAGELISTDRAWPARAMS params = {};
    params.himl = hImageList;
    params.i = nImage;
    params.rgbFg = CLR_DEFAULT;
    if (bAlpha) {
        // Full size, because fState, which carries ILS_SATURATE, lies past the version 3 fields.
        params.cbSize = sizeof(IMAGELISTDRAWPARAMS);
        params.hdcDst = hDC;
        params.x = x;
        params.y = y;
        params.rgbBk = GetColor(COLOR_BTNFACE);
        params.fStyle = ILD_TRANSPARENT;
        params.fState = ILS_SATURATE;
        ::ImageList_DrawIndirect(&params);
        return;
    }

    // Embossed: the image's dark pixels as a mask, stamped once in the
    // highlight colour one pixel down and right, then in the shadow colour.
    int cx = 0, cy = 0;
    if (!::ImageList_GetIconSize(hImageList, &cx, &cy) || cx <= 0 || cy <= 0)
        return;
    HDC hMaskDC = ::CreateCompatibleDC(hDC);
    // A monochrome bitmap one pixel larger than the image each way, filled white before the image
    // is drawn into it twice.
    HBITMAP hMask = ::CreateBitmap(cx + 1, cy + 1, 1, 1, nullptr);
    if (hMaskDC && hMask) {
        HGDIOBJ hOldMask = ::SelectObject(hMaskDC, hMask);
        RECT rcMask = {0, 0, cx + 1, cy + 1};
        ::FillRect(hMaskDC, &rcMask, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The image's mask is copied in with SRCCOPY first. The image itself is then combined over
        // it with SRCPAINT, with the highlight colour as its background.
        params.cbSize = IMAGELISTDRAWPARAMS_V3_SIZE;
        params.hdcDst = hMaskDC;
        params.fStyle = ILD_MASK | ILD_ROP;
        params.dwRop = SRCCOPY;
        ::ImageList_DrawIndirect(&params);
        params.fStyle = ILD_IMAGE | ILD_ROP;
        params.rgbBk = GetColor(COLOR_BTNHIGHLIGHT);
        params.dwRop = SRCPAINT;
        ::ImageList_DrawIndirect(&params);

        CXTPSkinThemeMetrics* pMetrics = GetMetrics();
        // Black text and a white background map the mask's 0 and 1 bits when the monochrome bitmap
        // is blitted onto the colour DC. The old colours are restored afterwards.
        COLORREF clrOldText = ::SetTextColor(hDC, RGB(0, 0, 0));
        COLORREF clrOldBk = ::SetBkColor(hDC, RGB(255, 255, 255));
        const DWORD dwRopStamp = 0xB8074A;
        struct {
            int nColor;
            int nOffset;
        } stamps[] = {{COLOR_BTNHIGHLIGHT, 1}, {COLOR_BTNSHADOW, 0}};
        for (const auto& stamp : stamps) {
            HBRUSH hBrush = pMetrics ? pMetrics->m_brTheme[stamp.nColor] : ::GetSysColorBrush(stamp.nColor);
            HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush);
            ::BitBlt(hDC, x + stamp.nOffset, y + stamp.nOffset, cx, cy, hMaskDC, 0, 0, dwRopStamp);
            ::SelectObject(hDC, hOldBrush);
        }
        ::SetBkColor(hDC, clrOldBk);
        ::SetTextColor(hDC, clrOldText);
        ::SelectObject(hMaskDC, hOldMask);
    }
    // Each handle is freed separately, so a failure to create one still frees the other; the mask
    // was deselected above before this delete.
    if (hMask)
        ::DeleteObject(hMask);
    if (hMaskDC)
        ::DeleteDC(hMaskDC);
}
