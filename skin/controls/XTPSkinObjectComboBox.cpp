/*
 * Paints a COMBOBOX control over what its own procedure draws. For drop-down styles, DrawComboBox
 * fills an off-screen buffer with the background from the WM_CTLCOLOR message that
 * GetCtlColorMessage picks. It then lets the previous procedure paint its selection into that
 * buffer, and paints the theme border and drop-down button on top. Simple combo boxes get only a
 * frame around their edit field. m_bPainting marks the nested paint so that a WM_PRINTCLIENT it
 * triggers goes to the default procedure, and m_bHot follows the mouse for the hot state.
 */
#include "XTPSkinObjectComboBox.h"

#include "XTPSkinDC.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"

#include <uxtheme.h>
#include <vssym32.h>

IMPLEMENT_DYNCREATE(CXTPSkinObjectComboBox, CXTPSkinObjectFrame)

namespace {

// A frame nWidth pixels wide inside rc, painted with hBrush.
void FrameWithBrush(HDC hDC, const RECT& rc, int nWidth, HBRUSH hBrush)
{
    if (!hBrush)
        return;
    // Each strip is nWidth pixels thick inside rc, and the strips overlap at the corners.
    RECT rcTop = {rc.left, rc.top, rc.right, rc.top + nWidth};
    RECT rcBottom = {rc.left, rc.bottom - nWidth, rc.right, rc.bottom};
    RECT rcLeft = {rc.left, rc.top, rc.left + nWidth, rc.bottom};
    RECT rcRight = {rc.right - nWidth, rc.top, rc.right, rc.bottom};
    ::FillRect(hDC, &rcTop, hBrush);
    ::FillRect(hDC, &rcBottom, hBrush);
    ::FillRect(hDC, &rcLeft, hBrush);
    ::FillRect(hDC, &rcRight, hBrush);
}

} // namespace

CXTPSkinObjectComboBox::CXTPSkinObjectComboBox()
{
    m_strClassName = "COMBOBOX";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}

UINT CXTPSkinObjectComboBox::GetCtlColorMessage()
{
    // Disabled combo boxes, and those whose first child is a read-only edit, use static colours.
    if (!::IsWindowEnabled(m_hWnd))
        return WM_CTLCOLORSTATIC;
    HWND hWndEdit = ::GetWindow(m_hWnd, GW_CHILD);
    if (hWndEdit && (::GetWindowLongPtrA(hWndEdit, GWL_STYLE) & ES_READONLY))
        return WM_CTLCOLORSTATIC;
    return WM_CTLCOLOREDIT;
}

void CXTPSkinObjectComboBox::OnDraw(CDC* pDC)
{
    DrawComboBox(pDC);
}

void CXTPSkinObjectComboBox::DrawSimpleComboBox(CDC* pDC)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Only the edit field is framed. Its height is the selection field's item height (wParam -1)
    // plus a dialog frame above and below.
    rc.bottom = rc.top + static_cast<int>(::SendMessageA(m_hWnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) +
                2 * ::GetSystemMetrics(SM_CYDLGFRAME);
    CXTPSkinThemeClass* pClass = GetEngine()->GetThemeClass("EDIT");
    HBRUSH hBrush = GetBackgroundBrush(pDC);
    // Border-fill themes draw a one-pixel border in the theme colour and a ring of background.
    // Other themes draw two sunken 3D rings. Both end with a ring of background inside.
    if (pClass->GetThemeEnumValue(0, 0, TMT_BGTYPE, BT_IMAGEFILE) == BT_BORDERFILL) {
        COLORREF clrBorder = pClass->GetThemeColor(0, 0, TMT_BORDERCOLOR, (COLORREF)-1);
        XTPSkinDraw3dRect(*pDC, rc, clrBorder, clrBorder);
        ::InflateRect(&rc, -1, -1);
        FrameWithBrush(*pDC, rc, 1, hBrush);
    } else {
        XTPSkinDraw3dRect(*pDC, rc, pMetrics->m_clrEdgeShadow, pMetrics->m_clrEdgeHighLight);
        ::InflateRect(&rc, -1, -1);
        XTPSkinDraw3dRect(*pDC, rc, pMetrics->m_clrEdgeDkShadow, pMetrics->m_clrEdgeLight);
    }
    ::InflateRect(&rc, -1, -1);
    FrameWithBrush(*pDC, rc, 1, hBrush);
}

void CXTPSkinObjectComboBox::DrawComboBox(CDC* pDC)
{
    // Style values 0 and 1 (CBS_SIMPLE) take the simple path, while CBS_DROPDOWN and
    // CBS_DROPDOWNLIST are drawn here.
    if ((::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & 3) <= CBS_SIMPLE) {
        DrawSimpleComboBox(pDC);
        return;
    }
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Pressed requires both the left button to be down and the list to be dropped.
    const BOOL bPressed =
        ::GetKeyState(VK_LBUTTON) < 0 && ::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
    const BOOL bHot = m_bHot || ::GetCapture() == m_hWnd;
    const BOOL bEnabled = ::IsWindowEnabled(m_hWnd);
    const BOOL bLeftButton = (::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;

    CXTPSkinBufferDC dc(*pDC, rc);
    if (!dc.GetSafeHdc())
        return;
    HBRUSH hBrush = FillBackground(&dc, &rc, GetCtlColorMessage());

    // The control draws its selection (and its own frame) into the buffer.
    m_bPainting = TRUE;
    // m_bPainting brackets this call, so a WM_PRINTCLIENT sent back during it goes to the
    // procedure instead of starting another skin paint. The clip region the procedure may leave
    // behind is reset afterwards.
    CallPreviousProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    m_bPainting = FALSE;
    ::SelectClipRgn(dc, nullptr);

    CXTPSkinThemeClass* pClass = GetThemeClass();
    const int nState = !bEnabled ? CBXS_DISABLED : bPressed ? CBXS_PRESSED : bHot ? CBXS_HOT : CBXS_NORMAL;
    const int nBgType = pClass->GetThemeEnumValue(0, nState, TMT_BGTYPE, BT_IMAGEFILE);
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);

    // The button column, 3 pixels wider than a scroll bar, is refilled with the background. For
    // example, with rc from 0 to 120 and w of 17, the column starts at 100.
    RECT rcColumn = rc;
    if (bLeftButton)
        rcColumn.right = rc.left + w + 3;
    else
        rcColumn.left = rc.right - w - 3;
    if (hBrush)
        ::FillRect(dc, &rcColumn, hBrush);

    if (nBgType == BT_IMAGEFILE) {
        // The field, inset by 3, is clipped out so that the theme image paints only the 3-pixel
        // border and the button column.
        RECT rcField = {rc.left + 3, rc.top + 3, rc.right - w - 3, rc.bottom - 3};
        if (bLeftButton)
            ::OffsetRect(&rcField, w, 0);
        ::ExcludeClipRect(dc, rcField.left, rcField.top, rcField.right, rcField.bottom);
        pClass->DrawThemeBackground(dc, 0, nState, &rc);
        ::SelectClipRgn(dc, nullptr);
    } else if (nBgType == BT_BORDERFILL) {
        COLORREF clrBorder = pClass->GetThemeColor(0, nState, TMT_BORDERCOLOR, (COLORREF)-1);
        XTPSkinDraw3dRect(dc, rc, clrBorder, clrBorder);
        ::InflateRect(&rc, -1, -1);
        // A 2-pixel background frame inside the border stops at the button and paints over the
        // procedure's frame.
        RECT rcFrame = rc;
        if (bLeftButton)
            rcFrame.left = rc.left + w;
        else
            rcFrame.right = rc.right - w;
        FrameWithBrush(dc, rcFrame, 2, hBrush);
    }

    // The button is w wide, on the side set by WS_EX_LEFTSCROLLBAR. On a border-fill theme rc is
    // already inset, so an rc.right of 119 gives a button starting at 102.
    RECT rcButton = rc;
    if (bLeftButton)
        rcButton.right = rc.left + w;
    else
        rcButton.left = rc.right - w;
    pClass->DrawThemeBackground(dc, CP_DROPDOWNBUTTON, nState, &rcButton);
}

LRESULT CXTPSkinObjectComboBox::OnCreateComboBox()
{
    if (Default() == -1)
        return -1;
    InvalidateClient();
    // The frame comes from the theme only.
    LONG_PTR lStyle = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    // The border and edge styles are removed, and SWP_FRAMECHANGED makes the system recompute the
    // non-client area without them.
    if (lStyle & WS_BORDER)
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, lStyle & ~static_cast<LONG_PTR>(WS_BORDER));
    LONG_PTR lExStyle = ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE);
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, lExStyle & ~static_cast<LONG_PTR>(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

BOOL CXTPSkinObjectComboBox::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (nMsg) {
    case WM_CREATE:
        *pResult = OnCreateComboBox();
        return TRUE;
    case WM_PRINTCLIENT:
        // The nested paint of DrawComboBox is the control's own.
        if (!(lParam & PRF_CLIENT) || m_bPainting)
            *pResult = Default();
        else if (wParam) {
            CDC dc(reinterpret_cast<HDC>(wParam));
            DrawComboBox(&dc);
            *pResult = 1;
        }
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        *pResult = OnHotTrackClient(m_bHot, nMsg, lParam);
        return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CAPTURECHANGED:
    case WM_ENABLE:
    case WM_UPDATEUISTATE:
    case WM_LBUTTONUP:
    case BM_SETSTYLE:
        *pResult = DefaultAndInvalidate();
        return TRUE;
    default:
        // WM_ERASEBKGND and WM_PAINT reach the shared painting rules here, and WM_PAINT ends in
        // DrawComboBox by way of OnDraw.
        if (OnPaintingMessage(nMsg, wParam, lParam, pResult))
            return TRUE;
        return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
    }
}
