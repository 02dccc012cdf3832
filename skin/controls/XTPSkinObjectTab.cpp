/*
 * Skins tab controls by painting them itself. WM_ERASEBKGND paints the background and the themed
 * pane. WM_PAINT and WM_PRINTCLIENT call DrawTabs, which buffers the tab row, repaints the pane
 * under it and draws each tab through DrawItem. The pane, the buffer and the hot-tab redraw all
 * locate the row through GetTabRowRect and GetOrientation, so they agree on it. Mouse moves keep
 * m_nHotItem, which GetItemState reads.
 */
#include "XTPSkinObjectTab.h"

#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeClass.h"

#include <commctrl.h>
#include <vssym32.h>
#include <windowsx.h>

IMPLEMENT_DYNCREATE(CXTPSkinObjectTab, CXTPSkinObjectFrame)

CXTPSkinObjectTab::CXTPSkinObjectTab()
{
    m_strClassName = "TAB";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}

int CXTPSkinObjectTab::GetOrientation() const
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    if (dwStyle & TCS_VERTICAL)
        return (dwStyle & TCS_RIGHT) ? TABS_RIGHT : TABS_LEFT;
    return (dwStyle & TCS_BOTTOM) ? TABS_BOTTOM : TABS_TOP;
}

RECT CXTPSkinObjectTab::GetTabRowRect()
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // Without a selection the first tab tells where the row lies.
    int nSel = static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0));
    RECT rcItem = {};
    // A -1 from TCM_GETCURSEL makes TCM_GETITEMRECT fail. With no tabs at all, rcItem stays empty.
    if (!::SendMessageA(m_hWnd, TCM_GETITEMRECT, nSel, reinterpret_cast<LPARAM>(&rcItem)))
        ::SendMessageA(m_hWnd, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcItem));
    RECT rc = rcClient;
    switch (GetOrientation()) {
    case TABS_RIGHT:
        rc.left = rcItem.left;
        break;
    case TABS_LEFT:
        rc.right = rcItem.right;
        break;
    case TABS_BOTTOM:
        rc.top = rcItem.top;
        break;
    default: {
        // Top tabs take the tab height times the row count, plus SM_CYEDGE; rcClient.top is 0, so
        // the bracket is the tab height. Tabs 20 high in two rows, with an edge of 2, give a
        // bottom of 42.
        int nRows = static_cast<int>(::SendMessageA(m_hWnd, TCM_GETROWCOUNT, 0, 0));
        rc.bottom = ::GetSystemMetrics(SM_CYEDGE) + nRows * (rcItem.bottom + rcClient.top - rcItem.top);
        break;
    }
    }
    return rc;
}

void CXTPSkinObjectTab::DrawPaneBackground(HDC hDC, const RECT& rc)
{
    CDC dc(hDC);
    // The whole of rc is filled first. TCS_BUTTONS controls have no pane and keep only that fill.
    FillBackground(&dc, &rc, WM_CTLCOLORSTATIC);
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & TCS_BUTTONS)
        return;
    // The pane is the client area with the tab row cut off on the side the style gives.
    RECT rcPane;
    ::GetClientRect(m_hWnd, &rcPane);
    RECT rcRow = GetTabRowRect();
    switch (GetOrientation()) {
    case TABS_RIGHT:
        rcPane.right = rcRow.left;
        break;
    case TABS_LEFT:
        rcPane.left = rcRow.right;
        break;
    case TABS_BOTTOM:
        rcPane.bottom = rcRow.top;
        break;
    default:
        rcPane.top = rcRow.bottom;
        break;
    }
    CXTPSkinThemeClass* pClass = GetThemeClass();
    if (pClass)
        pClass->DrawThemeBackground(hDC, TABP_PANE, 0, &rcPane);
}

BOOL CXTPSkinObjectTab::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (nMsg) {
    case WM_ERASEBKGND: {
        // Drawn through a buffer and answered TRUE, so the message counts as handled and the pane
        // stays.
        HDC hDC = reinterpret_cast<HDC>(wParam);
        RECT rcClient;
        ::GetClientRect(m_hWnd, &rcClient);
        CXTPSkinBufferDC dc(hDC, rcClient);
        if (dc.GetSafeHdc())
            DrawPaneBackground(dc, rcClient);
        *pResult = TRUE;
        return TRUE;
    }
    case WM_PAINT: {
        const MSG* pMsg = GetCurrentMessage();
        // A WM_PAINT that carries its own DC in wParam gets the pane drawn here as well. An
        // ordinary paint leaves the pane to WM_ERASEBKGND.
        BOOL bGivenDC = pMsg && pMsg->hwnd == m_hWnd && pMsg->message == WM_PAINT && pMsg->wParam;
        CXTPSkinPaintDC dc(m_hWnd);
        if (dc.GetSafeHdc()) {
            if (bGivenDC) {
                RECT rcClient;
                ::GetClientRect(m_hWnd, &rcClient);
                DrawPaneBackground(dc, rcClient);
            }
            DrawTabs(dc);
        }
        *pResult = 0;
        return TRUE;
    }
    case WM_PRINTCLIENT: {
        // The tabs whatever the flags ask for.
        HDC hDC = reinterpret_cast<HDC>(wParam);
        // GetObjectType returns 0 for a handle that is no GDI object, so such a DC is skipped, but
        // the message still answers 1.
        if (hDC && ::GetObjectType(hDC) != 0)
            DrawTabs(hDC);
        *pResult = 1;
        return TRUE;
    }
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *pResult = 0;
        return TRUE;
    case WM_MOUSELEAVE:
        OnMouseMove({-1, -1});
        *pResult = 0;
        return TRUE;
    default:
        break;
    }
    return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
}

void CXTPSkinObjectTab::OnMouseMove(POINT pt)
{
    // The first tab whose rectangle holds the point becomes hot, or -1 when none does.
    int nHot = -1;
    int nCount = static_cast<int>(::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount && nHot < 0; i++) {
        RECT rcItem = {};
        if (::SendMessageA(m_hWnd, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rcItem)) &&
            ::PtInRect(&rcItem, pt))
            nHot = i;
    }
    // Only the tab row changes.
    RECT rcRow = GetTabRowRect();
    XTPSkinSetHotItem(m_hWnd, m_nHotItem, nHot, -1, &rcRow);
}

int CXTPSkinObjectTab::GetItemPart(int nItem) const
{
    // Buttons use the BUTTON class's push button. Tabs use the top-tab parts on every side: tab 0
    // takes the left-edge part, the last tab the right-edge part unless it is selected, and any
    // other tab the plain part.
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & TCS_BUTTONS)
        return BP_PUSHBUTTON;
    int nCount = static_cast<int>(::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
    int nSel = static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0));
    if (nItem == 0)
        return TABP_TOPTABITEMLEFTEDGE;
    if (nItem == nCount - 1 && nItem != nSel)
        return TABP_TOPTABITEMRIGHTEDGE;
    return TABP_TOPTABITEM;
}

int CXTPSkinObjectTab::GetItemState(int nItem) const
{
    BOOL bSelected = nItem == static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0));
    // Button-style tabs are only pressed or normal, never hot.
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & TCS_BUTTONS)
        return bSelected ? PBS_PRESSED : PBS_NORMAL;
    if (bSelected)
        return TIS_SELECTED;
    return nItem == m_nHotItem ? TIS_HOT : TIS_NORMAL;
}

void CXTPSkinObjectTab::DrawTabs(HDC hDC)
{
    // The buffer is the tab row grown by 2 pixels toward the pane. That is the room the selected
    // tab gains from DrawItem's InflateRect by 2.
    RECT rcBuffer = GetTabRowRect();
    switch (GetOrientation()) {
    case TABS_RIGHT:
        rcBuffer.left -= 2;
        break;
    case TABS_LEFT:
        rcBuffer.right += 2;
        break;
    case TABS_BOTTOM:
        rcBuffer.top -= 2;
        break;
    default:
        rcBuffer.bottom += 2;
        break;
    }
    CXTPSkinBufferDC dc(hDC, rcBuffer);
    if (!dc.GetSafeHdc())
        return;
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    DrawPaneBackground(dc, rcClient);
    CXTPSkinFontScope font(m_hWnd, dc);
    ::SetBkMode(dc, TRANSPARENT);

    int nCount = static_cast<int>(::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; i++)
        DrawItem(dc, i);
    // The selected tab is drawn a second time, last, so its larger rectangle lies over its
    // neighbours. A -1 or out-of-range index adds nothing.
    int nSel = static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0));
    if (nSel >= 0 && nSel < nCount)
        DrawItem(dc, nSel);
}

void CXTPSkinObjectTab::DrawItem(HDC hDC, int nItem)
{
    RECT rcClient, rcItem = {}, rcTest;
    ::GetClientRect(m_hWnd, &rcClient);
    // Tabs that have no rectangle, or that lie wholly outside the client area, are skipped.
    if (!::SendMessageA(m_hWnd, TCM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&rcItem)) ||
        !::IntersectRect(&rcTest, &rcItem, &rcClient))
        return;
    // Saved before the selected tab is enlarged, so the focus rectangle keeps the tab's normal
    // size.
    RECT rcFocus = rcItem;
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    BOOL bButtons = (dwStyle & TCS_BUTTONS) != 0;
    BOOL bSelected = nItem == static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0));
    CXTPSkinThemeClass* pClass = bButtons ? (m_pEngine ? m_pEngine->GetThemeClass("BUTTON") : nullptr) : GetThemeClass();
    int nPart = GetItemPart(nItem);
    int nState = GetItemState(nItem);
    if (bSelected && !bButtons)
        ::InflateRect(&rcItem, 2, 2);
    if (pClass)
        pClass->DrawThemeBackground(hDC, nPart, nState, &rcItem);

    int nOrientation = GetOrientation();
    BOOL bVertical = nOrientation == TABS_LEFT || nOrientation == TABS_RIGHT;
    int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    int cyEdge = ::GetSystemMetrics(SM_CYEDGE);

    TCITEMA item = {};
    item.mask = TCIF_IMAGE;
    HIMAGELIST hImageList = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TCM_GETIMAGELIST, 0, 0));
    if (hImageList && ::SendMessageA(m_hWnd, TCM_GETITEMA, nItem, reinterpret_cast<LPARAM>(&item)) &&
        item.iImage >= 0) {
        // The image sits in the tab's top-left corner, moved inward by edge widths that differ per
        // side. The text then starts past it, one more edge width away: below it for vertical
        // tabs, to its right otherwise.
        POINT pt = {rcItem.left, rcItem.top};
        switch (nOrientation) {
        case TABS_TOP:
            pt.x += 2 * cxEdge;
            pt.y += cyEdge;
            break;
        case TABS_BOTTOM:
            pt.x += 2 * cxEdge;
            pt.y += 1;
            break;
        case TABS_LEFT:
            pt.x += cxEdge;
            pt.y += 2 * cyEdge;
            break;
        default:
            pt.x += 1;
            pt.y += 2 * cyEdge;
            break;
        }
        ::ImageList_Draw(hImageList, item.iImage, hDC, pt.x, pt.y, ILD_TRANSPARENT);
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(hImageList, &cx, &cy);
        if (bVertical)
            rcItem.top += cy + cyEdge;
        else
            rcItem.left += cx + cxEdge;
    }

    char szText[256] = {};
    item.mask = TCIF_TEXT;
    item.pszText = szText;
    item.cchTextMax = 256;
    ::SendMessageA(m_hWnd, TCM_GETITEMA, nItem, reinterpret_cast<LPARAM>(&item));
    // The buffer holds at most 255 characters, and the last byte is zeroed whatever the control
    // copied.
    szText[255] = '\0';
    if (szText[0] && pClass) {
        ::SetTextColor(hDC, GetColor(COLOR_BTNTEXT));
        DWORD dwFormat;
        if (bVertical) {
            SIZE size = {};
            ::GetTextExtentPoint32A(hDC, szText, lstrlenA(szText), &size);
            // The extent is read crosswise: size.cy is centred across the width and size.cx along
            // the height. A tab 24 wide with text 14 high gives left = right - 5; a tab 80 high
            // with text 50 wide moves top down by 15.
            rcItem.left = rcItem.right - (rcItem.right - rcItem.left - size.cy + 1) / 2;
            rcItem.top = rcItem.top + (rcItem.bottom - rcItem.top - size.cx + 1) / 2;
            dwFormat = DT_SINGLELINE | DT_NOCLIP;
        } else {
            dwFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
            if (::SendMessageA(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL)
                dwFormat |= DT_HIDEPREFIX;
            // Unselected buttons lift the text by 1 pixel. A selected tab, already grown by 2 each
            // way, lifts it 2 more. Other tabs lower it by 1, and tab 0 also gives up 3 pixels on
            // the right.
            if (bButtons) {
                if (!bSelected)
                    rcItem.top -= 1;
            } else {
                rcItem.top += bSelected ? -2 : 1;
                if (nItem == 0)
                    rcItem.right -= 3;
            }
        }
        pClass->DrawThemeText(hDC, nPart, nState, szText, dwFormat, &rcItem);
    }

    // Shrinks by half an edge each way, so an edge of 2 insets the focus rectangle by 1.
    if (bSelected && XTPSkinIsFocusShown(m_hWnd)) {
        ::InflateRect(&rcFocus, -cxEdge / 2, -cyEdge / 2);
        ::DrawFocusRect(hDC, &rcFocus);
    }
}
