/*
 * Paints a track bar completely in the skin's theme, in the control's own order: tick rows, then
 * channel, then thumb. When the parent asks for item notifications, each part is wrapped in them.
 * OnDraw first rebuilds a layout from the style and client size with CalcTrackBarLayout, and
 * DrawTics and PositionToPixel read those members afterwards, so that call must come first in each
 * paint. The layout is computed as for a horizontal bar, and rectangles are mirrored across the
 * diagonal for vertical ones. Mouse moves over the thumb rectangle the control reports drive the
 * hot flag used for the thumb's theme state, and the tick frequency is remembered as it is set.
 */
#include "XTPSkinObjectTrackBar.h"

#include "XTPSkinDC.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeClass.h"

#include <commctrl.h>
#include <vssym32.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

IMPLEMENT_DYNCREATE(CXTPSkinObjectTrackBar, CXTPSkinObjectFrame)

CXTPSkinObjectTrackBar::CXTPSkinObjectTrackBar()
{
    m_strClassName = "TRACKBAR";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}

namespace {

// Exchanges x and y of a rectangle (left with top, right with bottom), so a layout computed as
// horizontal can be laid onto a vertical bar and back; applying it twice gives the original.
RECT SwapXY(const RECT& rc)
{
    return {rc.top, rc.left, rc.bottom, rc.right};
}

} // namespace

BOOL CXTPSkinObjectTrackBar::IsVertical() const
{
    return (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & TBS_VERT) != 0;
}

BOOL CXTPSkinObjectTrackBar::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OnPaintingMessage(nMsg, wParam, lParam, pResult))
        return TRUE;
    switch (nMsg) {
    case TBM_SETTICFREQ:
        // Kept only so DrawTics can tell whether the control has a nonzero frequency; at 0 none of
        // the control's ticks are drawn. The message itself still reaches the control through
        // Default.
        m_nTicFreq = static_cast<int>(wParam);
        *pResult = Default();
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *pResult = Default();
        return TRUE;
    case WM_MOUSELEAVE:
        // A point outside the client area, so leaving the window clears the hot flag.
        OnMouseMove({-1, -1});
        *pResult = Default();
        return TRUE;
    default:
        break;
    }
    return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
}

void CXTPSkinObjectTrackBar::OnMouseMove(POINT pt)
{
    RECT rcThumb = {};
    ::SendMessageA(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rcThumb));
    // The hot flag follows whether the pointer lies inside the thumb rectangle the control itself
    // reports.
    SetHot(m_bHot, ::PtInRect(&rcThumb, pt));
}

void CXTPSkinObjectTrackBar::CalcTrackBarLayout()
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // For a vertical bar the client rectangle is swapped, so everything below computes along x as
    // if the bar were horizontal: a 30x200 client becomes 200 wide and 30 high.
    if (dwStyle & TBS_VERT)
        rc = SwapXY(rc);

    int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    int nThumbLen;
    if (dwStyle & TBS_FIXEDLENGTH) {
        nThumbLen = static_cast<int>(::SendMessageA(m_hWnd, TBM_GETTHUMBLENGTH, 0, 0));
    } else {
        // The default thumb length is four thirds of a horizontal scroll bar's height: with
        // SM_CYHSCROLL 17 this is 68 / 3 = 22.
        nThumbLen = (4 * ::GetSystemMetrics(SM_CYHSCROLL)) / 3;
        // A bar too low for that thumb fits it to its height: with rc.bottom 20 and cyEdge 2 it
        // becomes 20 - 6 = 14, or (60 - 18) / 4 = 10 with a selection range.
        if (2 * cxEdge < nThumbLen && rc.bottom < nThumbLen) {
            nThumbLen = (dwStyle & TBS_ENABLESELRANGE) ? (3 * rc.bottom - 9 * cyEdge) / 4 : rc.bottom - 3 * cyEdge;
        }
    }
    // The thumb width step.
    nThumbLen = std::max(nThumbLen, 2 * cxEdge);
    // The half width is forced odd so the thumb has a centre pixel: a length of 22 gives 11, and
    // one of 20 gives 10 | 1 = 11.
    int nHalfWidth = (nThumbLen / 2) | 1;
    // A selection range needs room for its marks. A fixed-length thumb gets a narrower half width
    // (22 * 9 / 20 = 9, already odd); otherwise the thumb grows by 2/9 of its half width (11 * 2 /
    // 9 = 2).
    if (dwStyle & TBS_ENABLESELRANGE) {
        if (dwStyle & TBS_FIXEDLENGTH)
            nHalfWidth = (nThumbLen * 9 / 20) | 1;
        else
            nThumbLen += nHalfWidth * 2 / 9;
    }

    int nTop = rc.top;
    // A row of ticks above the thumb moves the thumb down 8 pixels.
    if ((dwStyle & (TBS_TOP | TBS_BOTH)) && !(dwStyle & TBS_NOTICKS))
        nTop += 8;

    m_nThumbLength = nThumbLen;
    m_nThumbHalfWidth = nHalfWidth;
    // The channel ends are inset by the half width plus 2, so the thumb's centre can reach both.
    // For a 200-wide bar with half width 11 the channel runs from 13 to 187, and m_nRangePixels is
    // 200 - 22 - 4 = 174.
    m_nChannelStart = rc.left + nHalfWidth + 2;
    m_nThumbTop = nTop + 2;
    m_nChannelEnd = rc.right - nHalfWidth - 2;
    m_nThumbBottom = nTop + nThumbLen + 2;
    m_nRangePixels = rc.right - rc.left - 2 * nHalfWidth - 4;
    // Kept at least 1 even for bars narrower than the thumb.
    if (m_nRangePixels <= 0)
        m_nRangePixels = 1;
    // The style this layout was made with; the drawing routines read it instead of the window's
    // current style.
    m_dwLayoutStyle = dwStyle;
}

int CXTPSkinObjectTrackBar::PositionToPixel(int nPos)
{
    int nMin = static_cast<int>(::SendMessageA(m_hWnd, TBM_GETRANGEMIN, 0, 0));
    int nMax = static_cast<int>(::SendMessageA(m_hWnd, TBM_GETRANGEMAX, 0, 0));
    // An empty range puts every position at the channel start, and MulDiv is never given a zero
    // denominator.
    if (nMin == nMax)
        return m_nChannelStart;
    // Positions map linearly onto pixels m_nChannelStart to m_nChannelEnd - 1. With range 0..10
    // and channel 13..187 the span is 173, so position 5 lands at 13 + MulDiv(5, 173, 10) = 13 +
    // 87 = 100.
    int nSpan = std::max(m_nChannelEnd - m_nChannelStart - 1, 0);
    return m_nChannelStart + ::MulDiv(nPos - nMin, nSpan, nMax - nMin);
}

void CXTPSkinObjectTrackBar::DrawTic(HDC hDC, int x, int y, int nDir, int nLength, COLORREF clr)
{
    // A one-pixel-wide line nLength long. It starts at y and runs down for nDir > 0, or ends at y
    // from above otherwise; it is swapped into place for vertical bars.
    RECT rc = {x, nDir > 0 ? y : y - nLength, x + 1, nDir > 0 ? y + nLength : y};
    if (m_dwLayoutStyle & TBS_VERT)
        rc = SwapXY(rc);
    XTPSkinFillSolidRect(hDC, rc, clr);
}

void CXTPSkinObjectTrackBar::DrawTics(HDC hDC, int nDir, int y)
{
    CXTPSkinThemeClass* pClass = GetThemeClass();
    BOOL bVertical = (m_dwLayoutStyle & TBS_VERT) != 0;
    // The tick colour comes from the theme's TKP_TICS or TKP_TICSVERT part. The button text colour
    // is the fallback, and is also used when there is no theme class.
    COLORREF clrTic = pClass ? pClass->GetThemeColor(bVertical ? TKP_TICSVERT : TKP_TICS, 1, TMT_COLOR,
                                                     GetColor(COLOR_BTNTEXT))
                             : GetColor(COLOR_BTNTEXT);

    // The end marks, four pixels long.
    for (int x : {m_nChannelStart, m_nChannelEnd - 1}) {
        // The second call starts one pixel further out, so each end mark is four pixels: for nDir
        // 1 at y 40 the two cover 40..43.
        DrawTic(hDC, x, y, nDir, 3, clrTic);
        DrawTic(hDC, x, y + nDir, nDir, 3, clrTic);
    }

    // The control's own ticks. It keeps only the positions its tick
    // frequency asks for; a frequency of 0 shows none. The array holds two
    // entries less than the control counts ticks (it does not hold the ends).
    const DWORD* pTics = reinterpret_cast<const DWORD*>(::SendMessageA(m_hWnd, TBM_GETPTICS, 0, 0));
    int nTics = static_cast<int>(::SendMessageA(m_hWnd, TBM_GETNUMTICS, 0, 0)) - 2;
    if (pTics && m_nTicFreq != 0) {
        for (int i = 0; i < nTics; i++)
            DrawTic(hDC, PositionToPixel(static_cast<int>(pTics[i])), y, nDir, 3, clrTic);
    }

    // The selection's marks: small wedges at its start and end.
    if (m_dwLayoutStyle & TBS_ENABLESELRANGE) {
        int nSelStart = static_cast<int>(::SendMessageA(m_hWnd, TBM_GETSELSTART, 0, 0));
        int nSelEnd = static_cast<int>(::SendMessageA(m_hWnd, TBM_GETSELEND, 0, 0));
        int nMin = static_cast<int>(::SendMessageA(m_hWnd, TBM_GETRANGEMIN, 0, 0));
        // Marks are drawn only for a non-empty selection that reaches the range minimum; a
        // collapsed or inverted selection draws nothing.
        if (nSelStart < nSelEnd && nSelEnd >= nMin) {
            ::SetBkColor(hDC, clrTic);
            int s = PositionToPixel(nSelStart);
            int e = PositionToPixel(nSelEnd);
            // Each wedge is three one-pixel columns, at s - i for the start and e + i for the end,
            // each 3 - i long. With nDir 1 at y 40 they start at 40, 41 and 42 and all end at 42;
            // with nDir -1 they all start at y - 3.
            for (int i = 0; i < 3; i++) {
                int nTop = nDir > 0 ? y + i : y - 3;
                for (int x : {s - i, e + i}) {
                    RECT rc = {x, nTop, x + 1, nTop + 3 - i};
                    if (m_dwLayoutStyle & TBS_VERT)
                        rc = SwapXY(rc);
                    XTPSkinFillSolidRect(hDC, rc, clrTic);
                }
            }
        }
    }
}

void CXTPSkinObjectTrackBar::DrawChannel(HDC hDC)
{
    CXTPSkinThemeClass* pClass = GetThemeClass();
    RECT rc = {};
    ::SendMessageA(m_hWnd, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&rc));
    BOOL bVertical = (m_dwLayoutStyle & TBS_VERT) != 0;
    // Some versions of the control report a vertical bar's channel as if
    // the bar were horizontal, others as it lies: a vertical channel is
    // taller than wide.
    if (bVertical && rc.right - rc.left > rc.bottom - rc.top)
        rc = SwapXY(rc);
    if (pClass)
        pClass->DrawThemeBackground(hDC, bVertical ? TKP_TRACKVERT : TKP_TRACK, TRS_NORMAL, &rc);
}

int CXTPSkinObjectTrackBar::GetThumbPart() const
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    // The thumb part follows tick placement: ticks on both sides give the symmetric thumb,
    // otherwise the thumb points towards its ticks, with bottom or right when TBS_TOP or TBS_LEFT
    // is not set.
    if (dwStyle & TBS_BOTH)
        return (dwStyle & TBS_VERT) ? TKP_THUMBVERT : TKP_THUMB;
    if (dwStyle & TBS_VERT)
        return (dwStyle & TBS_LEFT) ? TKP_THUMBLEFT : TKP_THUMBRIGHT;
    return (dwStyle & TBS_TOP) ? TKP_THUMBTOP : TKP_THUMBBOTTOM;
}

int CXTPSkinObjectTrackBar::GetThumbState() const
{
    // States are checked in priority order: disabled, then pressed while the control holds the
    // mouse capture, then focused, then hot.
    if (!::IsWindowEnabled(m_hWnd))
        return TUS_DISABLED;
    if (::GetCapture() == m_hWnd)
        return TUS_PRESSED;
    if (XTPSkinIsFocusShown(m_hWnd))
        return TUS_FOCUSED;
    return m_bHot ? TUS_HOT : TUS_NORMAL;
}

void CXTPSkinObjectTrackBar::DrawThumb(HDC hDC)
{
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & TBS_NOTHUMB)
        return;
    CXTPSkinThemeClass* pClass = GetThemeClass();
    RECT rc = {};
    ::SendMessageA(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rc));
    if (pClass)
        pClass->DrawThemeBackground(hDC, GetThumbPart(), GetThumbState(), &rc);
}

void CXTPSkinObjectTrackBar::OnDraw(CDC* pDC)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // All drawing goes to a buffer DC covering the client rectangle; if it could not be made,
    // nothing is painted.
    CXTPSkinBufferDC dc(*pDC, rcClient);
    if (!dc.GetSafeHdc())
        return;
    // The pre-paint answer decides below whether item and post-paint notifications follow.
    LRESULT lAnswer = XTPSkinSendCustomDraw(m_hWnd, dc, CDDS_PREPAINT);

    FillBackground(&dc, &rcClient, WM_CTLCOLORSTATIC);
    if (XTPSkinIsFocusShown(m_hWnd)) {
        ::SetBkColor(dc, GetColor(COLOR_BTNHIGHLIGHT));
        ::DrawFocusRect(dc, &rcClient);
    }

    // Must come before the parts are drawn, since the tick rows read the layout members.
    CalcTrackBarLayout();
    BOOL bNotify = (lAnswer & CDRF_NOTIFYITEMDRAW) != 0;
    // Wraps one part in CDDS_ITEMPREPAINT and CDDS_ITEMPOSTPAINT, with the part's TBCD_ code as
    // the item spec, only when the parent asked for item notifications. The part is drawn whatever
    // the item answers.
    auto drawItem = [&](DWORD_PTR dwItem, auto&& draw) {
        if (bNotify)
            XTPSkinSendCustomDraw(m_hWnd, dc, CDDS_ITEMPREPAINT, dwItem);
        draw();
        if (bNotify)
            XTPSkinSendCustomDraw(m_hWnd, dc, CDDS_ITEMPOSTPAINT, dwItem);
    };
    drawItem(TBCD_TICS, [&] {
        DWORD dwStyle = m_dwLayoutStyle;
        if (dwStyle & TBS_NOTICKS)
            return;
        // Ticks go below the thumb unless only TBS_TOP is set, and above it for TBS_TOP or
        // TBS_BOTH, each row one pixel outside the thumb's span.
        if ((dwStyle & TBS_BOTH) || !(dwStyle & TBS_TOP))
            DrawTics(dc, 1, m_nThumbBottom + 1);
        if (dwStyle & (TBS_TOP | TBS_BOTH))
            DrawTics(dc, -1, m_nThumbTop - 1);
    });
    drawItem(TBCD_CHANNEL, [&] { DrawChannel(dc); });
    drawItem(TBCD_THUMB, [&] { DrawThumb(dc); });

    if (lAnswer & CDRF_NOTIFYPOSTPAINT)
        XTPSkinSendCustomDraw(m_hWnd, dc, CDDS_POSTPAINT);
}
