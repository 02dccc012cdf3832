/*
 * Skins up-down controls: the theme paints the two arrow buttons, while the control's own
 * procedure still handles clicks, capture and repeating. Mouse moves keep m_nHotButton, and
 * button-down and button-up keep m_nPressedButton, each found through HitTest. OnDraw asks
 * GetButtonState for each half, so both fields must be current before a repaint.
 */
#include "XTPSkinObjectSpin.h"

#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeClass.h"

#include <commctrl.h>
#include <vssym32.h>
#include <windowsx.h>

IMPLEMENT_DYNCREATE(CXTPSkinObjectSpin, CXTPSkinObjectFrame)

CXTPSkinObjectSpin::CXTPSkinObjectSpin()
{
    m_strClassName = "SPIN";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}

// Splits the client area at right/2 or bottom/2, since client rectangles start at 0. With a bottom
// of 20, y 9 hits the upper, incrementing button, y 11 the lower, decrementing one, and y 10 on
// the line hits neither.
int CXTPSkinObjectSpin::HitTest(POINT pt) const
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (!::PtInRect(&rc, pt))
        return SPIN_NONE;
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & UDS_HORZ) {
        if (pt.x < rc.right / 2)
            return SPIN_DECREMENT;
        return pt.x > rc.right / 2 ? SPIN_INCREMENT : SPIN_NONE;
    }
    if (pt.y > rc.bottom / 2)
        return SPIN_DECREMENT;
    return pt.y < rc.bottom / 2 ? SPIN_INCREMENT : SPIN_NONE;
}

void CXTPSkinObjectSpin::OnMouseMove(POINT pt)
{
    XTPSkinSetHotItem(m_hWnd, m_nHotButton, HitTest(pt), SPIN_NONE);
}

BOOL CXTPSkinObjectSpin::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OnPaintingMessage(nMsg, wParam, lParam, pResult))
        return TRUE;
    switch (nMsg) {
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *pResult = 0;
        return TRUE;
    case WM_MOUSELEAVE:
        // (-1, -1) is outside the client rectangle, so the hot button becomes SPIN_NONE.
        OnMouseMove({-1, -1});
        *pResult = 0;
        return TRUE;
    case WM_LBUTTONDOWN: {
        // The control captures the mouse and starts its own repeat first.
        Default();
        int nButton = HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (nButton != SPIN_NONE) {
            m_nPressedButton = nButton;
            InvalidateClient();
        }
        *pResult = 0;
        return TRUE;
    }
    case WM_LBUTTONUP:
        if (m_nPressedButton != SPIN_NONE) {
            m_nPressedButton = SPIN_NONE;
            InvalidateClient();
        }
        *pResult = Default();
        return TRUE;
    default:
        break;
    }
    return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
}

int CXTPSkinObjectSpin::GetButtonState(int nButton) const
{
    int nRange[2] = {};
    ::SendMessageA(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nRange[0]),
                   reinterpret_cast<LPARAM>(&nRange[1]));
    // An empty range, with both limits equal, or a disabled window greys out both buttons alike.
    if (nRange[0] == nRange[1] || !::IsWindowEnabled(m_hWnd))
        return UPS_DISABLED;
    int nOther = nButton == SPIN_INCREMENT ? SPIN_DECREMENT : SPIN_INCREMENT;
    // A pressed button looks pressed only while the mouse is still over it, and hot once dragged
    // off. A hot button whose twin is the pressed one stays normal, so sliding from one arrow to
    // the other lights neither.
    if (m_nPressedButton == nButton)
        return m_nHotButton == nButton ? UPS_PRESSED : UPS_HOT;
    if (m_nHotButton == nButton)
        return m_nPressedButton == nOther ? UPS_NORMAL : UPS_HOT;
    return UPS_NORMAL;
}

void CXTPSkinObjectSpin::OnDraw(CDC* pDC)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    CXTPSkinBufferDC dc(*pDC, rcClient);
    if (!dc.GetSafeHdc())
        return;
    XTPSkinFillSolidRect(dc, rcClient, GetColor(COLOR_BTNFACE));

    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    RECT rc = rcClient;
    HWND hWndBuddy = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, UDM_GETBUDDY, 0, 0));
    if (hWndBuddy && (::GetWindowLongPtrA(hWndBuddy, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) &&
        (dwStyle & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) {
        // The border of the buddy, continued around the buttons.
        CXTPSkinThemeClass* pEdit = m_pEngine ? m_pEngine->GetThemeClass("EDIT") : nullptr;
        // If the EDIT class gives no colour, read as -1, the button shadow colour is used.
        COLORREF clrBorder = pEdit ? pEdit->GetThemeColor(0, 0, TMT_BORDERCOLOR) : (COLORREF)-1;
        if (clrBorder == (COLORREF)-1)
            clrBorder = GetColor(COLOR_BTNSHADOW);
        for (const RECT& rcEdge : {RECT{rcClient.left, rcClient.top, rcClient.right, rcClient.top + 1},
                                   RECT{rcClient.left, rcClient.bottom - 1, rcClient.right, rcClient.bottom},
                                   RECT{rcClient.left, rcClient.top, rcClient.left + 1, rcClient.bottom},
                                   RECT{rcClient.right - 1, rcClient.top, rcClient.right, rcClient.bottom}})
            XTPSkinFillSolidRect(dc, rcEdge, clrBorder);
        // For UDS_ALIGNLEFT the buttons give up their top, right and bottom pixel and the left
        // column is filled with the window colour; otherwise they give up top, left and bottom and
        // the right column is filled.
        int xColumn;
        if (dwStyle & UDS_ALIGNLEFT) {
            rc.top++;
            rc.right--;
            rc.bottom--;
            xColumn = rcClient.left;
        } else {
            rc.left++;
            rc.top++;
            rc.bottom--;
            xColumn = rcClient.right - 1;
        }
        RECT rcSide = {xColumn, rcClient.top + 1, xColumn + 1, rcClient.bottom - 1};
        XTPSkinFillSolidRect(dc, rcSide, GetColor(COLOR_WINDOW));
    }

    CXTPSkinThemeClass* pClass = GetThemeClass();
    if (!pClass)
        return;
    // Each half mirrors the other about the centre, so both have the same size. With left 1 and
    // right 21, nMid is 11 and the halves are 1..11 and 11..21. With left 0 and right 21 they are
    // 0..10 and 11..21, and column 10 keeps the face colour.
    if (dwStyle & UDS_HORZ) {
        int nMid = (rc.left + rc.right) / 2;
        RECT rcLeft = {rc.left, rc.top, nMid, rc.bottom};
        RECT rcRight = {rc.left + rc.right - nMid, rc.top, rc.right, rc.bottom};
        pClass->DrawThemeBackground(dc, SPNP_DOWNHORZ, GetButtonState(SPIN_DECREMENT), &rcLeft);
        pClass->DrawThemeBackground(dc, SPNP_UPHORZ, GetButtonState(SPIN_INCREMENT), &rcRight);
    } else {
        int nMid = (rc.top + rc.bottom) / 2;
        RECT rcUpper = {rc.left, rc.top, rc.right, nMid};
        RECT rcLower = {rc.left, rc.top + rc.bottom - nMid, rc.right, rc.bottom};
        pClass->DrawThemeBackground(dc, SPNP_UP, GetButtonState(SPIN_INCREMENT), &rcUpper);
        pClass->DrawThemeBackground(dc, SPNP_DOWN, GetButtonState(SPIN_DECREMENT), &rcLower);
    }
}
