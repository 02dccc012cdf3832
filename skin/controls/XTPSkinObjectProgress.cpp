/*
 * Draws progress bars from the theme. A bar background comes first, then chunks laid from the left
 * edge (from the bottom when vertical) in proportion to the position within the range. Marquee
 * bars instead get five chunks starting at m_nMarqueePos and wrapping at the right. OnWndMsg
 * drives the marquee: PBM_SETMARQUEE resets the position and starts or stops a timer, and each
 * timer tick or PBM_STEPIT advances it through StepMarquee. The control's static edge is removed
 * while a skin or visual theme is active, and m_bEdgeRemoved records the current choice.
 */
#include "XTPSkinObjectProgress.h"

#include "XTPSkinDC.h"
#include "XTPSkinEngine.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinUxThemeBinding.h"

#include <commctrl.h>
#include <vssym32.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPSkinObjectProgress, CXTPSkinObjectFrame)

CXTPSkinObjectProgress::CXTPSkinObjectProgress()
{
    m_strClassName = "PROGRESS";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}

int CXTPSkinObjectProgress::GetChunkSize(int nDefault)
{
    CXTPSkinThemeClass* pClass = GetThemeClass();
    int nChunk = pClass ? pClass->GetThemeInt(0, 0, TMT_PROGRESSCHUNKSIZE, nDefault) : nDefault;
    // A chunk size of 0 or less becomes 1, so each chunk loop moves forward on every pass.
    return nChunk > 0 ? nChunk : 1;
}

int CXTPSkinObjectProgress::GetSpaceSize()
{
    CXTPSkinThemeClass* pClass = GetThemeClass();
    int nSpace = pClass ? pClass->GetThemeInt(0, 0, TMT_PROGRESSSPACESIZE, 2) : 2;
    // A negative spacing is treated as 0.
    return std::max(nSpace, 0);
}

void CXTPSkinObjectProgress::SetStaticEdge(BOOL bRemove)
{
    LONG_PTR nExStyle = ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE);
    // SWP_FRAMECHANGED is sent even when the style is unchanged, so the non-client area is
    // recalculated and redrawn either way.
    LONG_PTR nNewStyle = bRemove ? (nExStyle & ~static_cast<LONG_PTR>(WS_EX_STATICEDGE)) : (nExStyle | WS_EX_STATICEDGE);
    if (nNewStyle != nExStyle)
        ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, nNewStyle);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    m_bEdgeRemoved = bRemove;
}

void CXTPSkinObjectProgress::OnThemeChanged(BOOL bPrevState, BOOL bNewState)
{
    CXTPSkinObjectFrame::OnThemeChanged(bPrevState, bNewState);
    // The edge stays off while the engine has a skin loaded; with no skin, it follows whether a
    // visual theme is active.
    BOOL bWant = (m_pEngine && m_pEngine->IsLoaded()) ? TRUE : CXTPSkinUxThemeBinding::IsThemeActive();
    // Only a change is applied, and only to a live window.
    if (bWant != m_bEdgeRemoved && m_hWnd && ::IsWindow(m_hWnd))
        SetStaticEdge(bWant);
}

void CXTPSkinObjectProgress::StepMarquee(int nSteps)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // (2h-12)/3 equals 2/3 of the inner height h-6 that OnDraw uses, so both give 10 for a
    // 21-pixel bar.
    int nChunk = GetChunkSize((2 * rc.bottom - 12) / 3);
    int nSpace = GetSpaceSize();
    m_nMarqueePos += nSteps * (nChunk + nSpace);
    // Once past the client width, the marquee starts again at 0.
    if (m_nMarqueePos > rc.right)
        m_nMarqueePos = 0;
    InvalidateClient();
}

BOOL CXTPSkinObjectProgress::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    BOOL bMarquee = (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & PBS_MARQUEE) != 0;
    if (OnPaintingMessage(nMsg, wParam, lParam, pResult))
        return TRUE;
    switch (nMsg) {
    case WM_CREATE:
        *pResult = OnCreateControl();
        // A control created with a static edge loses it at once.
        if (*pResult != -1 && (::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & WS_EX_STATICEDGE))
            SetStaticEdge(TRUE);
        return TRUE;
    case PBM_STEPIT:
        if (!bMarquee)
            return FALSE;
        StepMarquee(1);
        *pResult = 1;
        return TRUE;
    case PBM_SETMARQUEE:
        // Both fields are cleared for every bar, marquee or not.
        m_nMarqueePos = 0;
        m_nMarqueeInterval = 0;
        if (!bMarquee) {
            *pResult = Default();
            return TRUE;
        }
        ::KillTimer(m_hWnd, XTP_SKIN_MARQUEE_TIMER);
        // A nonzero wParam starts the animation, with lParam as the period in milliseconds capped
        // at INT_MAX; a period of 0 or less leaves the timer off and the marquee standing still.
        if (wParam && lParam > 0) {
            m_nMarqueeInterval = static_cast<int>(std::min<LPARAM>(lParam, INT_MAX));
            ::SetTimer(m_hWnd, XTP_SKIN_MARQUEE_TIMER, static_cast<UINT>(m_nMarqueeInterval), nullptr);
        }
        InvalidateClient();
        *pResult = 1;
        return TRUE;
    case WM_TIMER:
        // Other timers, and timers on bars that are no longer marquees, go to the base class.
        if (wParam != XTP_SKIN_MARQUEE_TIMER || !bMarquee)
            break;
        // Fast timers (50 ms or less) move the marquee two chunks per tick.
        StepMarquee(m_nMarqueeInterval <= 50 ? 2 : 1);
        *pResult = 0;
        return TRUE;
    default:
        break;
    }
    return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
}

void CXTPSkinObjectProgress::OnDraw(CDC* pDC)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    CXTPSkinBufferDC dc(*pDC, rcClient);
    if (!dc.GetSafeHdc())
        return;
    XTPSkinFillSolidRect(dc, rcClient, GetColor(COLOR_BTNFACE));

    CXTPSkinThemeClass* pClass = GetThemeClass();
    if (!pClass)
        return;
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    BOOL bVertical = (dwStyle & PBS_VERTICAL) != 0;
    pClass->DrawThemeBackground(dc, bVertical ? PP_BARVERT : PP_BAR, 0, &rcClient);

    RECT rc = rcClient;
    // The chunk area is inset 4 pixels along the bar and 3 across it.
    if (bVertical)
        ::InflateRect(&rc, -3, -4);
    else
        ::InflateRect(&rc, -4, -3);
    int nChunkPart = bVertical ? PP_CHUNKVERT : PP_CHUNK;

    if (dwStyle & PBS_MARQUEE) {
        // The marquee runs along x whatever the orientation.
        int nChunk = GetChunkSize((rc.bottom - rc.top) * 2 / 3);
        int nSpace = GetSpaceSize();
        int x = rc.left + m_nMarqueePos;
        // Five chunks are drawn; one that would start past the right edge restarts at the left,
        // and one reaching the edge is cut there.
        for (int i = 0; i < 5; i++) {
            if (x >= rc.right)
                x = rc.left;
            RECT rcChunk = {x, rc.top, std::min(x + nChunk, static_cast<int>(rc.right)), rc.bottom};
            pClass->DrawThemeBackground(dc, nChunkPart, 0, &rcChunk);
            x = rcChunk.right + nSpace;
        }
        return;
    }

    PBRANGE range = {};
    ::SendMessageA(m_hWnd, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    int nPos = static_cast<int>(::SendMessageA(m_hWnd, PBM_GETPOS, 0, 0));
    int nLength = bVertical ? rcClient.bottom - rcClient.top : rcClient.right - rcClient.left;
    int nCross = bVertical ? rcClient.right - rcClient.left : rcClient.bottom - rcClient.top;
    // An empty range gives MulDiv a zero divisor: -1, no chunk.
    int nFilled = ::MulDiv(nLength, nPos - range.iLow, range.iHigh - range.iLow);
    int nChunk = GetChunkSize(nCross * 2 / 3);
    int nSpace = GetSpaceSize();
    // The chunk count rounds up: 80 filled pixels with chunk 10 and space 2 give (80+2+9)/12 = 7,
    // while -1 gives 0.
    int nCount = (nFilled + nSpace + nChunk - 1) / (nSpace + nChunk);

    if (!bVertical) {
        int v = rc.left;
        for (int i = 0; i < nCount && v < rcClient.right; i++) {
            RECT rcChunk = {v, rc.top, v + nChunk, rc.bottom};
            // A chunk reaching the client's right edge is cut 1 pixel short of it.
            if (rcChunk.right >= rcClient.right)
                rcChunk.right = rcClient.right - 1;
            pClass->DrawThemeBackground(dc, nChunkPart, 0, &rcChunk);
            v = rcChunk.right + nSpace;
        }
    } else {
        // Vertical bars fill upward from the inner bottom edge.
        int u = rc.bottom;
        for (int i = 0; i < nCount && rcClient.top < u; i++) {
            RECT rcChunk = {rc.left, u - nChunk, rc.right, u};
            // A chunk reaching the client's top is cut 1 pixel below it.
            if (rcChunk.top <= rcClient.top)
                rcChunk.top = rcClient.top + 1;
            pClass->DrawThemeBackground(dc, nChunkPart, 0, &rcChunk);
            u = rcChunk.top - nSpace;
        }
    }
}
