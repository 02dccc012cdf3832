/*
 * Skins scroll bar controls. OnDraw buffers the client area and either paints a size box (the
 * background, plus the theme's gripper for SBS_SIZEGRIP) or refreshes m_info from the control and
 * hands it to the schema's scroll bar drawing. OnWndMsg keeps m_info.hotPart current from mouse
 * moves and starts the schema's tracking on a press. Position and range messages reach the control
 * through DefWindowProc with their redraw flag cleared, and the skin paints once through DrawNow
 * instead.
 */
#include "XTPSkinObjectScrollBar.h"

#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeSchema.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

IMPLEMENT_DYNCREATE(CXTPSkinObjectScrollBar, CXTPSkinObjectFrame)

CXTPSkinObjectScrollBar::CXTPSkinObjectScrollBar()
{
    m_strClassName = "SCROLLBAR";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}

BOOL CXTPSkinObjectScrollBar::IsSizeBox() const
{
    return (GetWindowLongPtrA(m_hWnd, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

void CXTPSkinObjectScrollBar::DrawNow()
{
    // Hidden controls are not drawn.
    if (!::IsWindowVisible(m_hWnd))
        return;
    CClientDC dc(m_hWnd);
    if (dc.GetSafeHdc())
        OnDraw(&dc);
}

void CXTPSkinObjectScrollBar::UpdateControlInfo()
{
    m_info.shown = TRUE;
    m_info.vertical = (GetStyle() & SBS_VERT) != 0;
    m_info.bar = SB_CTL;
    // While the thumb is being dragged, m_info keeps the tracked state instead of being reread
    // from the control.
    if (!m_pScrollTracking || !m_pScrollTracking->thumbTracking)
        UpdateScrollBarInfo(&m_info);
}

void CXTPSkinObjectScrollBar::OnDraw(CDC* pDC)
{
    CXTPSkinThemeSchema* pSchema = m_pEngine ? m_pEngine->GetSchema() : nullptr;
    if (!pSchema)
        return;
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    CXTPSkinBufferDC buffer(*pDC, rcClient);
    // Without a buffer, drawing goes straight to the given DC.
    CDC* pDrawDC = buffer.GetSafeHdc() ? static_cast<CDC*>(&buffer) : pDC;
    DWORD dwStyle = GetStyle();
    if (IsSizeBox()) {
        FillBackground(pDrawDC, &rcClient, WM_CTLCOLORSTATIC);
        if (dwStyle & SBS_SIZEGRIP)
            GetThemeClass()->DrawThemeBackground(*pDrawDC, SBP_SIZEBOX, 1, &rcClient);
        return;
    }
    UpdateControlInfo();
    pSchema->DrawScrollBar(*pDrawDC, this, &m_info);
}

BOOL CXTPSkinObjectScrollBar::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (nMsg) {
    case WM_CREATE:
        *pResult = OnCreateControl();
        return TRUE;
    case WM_PAINT:
        *pResult = OnPaintMessage();
        return TRUE;
    case WM_PRINTCLIENT:
        if (HDC hDC = reinterpret_cast<HDC>(wParam)) {
            CDC dc(hDC);
            OnDraw(&dc);
        }
        *pResult = 1;
        return TRUE;
    case WM_ENABLE:
        *pResult = Default();
        InvalidateClient();
        return TRUE;
    case WM_SETFOCUS:
        // No focus caret on the thumb.
        *pResult = 0;
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE: {
        *pResult = 0;
        if (IsSizeBox())
            return TRUE;
        // For WM_MOUSELEAVE the test point is (-1,-1), which clears the hot part.
        int nHit = HitTestScrollBar(&m_info, nMsg == WM_MOUSELEAVE ? POINT{-1, -1} : pt);
        if (nHit != m_info.hotPart) {
            m_info.hotPart = nHit;
            InvalidateClient();
            // Leave tracking is requested only when a part becomes hot, so the hot look can be
            // cleared when the pointer leaves.
            if (nHit) {
                TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
                _TrackMouseEvent(&tme);
            }
        }
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (IsSizeBox())
            return FALSE;
        UpdateControlInfo();
        // Shift held at the press is passed to the tracking.
        StartScrollTracking(pt, &m_info, GetKeyState(VK_SHIFT) < 0);
        *pResult = 0;
        return TRUE;
    case SBM_SETPOS:
        // The control does not redraw itself; the skin does, once.
        *pResult = DefWindowProc(SBM_SETPOS, wParam, 0);
        if (lParam)
            DrawNow();
        return TRUE;
    case SBM_SETRANGEREDRAW:
        *pResult = DefWindowProc(SBM_SETRANGE, wParam, lParam);
        DrawNow();
        return TRUE;
    case SBM_SETSCROLLINFO:
        *pResult = DefWindowProc(SBM_SETSCROLLINFO, 0, lParam);
        if (wParam)
            DrawNow();
        return TRUE;
    case SBM_GETSCROLLINFO: {
        *pResult = Default();
        auto* pSI = reinterpret_cast<SCROLLINFO*>(lParam);
        int nPos = 0;
        // When the skin's own tracking has a position, it replaces the nTrackPos the control
        // reported.
        if (pSI && (pSI->fMask & SIF_TRACKPOS) && GetScrollTrackPos(SB_CTL, nPos))
            pSI->nTrackPos = nPos;
        return TRUE;
    }
    default:
        return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
    }
}
