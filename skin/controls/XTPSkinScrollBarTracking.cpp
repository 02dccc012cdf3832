// The scroll bar machinery of the frame skin, shared by the non-client bars
// of every window and by the scroll bar control skin: geometry from the
// scroll information, hit testing, redrawing one bar off screen, and the
// modal mouse operation on a bar (arrow and page repeat, thumb drag).
#include "XTPSkinObjectFrame.h"

#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeMetrics.h"
#include "XTPSkinThemeSchema.h"

#include <algorithm>

namespace {

// Bounds within the thumb follows the pointer; outside them it goes back.
RECT ThumbToleranceRect(const CXTPSkinScrollBarInfo& sbi)
{
    int t = sbi.crossEnd - sbi.crossStart;
    int m = GetSystemMetrics(sbi.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    // The tolerance reaches 8 bar thicknesses beyond each side across the bar, and two thumb
    // lengths past each end along it. For a vertical bar 17 wide running from y 0 to 300, with
    // SM_CYVTHUMB 17, it spans crossStart - 136 to crossEnd + 136 and y -34 to 334.
    int nCrossFrom = sbi.crossStart - 8 * t, nCrossTo = sbi.crossEnd + 8 * t;
    int nAlongFrom = sbi.start - 2 * m, nAlongTo = sbi.end + 2 * m;
    return sbi.vertical ? RECT{nCrossFrom, nAlongFrom, nCrossTo, nAlongTo}
                        : RECT{nAlongFrom, nCrossFrom, nAlongTo, nCrossTo};
}

BOOL IsMouseMessage(UINT nMsg)
{
    // WM_MOUSEFIRST through WM_MBUTTONDBLCLK covers moves and left, right and middle button
    // messages, but not wheel or X-button messages.
    return nMsg >= WM_MOUSEFIRST && nMsg <= WM_MBUTTONDBLCLK;
}

} // namespace

RECT CXTPSkinObjectFrame::GetScrollBarRect(int nBar)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // A scroll bar control fills its client area, so its rectangle is in client coordinates; the
    // other bars are placed in window coordinates around the client area.
    if (nBar == SB_CTL)
        return rcClient;
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    // Maps the window rectangle into client coordinates, so subtracting its top-left turns client
    // edges into window-relative offsets. A client top of 0 with the window top mapped to -30
    // gives a bar top of 30.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rcWindow), 2);
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    int cxVScroll = pMetrics ? pMetrics->m_cxVScroll : GetSystemMetrics(SM_CXVSCROLL);
    int cyHScroll = pMetrics ? pMetrics->m_cyHScroll : GetSystemMetrics(SM_CYHSCROLL);
    RECT rc;
    if (nBar == SB_VERT) {
        rc.top = rcClient.top - rcWindow.top;
        rc.bottom = rcClient.bottom - rcWindow.top;
        // The vertical bar sits right of the client area, or left of it with WS_EX_LEFTSCROLLBAR.
        // The horizontal bar sits just below the client area and spans its width.
        rc.left = (GetExStyle() & WS_EX_LEFTSCROLLBAR) ? rcClient.left - cxVScroll - rcWindow.left
                                                       : rcClient.right - rcWindow.left;
        rc.right = rc.left + cxVScroll;
    } else {
        rc.left = rcClient.left - rcWindow.left;
        rc.right = rcClient.right - rcWindow.left;
        rc.top = rcClient.bottom - rcWindow.top;
        rc.bottom = rc.top + cyHScroll;
    }
    return rc;
}

void CXTPSkinObjectFrame::UpdateScrollBarInfo(CXTPSkinScrollBarInfo* pSBInfo)
{
    RECT rc = GetScrollBarRect(pSBInfo->bar);
    SCROLLINFO si = {};
    si.cbSize = sizeof(SCROLLINFO);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Only range, page and position are read; the whole layout is rebuilt from them.
    GetScrollInfo(m_hWnd, pSBInfo->bar, &si);
    CalcScrollBarLayout(rc, pSBInfo, &si);
}

void CXTPSkinObjectFrame::CalcScrollBarLayout(RECT rc, CXTPSkinScrollBarInfo* pSBInfo, const SCROLLINFO* pSI)
{
    CXTPSkinScrollBarInfo& sbi = *pSBInfo;
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    sbi.barRect = rc;
    int nArrow;
    if (sbi.vertical) {
        sbi.start = rc.top;
        sbi.end = rc.bottom;
        sbi.crossStart = rc.left;
        sbi.crossEnd = rc.right;
        nArrow = pMetrics ? pMetrics->m_cyVScroll : GetSystemMetrics(SM_CYVSCROLL);
    } else {
        sbi.start = rc.left;
        sbi.end = rc.right;
        sbi.crossStart = rc.top;
        sbi.crossEnd = rc.bottom;
        nArrow = pMetrics ? pMetrics->m_cxHScroll : GetSystemMetrics(SM_CXHSCROLL);
    }
    sbi.thumbSize = nArrow;
    sbi.minPos = pSI->nMin;
    sbi.maxPos = pSI->nMax;
    sbi.page = static_cast<int>(pSI->nPage);
    sbi.pos = pSI->nPos;
    // Positions are counted inclusively: 0..99 gives 100.
    int nRange = sbi.maxPos - sbi.minPos + 1;

    // Arrows shrink when the bar is shorter than two of them.
    int a = std::min(nArrow, (sbi.end - sbi.start) / 2);
    sbi.upArrowEnd = sbi.start + a;
    sbi.downArrowStart = sbi.end - a;
    // The thumb takes the page's share of the space between the arrows, but at least half an
    // arrow. With arrows ending at 17 and starting at 283 (266 pixels), page 10 of range 100 gives
    // MulDiv(266, 10, 100) = 27. With no page it stays one arrow long.
    if (sbi.page != 0 && nRange != 0)
        sbi.thumbSize = std::max(MulDiv(sbi.downArrowStart - sbi.upArrowEnd, sbi.page, nRange), nArrow / 2);
    sbi.trackStart = sbi.start + a;
    // What is left for the thumb's top to travel: 300 - 17 - 17 - 27 = 239 in the example.
    sbi.trackLength = sbi.end - sbi.trackStart - a - sbi.thumbSize;

    int p = sbi.page != 0 ? sbi.page : 1;
    // When the page covers the whole range, the thumb sits one pixel before the track. Otherwise
    // the position maps onto the travel: pos 45 of 0..99 with page 10 gives MulDiv(45, 239, 90) +
    // 17 = 137.
    if (nRange == p)
        sbi.thumbTop = sbi.trackStart - 1;
    else
        sbi.thumbTop = MulDiv(sbi.pos - sbi.minPos, sbi.trackLength, nRange - p) + sbi.trackStart;
    sbi.thumbBottom = sbi.thumbTop + sbi.thumbSize;
}

int CXTPSkinObjectFrame::HitTestScrollBar(const CXTPSkinScrollBarInfo* pSBInfo, POINT pt) const
{
    if (!pSBInfo->shown || !PtInRect(&pSBInfo->barRect, pt))
        return XTP_HTSCROLLNONE;
    int c = pSBInfo->vertical ? pt.y : pt.x;
    // Arrows are tested first, so they win where they overlap the thumb on a short bar; pixels
    // between the arrows are split by the thumb's current top and bottom.
    if (c < pSBInfo->upArrowEnd)
        return XTP_HTSCROLLUP;
    if (c >= pSBInfo->downArrowStart)
        return XTP_HTSCROLLDOWN;
    if (c < pSBInfo->thumbTop)
        return XTP_HTSCROLLUPPAGE;
    if (c < pSBInfo->thumbBottom)
        return XTP_HTSCROLLTHUMB;
    return XTP_HTSCROLLDOWNPAGE;
}

void CXTPSkinObjectFrame::RedrawScrollBar(CXTPSkinScrollBarInfo* pSBInfo)
{
    // Hidden bars, destroyed windows, and a missing engine or schema draw nothing.
    if (!pSBInfo || !pSBInfo->shown || !::IsWindow(m_hWnd) || !m_pEngine)
        return;
    CXTPSkinThemeSchema* pSchema = m_pEngine->GetSchema();
    if (!pSchema)
        return;
    BOOL bControl = pSBInfo->bar == SB_CTL;
    // Non-client bars need the window DC, because their rectangles are window-relative.
    HDC hDC = bControl ? ::GetDC(m_hWnd) : ::GetWindowDC(m_hWnd);
    if (!hDC)
        return;
    {
        // The inner scope ends the buffer's life before the DC is released.
        RECT rc = GetScrollBarRect(pSBInfo->bar);
        CXTPSkinRectBufferDC buffer(hDC, rc);
        // During a drag the picture keeps the dragged thumb.
        if (!m_pScrollTracking || !m_pScrollTracking->thumbTracking)
            UpdateScrollBarInfo(pSBInfo);
        pSchema->DrawScrollBar(buffer.GetSafeHdc(), this, pSBInfo);
    }
    ::ReleaseDC(m_hWnd, hDC);
}

void CXTPSkinObjectFrame::RedrawScrollBar(int nBar)
{
    // Looks up the stored information of that bar; the overload above ignores a null result.
    RedrawScrollBar(GetScrollBarInfo(nBar));
}

BOOL CXTPSkinObjectFrame::GetScrollTrackPos(int nBar, int& nPos) const
{
    // Only a thumb drag has a position of its own; a pressed arrow or track
    // leaves the system's answer, the current position.
    if (!m_pScrollTracking || !m_pScrollTracking->thumbTracking || m_pScrollTracking->bar != nBar)
        return FALSE;
    nPos = m_pScrollTracking->curPos;
    return TRUE;
}

POINT CXTPSkinObjectFrame::TrackingPoint(POINT ptScreen) const
{
    // Points of a non-client operation are made window-relative and those of a control
    // client-relative, matching barRect.
    if (m_pScrollTracking && m_pScrollTracking->nonClient)
        return ScreenToWindow(ptScreen);
    ::ScreenToClient(m_hWnd, &ptScreen);
    return ptScreen;
}

void CXTPSkinObjectFrame::SendScrollCode(int nCode, int nPos)
{
    CXTPSkinScrollBarTracking* pTracking = m_pScrollTracking;
    if (!pTracking || !pTracking->hwndNotify)
        return;
    ::SendMessageA(pTracking->hwndNotify, pTracking->vertical ? WM_VSCROLL : WM_HSCROLL,
                   MAKEWPARAM(nCode, nPos), reinterpret_cast<LPARAM>(pTracking->hwndScrollBar));
}

int CXTPSkinObjectFrame::PosFromPixel(const CXTPSkinScrollBarInfo* pSBInfo, int nPixel)
{
    const CXTPSkinScrollBarInfo& sbi = *pSBInfo;
    // Pixels before the track give the minimum, and pixels at or past its end give the last
    // position at which a whole page still fits. Between them the track maps onto the positions up
    // to that one: track 17..256, range 0..99, page 10 and pixel 137 give MulDiv(90, 120, 239) =
    // 45.
    if (nPixel < sbi.trackStart)
        return sbi.minPos;
    if (nPixel < sbi.trackStart + sbi.trackLength)
        return sbi.minPos + MulDiv(sbi.maxPos - sbi.minPos - (sbi.page > 0 ? sbi.page - 1 : 0),
                                   nPixel - sbi.trackStart, sbi.trackLength);
    return sbi.page > 0 ? sbi.maxPos - sbi.page + 1 : sbi.maxPos;
}

void CXTPSkinObjectFrame::StartScrollTracking(POINT pt, CXTPSkinScrollBarInfo* pSBInfo, BOOL bJumpThumb)
{
    // One operation at a time per window.
    if (m_pScrollTracking || !pSBInfo)
        return;
    CXTPSkinScrollBarInfo& sbi = *pSBInfo;
    int c = sbi.vertical ? pt.y : pt.x;
    // The operation exists only during this call. It is stored in m_pScrollTracking for the
    // handlers below, and cleared and deleted on both ways out.
    auto* pTracking = new CXTPSkinScrollBarTracking{};
    pTracking->vertical = sbi.vertical;
    if (sbi.bar == SB_CTL) {
        pTracking->hwndScrollBar = m_hWnd;
        pTracking->hwndNotify = ::GetParent(m_hWnd);
        pTracking->nonClient = FALSE;
    } else {
        pTracking->hwndScrollBar = nullptr;
        pTracking->hwndNotify = m_hWnd;
        pTracking->nonClient = TRUE;
    }
    pTracking->code = -1;
    pTracking->bar = sbi.bar;
    pTracking->info = pSBInfo;
    m_pScrollTracking = pTracking;
    HWND hWnd = m_hWnd;

    auto ElementRect = [&](int nFrom, int nTo) {
        return sbi.vertical ? RECT{sbi.crossStart, nFrom, sbi.crossEnd, nTo}
                            : RECT{nFrom, sbi.crossStart, nTo, sbi.crossEnd};
    };
    RECT rcElement = {0, 0, 0, 0};
    BOOL bThumb = FALSE;
    // The press point picks the element in the same order as HitTestScrollBar, together with the
    // element rectangle outside which the repeat pauses.
    if (c < sbi.upArrowEnd) {
        sbi.hotPart = XTP_HTSCROLLUP;
        pTracking->code = SB_LINEUP;
        rcElement = ElementRect(sbi.start, sbi.upArrowEnd);
    } else if (c >= sbi.downArrowStart) {
        sbi.hotPart = XTP_HTSCROLLDOWN;
        pTracking->code = SB_LINEDOWN;
        rcElement = ElementRect(sbi.downArrowStart, sbi.end);
    } else if (c < sbi.thumbTop) {
        sbi.hotPart = XTP_HTSCROLLUPPAGE;
        pTracking->code = SB_PAGEUP;
        rcElement = ElementRect(sbi.upArrowEnd, sbi.thumbTop);
        // bJumpThumb turns a press on the track into a thumb drag with the thumb centred on the
        // pointer.
        bThumb = bJumpThumb;
    } else if (c >= sbi.thumbBottom) {
        sbi.hotPart = XTP_HTSCROLLDOWNPAGE;
        pTracking->code = SB_PAGEDOWN;
        rcElement = ElementRect(sbi.thumbBottom, sbi.downArrowStart);
        bThumb = bJumpThumb;
    } else {
        bThumb = TRUE;
    }

    if (bThumb) {
        // The press is then ignored: no capture is taken and nothing is sent.
        if (sbi.thumbSize >= sbi.downArrowStart - sbi.upArrowEnd) {
            // No room to drag.
            m_pScrollTracking = nullptr;
            delete pTracking;
            return;
        }
        sbi.hotPart = XTP_HTSCROLLTHUMB;
        pTracking->code = SB_THUMBPOSITION;
        pTracking->elementRect = ThumbToleranceRect(sbi);
        // The drag starts from the current thumb top and position; dragStart is where the thumb
        // goes back to when the pointer leaves the tolerance rectangle.
        sbi.dragStart = pTracking->lastPixel = sbi.thumbTop;
        pTracking->lastPos = pTracking->curPos = sbi.pos;
        pTracking->thumbTracking = TRUE;
        // The offset keeps the grip point fixed: pressing 5 pixels below the thumb top gives -5,
        // so the thumb top stays 5 pixels above the pointer.
        pTracking->thumbOffset = bJumpThumb ? -(sbi.thumbSize / 2) : sbi.thumbTop - c;
        SetCapture(hWnd);
        SendScrollCode(SB_THUMBTRACK, pTracking->lastPos);
    } else {
        pTracking->elementRect = rcElement;
    }
    SetCapture(hWnd);
    // The press is handled at once, so an arrow or page step happens before any repeat.
    if (pTracking->thumbTracking)
        TrackThumb(WM_LBUTTONDOWN, pt);
    else
        TrackLineOrPage(WM_LBUTTONDOWN, pt);

    MSG msg;
    // Runs a local message loop until GetCaptureMessage returns FALSE. Repeat timer ticks and
    // mouse messages go to the tracking methods; everything else is dispatched normally.
    while (GetCaptureMessage(hWnd, &msg)) {
        if (msg.message == WM_TIMER && msg.hwnd == hWnd && msg.wParam == XTP_SKIN_SCROLL_TIMER) {
            OnScrollTimer();
        } else if (IsMouseMessage(msg.message)) {
            // msg.pt is in screen coordinates for client and non-client messages alike, so it is
            // converted instead of reading lParam.
            POINT ptMsg = TrackingPoint(msg.pt);
            if (pTracking->thumbTracking)
                TrackThumb(msg.message, ptMsg);
            else
                TrackLineOrPage(msg.message, ptMsg);
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    if (pTracking->timerId && ::IsWindow(hWnd))
        KillTimer(hWnd, pTracking->timerId);
    // Ended by WM_QUIT: the mouse is not kept captured.
    if (GetCapture() == hWnd)
        ReleaseCapture();
    // The hot part and the operation are cleared before the final redraw, so the bar is drawn from
    // fresh scroll information and unpressed.
    sbi.hotPart = XTP_HTSCROLLNONE;
    m_pScrollTracking = nullptr;
    delete pTracking;
    RedrawScrollBar(pSBInfo);
}

void CXTPSkinObjectFrame::TrackLineOrPage(UINT nMsg, POINT pt)
{
    CXTPSkinScrollBarTracking* pTracking = m_pScrollTracking;
    if (!pTracking || (nMsg != 0 && !IsMouseMessage(nMsg)))
        return;
    CXTPSkinScrollBarInfo& sbi = *pTracking->info;
    // Paging stops when the thumb reaches the pointer.
    if (pTracking->code == SB_PAGEUP)
        (sbi.vertical ? pTracking->elementRect.bottom : pTracking->elementRect.right) = sbi.thumbTop;
    else if (pTracking->code == SB_PAGEDOWN)
        (sbi.vertical ? pTracking->elementRect.top : pTracking->elementRect.left) = sbi.thumbBottom;

    // Crossing into or out of the element redraws the bar, showing the element pressed or
    // released.
    BOOL bIn = PtInRect(&pTracking->elementRect, pt);
    BOOL bWasIn = pTracking->inside;
    if (bIn != bWasIn) {
        pTracking->inside = bIn;
        RedrawScrollBar(&sbi);
    }
    // A button release ends the operation wherever the pointer is. nMsg 0 comes from the timer and
    // only updates the inside flag.
    if (nMsg == WM_LBUTTONUP) {
        EndScrollTracking();
        return;
    }
    if (nMsg != WM_LBUTTONDOWN && nMsg != WM_MOUSEMOVE)
        return;
    // Entering the element, the first press included, sends one step and starts the timer. After
    // the press the first delay is four fifths of the double-click time, otherwise a tenth: with
    // 500 ms the repeat starts after 400 ms and then runs every 50 ms.
    if (bIn && !bWasIn) {
        UINT nDoubleClick = GetDoubleClickTime();
        if (nMsg == WM_LBUTTONDOWN)
            pTracking->timerId = 0;
        pTracking->timerId = SetTimer(m_hWnd, XTP_SKIN_SCROLL_TIMER,
                                      nMsg == WM_LBUTTONDOWN ? nDoubleClick * 4 / 5 : nDoubleClick / 10, nullptr);
        SendScrollCode(pTracking->code, 0);
    }
}

void CXTPSkinObjectFrame::OnScrollTimer()
{
    CXTPSkinScrollBarTracking* pTracking = m_pScrollTracking;
    // Only line and page repeats use the timer; a thumb drag ignores it.
    if (!pTracking || pTracking->thumbTracking)
        return;
    POINT ptCursor;
    GetCursorPos(&ptCursor);
    // The pointer is tested again, because the thumb may have moved past a pointer that stayed
    // still.
    TrackLineOrPage(0, TrackingPoint(ptCursor));
    // A step is repeated only while the pointer stays inside and the same operation is still
    // running. SetTimer with the same ID sets the period to a tenth of the double-click time.
    if (m_pScrollTracking == pTracking && pTracking->inside) {
        pTracking->timerId = SetTimer(m_hWnd, XTP_SKIN_SCROLL_TIMER, GetDoubleClickTime() / 10, nullptr);
        SendScrollCode(pTracking->code, 0);
    }
}

void CXTPSkinObjectFrame::TrackThumb(UINT nMsg, POINT pt)
{
    CXTPSkinScrollBarTracking* pTracking = m_pScrollTracking;
    if (!pTracking || !IsMouseMessage(nMsg))
        return;
    const CXTPSkinScrollBarInfo& sbi = *pTracking->info;
    // Outside the tolerance rectangle the thumb goes back to where the drag began.
    int nPixel = sbi.dragStart;
    if (PtInRect(&pTracking->elementRect, pt)) {
        int c = sbi.vertical ? pt.y : pt.x;
        // Inside it, the thumb top follows the pointer by the fixed offset, held to the track.
        nPixel = std::clamp(c + pTracking->thumbOffset, sbi.trackStart, sbi.trackStart + sbi.trackLength);
    }
    MoveThumbTo(nPixel);
    pTracking->inside = TRUE;
    // The drag ends on the button release, or whenever GetKeyState reports the left button up.
    if (nMsg == WM_LBUTTONUP || GetKeyState(VK_LBUTTON) >= 0)
        EndScrollTracking();
}

void CXTPSkinObjectFrame::MoveThumbTo(int nPixel)
{
    CXTPSkinScrollBarTracking* pTracking = m_pScrollTracking;
    // An unchanged pixel sends nothing and redraws nothing.
    if (!pTracking || nPixel == pTracking->lastPixel)
        return;
    CXTPSkinScrollBarInfo& sbi = *pTracking->info;
    int nTrackEnd = sbi.trackStart + sbi.trackLength;
    // SB_THUMBTRACK goes out only when the position for the pixel differs from the last one sent.
    for (int px = nPixel;;) {
        pTracking->curPos = PosFromPixel(&sbi, px);
        if (pTracking->curPos == pTracking->lastPos)
            break;
        SendScrollCode(SB_THUMBTRACK, pTracking->curPos);
        pTracking->lastPos = pTracking->curPos;
        if (px <= nTrackEnd)
            break;
        px = nTrackEnd;
    }
    // The thumb is drawn at the exact pixel, not at the pixel of its position. RedrawScrollBar
    // keeps these values because a drag is running.
    sbi.thumbTop = nPixel;
    sbi.thumbBottom = nPixel + sbi.thumbSize;
    pTracking->lastPixel = nPixel;
    RedrawScrollBar(&sbi);
}

void CXTPSkinObjectFrame::EndScrollTracking()
{
    CXTPSkinScrollBarTracking* pTracking = m_pScrollTracking;
    if (!pTracking)
        return;
    // Capture is released here; the timer of a repeat is stopped below, and deleting the operation
    // is left to StartScrollTracking, which owns it.
    ReleaseCapture();
    if (pTracking->thumbTracking) {
        // A drag ends with SB_THUMBPOSITION at the last position sent, followed by SB_ENDSCROLL; a
        // repeat sends only SB_ENDSCROLL.
        SendScrollCode(SB_THUMBPOSITION, pTracking->lastPos);
        RedrawScrollBar(pTracking->info);
    } else {
        if (pTracking->timerId)
            KillTimer(m_hWnd, pTracking->timerId);
        pTracking->timerId = 0;
    }
    SendScrollCode(SB_ENDSCROLL, 0);
}
