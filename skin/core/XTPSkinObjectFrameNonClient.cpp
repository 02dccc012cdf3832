// The frame skin and the mouse in the non-client area: the caption buttons
// (built from the window's styles, drawn by state, hot and pressed), hit
// testing of buttons, scroll bars and size grip, hover tracking and the hand
// over of scroll bar presses to the scroll bar tracking.
#include "XTPSkinObjectFrame.h"

#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"

#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

namespace {

// Period of the hover timer, which keeps polling while a caption button or a scroll bar element is
// hot, so that the hot look is dropped even when no non-client mouse message arrives.
const UINT XTP_HOVER_PERIOD_MS = 50;

BOOL HasCaption(DWORD dwStyle)
{
    // WS_CAPTION is two style bits (WS_BORDER and WS_DLGFRAME), and both must be set: a window
    // with only a border or only a dialog frame counts as having no caption.
    return (dwStyle & WS_CAPTION) == WS_CAPTION;
}

} // namespace

void CXTPSkinCaptionButton::Draw(HDC hDC, BOOL bActive)
{
    CXTPSkinEngine* pEngine = m_pFrame->GetEngine();
    if (!pEngine)
        return;
    CXTPSkinCaptionButton* pHot = m_pFrame->GetHotButton();
    CXTPSkinCaptionButton* pPressed = m_pFrame->GetPressedButton();
    // A button is drawn hot only while no other button is held, so dragging a pressed button
    // across its neighbours does not light them.
    BOOL bHot = pHot == this && (!pPressed || pPressed == this);
    BOOL bPushed = bHot && pPressed == this;
    // States: 1 normal, 2 hot, 3 pushed, 4 disabled; inactive windows add 4, so a pushed button in
    // an inactive frame draws state 7.
    int nState = !m_bEnabled ? 4 : bPushed ? 3 : bHot ? 2 : 1;
    if (!bActive)
        nState += 4;
    pEngine->GetThemeClass("WINDOW")->DrawThemeBackground(hDC, m_nPart, nState, &m_rcButton);
}

void CXTPSkinObjectFrame::UpdateCaptionButtons()
{
    DWORD dwStyle = GetStyle(), dwExStyle = GetExStyle();
    BOOL bTool = (dwExStyle & WS_EX_TOOLWINDOW) != 0;
    BOOL bSysMenu = (dwStyle & WS_SYSMENU) != 0;
    BOOL bCloseEnabled = TRUE;
    // The system menu is read only for captioned, non-tool windows that have one; for any other
    // window the close state stays TRUE, so it does not trigger rebuilds.
    if (!bTool && bSysMenu && HasCaption(dwStyle)) {
        UINT nState = GetMenuState(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
        bCloseEnabled = !(nState & (MF_GRAYED | MF_DISABLED));
    }
    // The close command's state counts too: disabling it in the system menu
    // redraws the frame, and the button must follow.
    if (dwStyle == m_dwStyle && dwExStyle == m_dwExStyle && bCloseEnabled == m_bCloseEnabled)
        return;
    // Clearing destroys the old buttons, so the hot and pressed pointers are reset with them.
    m_arrButtons.clear();
    m_pButtonHot = m_pButtonPressed = nullptr;
    m_dwStyle = dwStyle;
    m_dwExStyle = dwExStyle;
    m_bCloseEnabled = bCloseEnabled;
    if (!HasCaption(dwStyle))
        return;

    // Every button list starts with close: the min/max and help buttons all require WS_SYSMENU
    // too, so a window without a system menu gets no buttons at all.
    BOOL bMinMax = !bTool && bSysMenu && (dwStyle & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    BOOL bMinimized = (dwStyle & WS_MINIMIZE) != 0;
    // Each box's own style only enables its button: with WS_MINIMIZEBOX alone, a maximize button
    // is still added, but disabled.
    BOOL bMaximizeBox = (dwStyle & WS_MAXIMIZEBOX) != 0, bMinimizeBox = (dwStyle & WS_MINIMIZEBOX) != 0;
    auto Add = [&](int nHitCode, int nPart, UINT nCommand, BOOL bEnabled) {
        m_arrButtons.push_back(std::make_unique<CXTPSkinCaptionButton>(this, nHitCode, nPart, nCommand, bEnabled));
    };
    if (bSysMenu)
        Add(HTCLOSE, bTool ? WP_SMALLCLOSEBUTTON : WP_CLOSEBUTTON, SC_CLOSE, bCloseEnabled);
    // A maximized window shows restore in the maximize slot, and a minimized one shows restore in
    // the minimize slot.
    if (bMinMax && !(dwStyle & WS_MAXIMIZE))
        Add(HTMAXBUTTON, WP_MAXBUTTON, SC_MAXIMIZE, bMaximizeBox);
    if (bMinMax && (dwStyle & WS_MAXIMIZE) && !bMinimized)
        Add(HTMAXBUTTON, WP_RESTOREBUTTON, SC_RESTORE, bMaximizeBox);
    if (bMinMax && !bMinimized)
        Add(HTMINBUTTON, WP_MINBUTTON, SC_MINIMIZE, bMinimizeBox);
    if (bMinMax && bMinimized)
        Add(HTMINBUTTON, WP_RESTOREBUTTON, SC_RESTORE, bMinimizeBox);
    if ((dwExStyle & WS_EX_CONTEXTHELP) && !bTool && bSysMenu)
        Add(HTHELP, WP_HELPBUTTON, SC_CONTEXTHELP, TRUE);
}

POINT CXTPSkinObjectFrame::ScreenToWindow(POINT ptScreen) const
{
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
    POINT pt;
    // For a right-to-left window, x is measured from the right edge: with the window spanning 100
    // to 500, screen x 480 becomes 20.
    pt.x = (dwExStyle & WS_EX_LAYOUTRTL) ? rc.right - ptScreen.x : ptScreen.x - rc.left;
    pt.y = ptScreen.y - rc.top;
    return pt;
}

CXTPSkinCaptionButton* CXTPSkinObjectFrame::HitTestCaptionButton(POINT pt)
{
    DWORD dwStyle = GetStyle();
    // Child windows other than MDI children never hit a button.
    if ((dwStyle & WS_CHILD) && !(GetExStyle() & WS_EX_MDICHILD))
        return nullptr;
    // A maximized window's buttons reach the screen's edge.
    BOOL bMaximized = (dwStyle & WS_MAXIMIZE) && !(dwStyle & WS_CHILD);
    for (size_t i = 0; i < m_arrButtons.size(); i++) {
        CXTPSkinCaptionButton* pButton = m_arrButtons[i].get();
        RECT rc = pButton->m_rcButton;
        if (bMaximized) {
            rc.top -= 2;
            // Index 0 is always the close button, the rightmost, so only it is widened toward the
            // screen's right edge.
            if (i == 0)
                rc.right += 2;
        }
        // Disabled buttons are never hit, so a press on them is left to the caller's other
        // handling.
        if (pButton->m_bEnabled && PtInRect(&rc, pt))
            return pButton;
    }
    return nullptr;
}

int CXTPSkinObjectFrame::HitTestFrame(POINT pt)
{
    DWORD dwStyle = GetStyle();
    const CXTPSkinScrollBarInfo& sbHorz = m_spi[0];
    const CXTPSkinScrollBarInfo& sbVert = m_spi[1];
    // Order of tests: vertical bar, horizontal bar, the box between them, then caption buttons;
    // the first match wins.
    if (sbVert.shown && (dwStyle & WS_VSCROLL) && PtInRect(&sbVert.barRect, pt))
        return HTVSCROLL;
    if (sbHorz.shown && (dwStyle & WS_HSCROLL) && PtInRect(&sbHorz.barRect, pt))
        return HTHSCROLL;
    if (sbVert.shown && sbHorz.shown && IsSizeGripVisible()) {
        // The box spans from the horizontal bar's right end to the vertical bar's right edge, and
        // from the vertical bar's bottom end to the horizontal bar's bottom edge.
        RECT rcBox = {sbHorz.barRect.right, sbVert.barRect.bottom, sbVert.barRect.right, sbHorz.barRect.bottom};
        if (PtInRect(&rcBox, pt))
            return (GetExStyle() & WS_EX_LAYOUTRTL) ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
    }
    if (CXTPSkinCaptionButton* pButton = HitTestCaptionButton(pt))
        return pButton->m_nHitCode;
    return 0;
}

LRESULT CXTPSkinObjectFrame::OnNcHitTest(POINT ptScreen)
{
    // The system's answer is computed first; the skin's own areas override it.
    LRESULT nHit = Default();
    POINT pt = ScreenToWindow(ptScreen);
    if (int nFrameHit = HitTestFrame(pt))
        return nFrameHit;
    switch (nHit) {
    case HTNOWHERE: {
        // The system knows its own caption height only: the rows a taller
        // themed caption adds below it are caption too.
        RECT rcWindow;
        ::GetWindowRect(m_hWnd, &rcWindow);
        const RECT& b = m_rcBorders;
        // The band between the window's top and the top border inset, inside the side borders.
        if (HasCaption(GetStyle()) && pt.y >= 0 && pt.y < b.top && pt.x >= b.left &&
            pt.x < rcWindow.right - rcWindow.left - b.right)
            return HTCAPTION;
        return nHit;
    }
    case HTHSCROLL:
    case HTVSCROLL:
        // The system's bars are not where the skin draws them.
        return IsFlatScrollBars() ? nHit : HTCLIENT;
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
    case HTHELP:
        // Where the system has a button but the skin has none.
        return HTCAPTION;
    default:
        return nHit;
    }
}

BOOL CXTPSkinObjectFrame::OnNcMouseMove(POINT pt)
{
    BOOL bHandled = FALSE;
    CXTPSkinCaptionButton* pButton = HitTestCaptionButton(pt);
    if (pButton != m_pButtonHot) {
        // The timer is stopped only when the hot button is lost; the scroll bar loop below may
        // start it again.
        if (m_pButtonHot && !pButton)
            KillTimer(m_hWnd, XTP_SKIN_HOVER_TIMER);
        m_pButtonHot = pButton;
        RedrawFrame();
    }
    if (m_pButtonHot) {
        SetTimer(m_hWnd, XTP_SKIN_HOVER_TIMER, XTP_HOVER_PERIOD_MS, nullptr);
        bHandled = TRUE;
    }
    // During a scroll drag the bars' hot parts are left as they are, and the move counts as
    // consumed.
    if (m_pScrollTracking)
        return TRUE;
    for (CXTPSkinScrollBarInfo& sbi : m_spi) {
        int nHit = HitTestScrollBar(&sbi, pt);
        // Only shown bars change their hot part; (-1, -1) hits nothing, which clears every hot
        // state.
        if (nHit != sbi.hotPart && sbi.shown) {
            if (sbi.hotPart && !nHit && !bHandled)
                KillTimer(m_hWnd, XTP_SKIN_HOVER_TIMER);
            sbi.hotPart = nHit;
            RedrawScrollBar(&sbi);
        }
        if (nHit) {
            SetTimer(m_hWnd, XTP_SKIN_HOVER_TIMER, XTP_HOVER_PERIOD_MS, nullptr);
            bHandled = TRUE;
        }
    }
    return bHandled;
}

void CXTPSkinObjectFrame::OnHoverTimer()
{
    // While any window holds the capture, a tracking loop owns the mouse, so hot state is left
    // alone.
    if (GetCapture())
        return;
    POINT ptCursor;
    GetCursorPos(&ptCursor);
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    int nHit = HitTestFrame(ScreenToWindow(ptCursor));
    // The size box counts as nothing hot, since the frame draws no hot look for it.
    if (nHit == 0 || nHit == HTCLIENT || nHit == HTBOTTOMLEFT || nHit == HTBOTTOMRIGHT ||
        !PtInRect(&rcWindow, ptCursor)) {
        // The same path as a mouse leave: every hot button and bar part cleared and redrawn.
        OnNcMouseMove(POINT{-1, -1});
        KillTimer(m_hWnd, XTP_SKIN_HOVER_TIMER);
    }
}

LRESULT CXTPSkinObjectFrame::OnNcLButtonDown(WPARAM nHitTest, POINT ptScreen)
{
    POINT pt = ScreenToWindow(ptScreen);
    // The button under the press (the hot one, unless the mouse left it
    // since without a move reported).
    CXTPSkinCaptionButton* pButton = HitTestCaptionButton(pt);
    if (pButton) {
        TrackCaptionButton(pButton);
        return 0;
    }
    for (CXTPSkinScrollBarInfo* pSBInfo : {&m_spi[0], &m_spi[1]}) {
        if (HitTestScrollBar(pSBInfo, pt)) {
            // Holding Shift while pressing makes the thumb jump to the point.
            StartScrollTracking(pt, pSBInfo, GetKeyState(VK_SHIFT) < 0);
            return 0;
        }
    }
    switch (nHitTest) {
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
    case HTHELP:
        // System button codes where the skin has no button are swallowed, so the system cannot
        // draw or run its own button.
        return 0;
    default:
        return Default();
    }
}

BOOL CXTPSkinObjectFrame::GetCaptureMessage(HWND hWnd, MSG* pMsg)
{
    if (GetCapture() != hWnd)
        return FALSE;
    BOOL bGot = GetMessageA(pMsg, nullptr, 0, 0);
    // GetMessage returns 0 on WM_QUIT, which is posted again with its exit code; -1, an error,
    // also ends the loop, but without reposting.
    if (bGot == 0)
        PostQuitMessage(static_cast<int>(pMsg->wParam));
    return bGot > 0;
}

void CXTPSkinObjectFrame::TrackCaptionButton(CXTPSkinCaptionButton* pButton)
{
    // Buttons may be rebuilt while messages are dispatched below: the
    // pressed one is known by its hit code and command from here on.
    const int nHitCode = pButton->m_nHitCode;
    const UINT nCommand = pButton->m_nCommand;
    HWND hWnd = m_hWnd;
    SetCapture(hWnd);
    m_pButtonHot = m_pButtonPressed = pButton;
    RedrawFrame();

    auto ButtonAt = [&](LPARAM lParam) -> CXTPSkinCaptionButton* {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Mouse messages carry client coordinates; they become screen and then window coordinates
        // for the hit test.
        MapWindowPoints(hWnd, nullptr, &pt, 1);
        CXTPSkinCaptionButton* pOver = HitTestCaptionButton(ScreenToWindow(pt));
        // Only a button with the pressed button's hit code counts, so a release over a different
        // button does nothing.
        return pOver && pOver->m_nHitCode == nHitCode ? pOver : nullptr;
    };
    BOOL bClicked = FALSE;
    MSG msg;
    while (GetCaptureMessage(hWnd, &msg)) {
        if (msg.hwnd == hWnd && msg.message == WM_LBUTTONUP) {
            m_pButtonPressed = ButtonAt(msg.lParam);
            bClicked = m_pButtonPressed != nullptr;
            break;
        }
        // A non-client leave would clear the hot state in the middle of the press.
        if (msg.message == WM_NCMOUSELEAVE)
            continue;
        if (msg.hwnd == hWnd && msg.message == WM_MOUSEMOVE) {
            CXTPSkinCaptionButton* pOver = ButtonAt(msg.lParam);
            // Moving off clears only the pressed pointer, so the button falls back to its hot look
            // until the mouse returns.
            if (pOver != m_pButtonPressed) {
                m_pButtonPressed = pOver;
                if (pOver)
                    m_pButtonHot = pOver;
                RedrawFrame();
            }
            continue;
        }
        // All other messages are dispatched, so painting, timers and other windows keep running
        // during the press.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    m_pButtonHot = m_pButtonPressed = nullptr;
    if (GetCapture() == hWnd)
        ReleaseCapture();
    // The window may be destroyed while messages are dispatched, so nothing more touches it then.
    if (!::IsWindow(hWnd))
        return;
    RedrawFrame();
    // The command is sent only after the capture is released and the frame is redrawn in its
    // normal state.
    if (bClicked)
        ::SendMessageA(hWnd, WM_SYSCOMMAND, nCommand, 0);
}

LRESULT CXTPSkinObjectFrame::OnNcRButtonUp(POINT ptScreen)
{
    POINT pt = ScreenToWindow(ptScreen);
    if (!HitTestScrollBar(&m_spi[0], pt) && !HitTestScrollBar(&m_spi[1], pt))
        return Default();
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    // The non-client size is recalculated with the guard counter raised, before the system's
    // scroll bar context menu is requested at the click's screen point.
    m_nRecalcGuard++;
    ::SendMessageA(m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
    m_nRecalcGuard--;
    ::SendMessageA(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(ptScreen.x, ptScreen.y));
    // After the menu, the system's frame state is recomputed, with its own bars kept from being
    // drawn.
    ResetSystemFrame();
    return 0;
}
