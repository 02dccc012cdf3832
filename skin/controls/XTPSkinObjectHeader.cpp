/*
 * Paints header controls itself. OnWndMsg routes painting to OnDraw and tracks the pointer: mouse
 * moves set m_nHotItem through HitTest, and a left press on an item body sets m_bPressed until the
 * button comes up. GetItemState turns those two fields into each item's theme state. OnDraw fills
 * an off-screen buffer, draws each visible item's theme background in display order and passes its
 * text, image or sort arrow to DrawItemContent, then themes the empty strip right of the items.
 * Owner-drawn items are first offered to the parent through WM_DRAWITEM.
 */
#include "XTPSkinObjectHeader.h"

#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeClass.h"

#include <commctrl.h>
#include <vssym32.h>
#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPSkinObjectHeader, CXTPSkinObjectFrame)

CXTPSkinObjectHeader::CXTPSkinObjectHeader()
{
    m_strClassName = "HEADER";
    // Background colour requests go out as WM_CTLCOLORDLG.
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}

int CXTPSkinObjectHeader::HitTest(POINT pt, UINT* pnFlags) const
{
    HDHITTESTINFO info = {};
    info.pt = pt;
    // HDM_HITTEST returns the item index, or -1 when no item is under the point, and fills in the
    // flags.
    int nItem = static_cast<int>(::SendMessageA(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (pnFlags)
        *pnFlags = info.flags;
    return nItem;
}

void CXTPSkinObjectHeader::OnMouseMove(POINT pt)
{
    // (-1,-1) is the marker that WM_MOUSELEAVE passes in: no item is hot.
    XTPSkinSetHotItem(m_hWnd, m_nHotItem, pt.x == -1 && pt.y == -1 ? -1 : HitTest(pt), -1);
}

BOOL CXTPSkinObjectHeader::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (nMsg) {
    case WM_PAINT:
        *pResult = OnPaintMessage();
        return TRUE;
    case WM_PRINTCLIENT:
        *pResult = OnPrintClient(wParam, lParam);
        return TRUE;
    case WM_LBUTTONDOWN: {
        UINT nFlags = 0;
        // Only a press on an item's body, not on a divider, shows the pressed look; Default still
        // runs either way, so the control's own click handling goes on.
        if (HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &nFlags) >= 0 && (nFlags & HHT_ONHEADER)) {
            m_bPressed = TRUE;
            InvalidateClient();
        }
        *pResult = Default();
        return TRUE;
    }
    case WM_LBUTTONUP:
        // A release anywhere ends the pressed look.
        if (m_bPressed) {
            m_bPressed = FALSE;
            InvalidateClient();
        }
        *pResult = Default();
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *pResult = Default();
        return TRUE;
    case WM_MOUSELEAVE:
        OnMouseMove({-1, -1});
        *pResult = Default();
        return TRUE;
    default:
        break;
    }
    return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
}

int CXTPSkinObjectHeader::GetItemState(int nItem) const
{
    // Only the hot item can show pressed, because m_bPressed is tied to no item; moving off the
    // pressed item draws it normal again.
    if (nItem != m_nHotItem)
        return HIS_NORMAL;
    return m_bPressed ? HIS_PRESSED : HIS_HOT;
}

void CXTPSkinObjectHeader::OnDraw(CDC* pDC)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    RECT rc = rcClient;
    RECT rcEmpty = rcClient;
    CXTPSkinBufferDC dc(*pDC, rcClient);
    if (!dc.GetSafeHdc())
        return;
    XTPSkinFillSolidRect(dc, rcClient, GetColor(COLOR_BTNFACE));

    // The filter bar is honoured only with the engine's common controls at the version given here
    // or later.
    BOOL bFilterBar = (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & HDS_FILTERBAR) && m_pEngine &&
                      m_pEngine->GetComCtlVersion() >= 0x50050;
    if (bFilterBar) {
        // The filter row below the items is the control's own.
        rc.bottom = rc.top + (rc.bottom - rc.top - 1) / 2;
        // The control paints everything into the buffer first, filter row included; the items are
        // then painted over its upper half.
        CallPreviousProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    }

    CXTPSkinThemeClass* pClass = GetThemeClass();
    if (!pClass)
        return;
    CXTPSkinFontScope font(m_hWnd, dc);
    ::SetTextColor(dc, GetColor(COLOR_BTNTEXT));
    ::SetBkMode(dc, TRANSPARENT);

    int nCount = static_cast<int>(::SendMessageA(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; i++) {
        // Drawing follows display order: HDM_ORDERTOINDEX maps position i to the item index that
        // the rect, state and content calls take.
        int nItem = static_cast<int>(::SendMessageA(m_hWnd, HDM_ORDERTOINDEX, i, 0));
        RECT rcItem = {};
        if (!::SendMessageA(m_hWnd, HDM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&rcItem)))
            continue;
        // Items lying wholly outside the area are skipped.
        if (rcItem.right <= rc.left || rcItem.left >= rc.right)
            continue;
        if (bFilterBar)
            rcItem.bottom = rc.bottom;
        int nState = GetItemState(nItem);
        // The empty strip starts at the rightmost item edge seen so far.
        rcEmpty.left = std::max(rcEmpty.left, rcItem.right);
        pClass->DrawThemeBackground(dc, HP_HEADERITEM, nState, &rcItem);
        DrawItemContent(dc, nItem, rcItem, nState);
    }
    if (rcEmpty.left < rcEmpty.right)
        pClass->DrawThemeBackground(dc, 0, 0, &rcEmpty);
}

void CXTPSkinObjectHeader::DrawItemContent(HDC hDC, int nItem, const RECT& rcItem, int nState)
{
    BOOL bPressed = nState == HIS_PRESSED;
    char szText[256] = {};
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_IMAGE;
    item.pszText = szText;
    item.cchTextMax = 256;
    ::SendMessageA(m_hWnd, HDM_GETITEMA, nItem, reinterpret_cast<LPARAM>(&item));
    // The last byte is forced to a terminator in case the control filled the whole buffer.
    szText[255] = '\0';

    if (item.fmt & HDF_OWNERDRAW) {
        HWND hWndParent = ::GetParent(m_hWnd);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_HEADER;
        dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
        dis.itemID = static_cast<UINT>(nItem);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = bPressed ? ODS_SELECTED : 0;
        dis.hwndItem = m_hWnd;
        dis.hDC = hDC;
        dis.rcItem = rcItem;
        dis.itemData = static_cast<ULONG_PTR>(item.lParam);
        // A nonzero WM_DRAWITEM result means the parent drew the item; zero falls back to the
        // skin's drawing.
        if (hWndParent && ::SendMessageA(hWndParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis)))
            return;
    }

    RECT rcText = rcItem;
    // Images and arrows never start less than 6 pixels inside the item.
    int nMinLeft = rcItem.left + 6;
    int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    int nLength = lstrlenA(szText);
    SIZE sizeText = {};
    ::GetTextExtentPoint32A(hDC, szText, nLength, &sizeText);

    HIMAGELIST hImageList = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, HDM_GETIMAGELIST, 0, 0));
    if ((item.fmt & HDF_IMAGE) && hImageList && item.iImage >= 0 &&
        item.iImage < ::ImageList_GetImageCount(hImageList)) {
        int nMargin = static_cast<int>(::SendMessageA(m_hWnd, HDM_GETBITMAPMARGIN, 0, 0));
        // When the control reports no bitmap margin, three edge widths are used.
        if (nMargin == 0)
            nMargin = 3 * cxEdge;
        int cx = 16, cy = 16;
        if (!::ImageList_GetIconSize(hImageList, &cx, &cy))
            cx = cy = 16;
        int y = (rcItem.top + rcItem.bottom - cy) / 2;
        int nShift = bPressed ? 1 : 0;
        if (item.fmt & HDF_BITMAP_ON_RIGHT) {
            // A right-side image goes after the text and margins, but is pulled in to end 3 pixels
            // inside the item. Example: item 0..100, margin 6, text 70, icon 16: x = 0+12+70+9 =
            // 91; 91+16 > 97, so x = max(100-16-3, 6) = 81.
            int x = rcItem.left + 2 * nMargin + sizeText.cx + 9;
            if (x + cx > rcItem.right - 3)
                x = std::max(static_cast<int>(rcItem.right) - cx - 3, nMinLeft);
            ::ImageList_Draw(hImageList, item.iImage, hDC, x + nShift, y, ILD_TRANSPARENT);
            // The text stops just past the image's left edge.
            rcText.right = x + nShift + 6;
        } else {
            ::ImageList_Draw(hImageList, item.iImage, hDC, rcItem.left + nMargin + nShift, y, ILD_TRANSPARENT);
            rcText.left += nMargin + cx;
        }
    } else if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
        // The arrow's centre sits after the text; if its right side would pass 3 pixels inside the
        // item's edge, it moves to right-12, but no further left than nMinLeft.
        int x = rcItem.left + sizeText.cx + 6 * cxEdge + 9;
        if (x + 9 > rcItem.right - 3)
            x = std::max(static_cast<int>(rcItem.right) - 12, nMinLeft);
        int nMid = (rcItem.top + rcItem.bottom - 2) / 2;
        BOOL bUp = (item.fmt & HDF_SORTUP) != 0;
        // The triangle is 8 wide and 4 high around the middle: for HDF_SORTUP the apex is above
        // the base, otherwise below it.
        int b = bUp ? nMid + 2 : nMid - 2;
        int t = bUp ? nMid - 2 : nMid + 2;
        XTPSkinFillTriangle(hDC, {x - 4, b}, {x, t}, {x + 4, b}, GetColor(COLOR_BTNSHADOW));
        rcText.right = x;
    }

    DWORD dwFormat = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    // Padding depends on alignment: 9 pixels on the leading side for left and right text, 6 on the
    // other side, and 6 on each side for centred text.
    switch (item.fmt & HDF_JUSTIFYMASK) {
    case HDF_RIGHT:
        dwFormat |= DT_RIGHT;
        rcText.left += 6;
        rcText.right -= 9;
        break;
    case HDF_CENTER:
        dwFormat |= DT_CENTER;
        rcText.left += 6;
        rcText.right -= 6;
        break;
    default:
        rcText.left += 9;
        rcText.right -= 6;
        break;
    }
    if (rcText.left < rcText.right && nLength > 0) {
        // Pressed text shifts one pixel down and right, as the image shifts right.
        if (bPressed)
            ::OffsetRect(&rcText, 1, 1);
        ::DrawTextA(hDC, szText, nLength, &rcText, dwFormat);
    }
}
