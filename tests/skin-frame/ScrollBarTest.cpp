// Scroll bars under the real mouse, the window's own (non-client) bars and
// scroll bar controls alike: an arrow press scrolls at once and repeats on
// the double-click time's schedule, pauses off the arrow and resumes at
// once when the pointer comes back; a press on the track pages until the
// thumb reaches the pointer; the thumb follows a drag, answers
// SIF_TRACKPOS, goes back when dragged far away and comes again; setting
// the position with redraw repaints the skinned bar and nothing else; size
// grips; hot arrows.
#include "FrameTestSupport.h"

#include "ProgramDriver.h"

#include "XTPSkinEngine.h"
#include "XTPSkinObjectScrollBar.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace {

using namespace frametest;
using tavtest::MouseButton;
using tavtest::MoveMouseTo;

struct CBarCase {
    const char* pszName;
    bool bControl;
    bool bVertical;
};

const CBarCase g_barCases[] = {
    {"NonClientVertical", false, true},
    {"NonClientHorizontal", false, false},
    {"ControlVertical", true, true},
    {"ControlHorizontal", true, false},
};

// A window with both non-client bars and a scroll bar control of each
// kind, all with the range 0..99 and a page of 10.
class ScrollBarTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTheme(Theme::Own));
        ParkMouse();
        m_pWindow = std::make_unique<CFrameWindow>(WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE, 0,
                                                   RECT{200, 150, 640, 500});
        CXTPSkinThemeMetrics* pMetrics = Engine()->GetMetrics();
        const CBarCase& c = Case();
        if (c.bControl) {
            RECT rc = c.bVertical ? RECT{40, 10, 40 + pMetrics->m_cxVScroll, 250}
                                  : RECT{60, 40, 360, 40 + pMetrics->m_cyHScroll};
            m_hControl = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | (c.bVertical ? SBS_VERT : 0),
                                         rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, *m_pWindow,
                                         nullptr, GetModuleHandleA(nullptr), nullptr);
            ASSERT_NE(m_hControl, nullptr);
        }
        SetScroll(Target(), Bar(), 0, 99, 10, 0);
        ASSERT_TRUE(Activate(*m_pWindow));
        Repaint(*m_pWindow);
        ASSERT_TRUE(Info()->shown);
    }
    const CBarCase& Case() const { return g_barCases[GetParam()]; }
    HWND Target() const { return Case().bControl ? m_hControl : m_pWindow->Get(); }
    int Bar() const { return Case().bControl ? SB_CTL : Case().bVertical ? SB_VERT : SB_HORZ; }
    CXTPSkinScrollBarInfo* Info() const
    {
        if (Case().bControl)
            return static_cast<CXTPSkinObjectScrollBar*>(FrameOf(m_hControl))->GetControlInfo();
        return m_pWindow->Frame()->GetScrollBarInfo(Bar());
    }
    // A point of the bar (along its axis, across it in the middle) on the
    // screen.
    POINT ScreenPoint(int nAlong, int nAcrossOffset = 0) const
    {
        const CXTPSkinScrollBarInfo& sbi = *Info();
        int nAcross = (sbi.crossStart + sbi.crossEnd) / 2 + nAcrossOffset;
        POINT pt = sbi.vertical ? POINT{nAcross, nAlong} : POINT{nAlong, nAcross};
        if (Case().bControl) {
            ClientToScreen(m_hControl, &pt);
        } else {
            RECT rc = WindowRect(*m_pWindow);
            pt.x += rc.left;
            pt.y += rc.top;
        }
        return pt;
    }
    int Position() const { return GetScrollPos(Target(), Bar()); }
    int Notifications(UINT nCode) const { return CEventLog::Count('N', nCode); }

    std::unique_ptr<CFrameWindow> m_pWindow;
    HWND m_hControl = nullptr;
};

// The index of the first event of a kind (and value, when given) at or
// after nFrom; events.size() when there is none.
size_t Find(const std::vector<CEvent>& events, size_t nFrom, char cKind, int nValue = -1)
{
    for (size_t i = nFrom; i < events.size(); i++) {
        if (events[i].cKind == cKind && (nValue < 0 || events[i].nValue == static_cast<UINT>(nValue)))
            return i;
    }
    return events.size();
}

// The notifications among the events.
std::vector<CEvent> Notified(const std::vector<CEvent>& events)
{
    std::vector<CEvent> notifications;
    for (const CEvent& e : events) {
        if (e.cKind == 'N')
            notifications.push_back(e);
    }
    return notifications;
}

TEST_P(ScrollBarTest, ArrowRepeatsOnTheDoubleClickScheduleAndPausesOffTheArrow)
{
    SetScroll(Target(), Bar(), 0, 99, 10, 20);
    Repaint(*m_pWindow);
    const CXTPSkinScrollBarInfo sbi = *Info();
    POINT ptArrow = ScreenPoint((sbi.downArrowStart + sbi.end) / 2);
    // Off the arrow, on the track before the thumb.
    POINT ptOff = ScreenPoint((sbi.upArrowEnd + sbi.thumbTop) / 2);
    const UINT nDoubleClick = GetDoubleClickTime();

    CEventLog log;
    size_t nTicksOff = 0;
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ptArrow);
        MouseButton(true);
        tavtest::WaitUntil([&] { return Notifications(SB_LINEDOWN) >= 4; }, 10000);
        CEventLog::Add({'X', 1, 0, 0});
        MoveMouseTo(ptOff);
        // Three ticks of the repeat timer with the pointer off the arrow.
        size_t nTicks = CEventLog::Count('T', 0);
        tavtest::WaitUntil([&] { return CEventLog::Count('T', 0) >= static_cast<int>(nTicks) + 3; }, 10000);
        nTicksOff = CEventLog::Count('T', 0) - nTicks;
        CEventLog::Add({'X', 2, 0, 0});
        MoveMouseTo(ptArrow);
        tavtest::WaitUntil([&] { return Notifications(SB_LINEDOWN) >= 5; }, 10000);
        MouseButton(false);
        tavtest::WaitUntil([&] { return Notifications(SB_ENDSCROLL) >= 1; }, 10000);
    }));
    std::vector<CEvent> events = CEventLog::Events();
    SCOPED_TRACE(CEventLog::Describe(events));
    EXPECT_GE(nTicksOff, 3u);

    // The press: the slow timer is set and one line is scrolled at once.
    size_t i = Find(events, 0, 'S');
    ASSERT_LT(i, events.size());
    EXPECT_EQ(events[i].nValue, nDoubleClick * 4 / 5);
    ASSERT_LT(i + 1, events.size());
    EXPECT_EQ(events[i + 1].cKind, 'N');
    EXPECT_EQ(events[i + 1].nValue, static_cast<UINT>(SB_LINEDOWN));
    // Every tick while the pointer is on the arrow: the fast timer and one
    // line more.
    size_t nMarkOff = Find(events, 0, 'X', 1);
    size_t nMoveOff = Find(events, nMarkOff, 'M', WM_MOUSEMOVE);
    int nRepeats = 0;
    for (size_t t = Find(events, i, 'T'); t < nMoveOff; t = Find(events, t + 1, 'T')) {
        ASSERT_LT(t + 2, events.size());
        if (t + 2 >= nMoveOff)
            break; // the tick the move overtook
        EXPECT_EQ(events[t + 1].cKind, 'S');
        EXPECT_EQ(events[t + 1].nValue, nDoubleClick / 10);
        EXPECT_EQ(events[t + 2].cKind, 'N');
        nRepeats++;
    }
    EXPECT_GE(nRepeats, 2);
    // Off the arrow: the ticks go on, the lines do not.
    size_t nMarkBack = Find(events, 0, 'X', 2);
    size_t nMoveBack = Find(events, nMarkBack, 'M', WM_MOUSEMOVE);
    for (size_t n = nMoveOff; n < nMarkBack; n++)
        EXPECT_NE(events[n].cKind, 'N') << "a line scrolled with the pointer off the arrow";
    // Back on it: a line at once, with the move, before the next tick.
    size_t nNext = Find(events, nMoveBack, 'N');
    ASSERT_LT(nNext, events.size());
    EXPECT_EQ(events[nNext].nValue, static_cast<UINT>(SB_LINEDOWN));
    EXPECT_LT(nNext, Find(events, nMoveBack, 'T'));
    // The release ends it.
    std::vector<CEvent> notifications = Notified(events);
    EXPECT_EQ(notifications.back().nValue, static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_EQ(Position(), 20 + Notifications(SB_LINEDOWN));
}

TEST_P(ScrollBarTest, TrackPressPagesUntilTheThumbReachesThePointer)
{
    const CXTPSkinScrollBarInfo start = *Info();
    const int c = start.upArrowEnd + (start.downArrowStart - start.upArrowEnd) * 7 / 10;
    POINT ptTrack = ScreenPoint(c);

    CEventLog log;
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ptTrack);
        MouseButton(true);
        // Paging has stopped once three ticks pass without a page.
        tavtest::WaitUntil(
            [&] {
                std::vector<CEvent> events = CEventLog::Events();
                int nQuiet = 0;
                for (auto it = events.rbegin(); it != events.rend() && it->cKind != 'N'; ++it)
                    nQuiet += it->cKind == 'T' ? 1 : 0;
                return Notifications(SB_PAGEDOWN) >= 1 && nQuiet >= 3;
            },
            20000);
        MouseButton(false);
        tavtest::WaitUntil([&] { return Notifications(SB_ENDSCROLL) >= 1; }, 10000);
    }));
    SCOPED_TRACE(CEventLog::Describe(CEventLog::Events()));
    const CXTPSkinScrollBarInfo& sbi = *Info();
    EXPECT_GE(Notifications(SB_PAGEDOWN), 2);
    EXPECT_EQ(Notifications(SB_PAGEUP), 0);
    EXPECT_EQ(Position(), 10 * Notifications(SB_PAGEDOWN));
    EXPECT_LT(Position(), 90) << "paged to the end, past the pointer";
    EXPECT_LT(c, sbi.thumbBottom) << "stopped before the thumb reached the pointer";
    EXPECT_GE(c + 2, sbi.thumbTop) << "paged beyond the pointer";
}

TEST_P(ScrollBarTest, ThumbFollowsTheDragGoesBackFarAwayAndReportsItsTrackPosition)
{
    const CXTPSkinScrollBarInfo start = *Info();
    const int nThumbMiddle = (start.thumbTop + start.thumbBottom) / 2;
    const int nDrag = 60;
    // The position the thumb's place stands for, from the bar's geometry.
    const int nPixel = start.thumbTop + nDrag;
    const int nExpected = MulDiv(99 - 9, nPixel - start.trackStart, start.trackLength);
    const int nThickness = start.crossEnd - start.crossStart;

    // The thumb pressed at its dragged place.
    RECT rcTarget = WindowRect(Case().bControl ? m_hControl : m_pWindow->Get());
    CExpected dragged(rcTarget.right - rcTarget.left, rcTarget.bottom - rcTarget.top);
    RECT rcThumb = start.vertical
                       ? RECT{start.crossStart, nPixel, start.crossEnd, nPixel + start.thumbSize}
                       : RECT{nPixel, start.crossStart, nPixel + start.thumbSize, start.crossEnd};
    dragged.Part("SCROLLBAR", start.vertical ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, 3, rcThumb);
    if (start.thumbSize > (start.vertical ? 13 : 9))
        dragged.Part("SCROLLBAR", start.vertical ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ, 3, rcThumb);
    HWND hPictured = Case().bControl ? m_hControl : m_pWindow->Get();

    CEventLog log;
    bool bDrawnDragged = false;
    int nSnapped = -1;
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ScreenPoint(nThumbMiddle));
        MouseButton(true);
        for (int d = 20; d <= nDrag; d += 20)
            MoveMouseTo(ScreenPoint(nThumbMiddle + d));
        // The drag has reached the place (the last position sent), and the
        // screen shows it.
        tavtest::WaitUntil(
            [&] {
                std::vector<CEvent> sent = Notified(CEventLog::Events());
                return !sent.empty() && sent.back().nPos == nExpected;
            },
            5000);
        bDrawnDragged = WaitForPicture(hPictured, dragged, rcThumb);
        CEventLog::Add({'X', 1, 0, 0});
        // Far sideways: nine bar thicknesses away.
        MoveMouseTo(ScreenPoint(nThumbMiddle + nDrag, 9 * nThickness));
        tavtest::WaitUntil([&] { return Info()->thumbTop == start.thumbTop; }, 5000);
        nSnapped = Info()->thumbTop;
        CEventLog::Add({'X', 2, 0, 0});
        MoveMouseTo(ScreenPoint(nThumbMiddle + nDrag));
        tavtest::WaitUntil([&] { return Info()->thumbTop == nPixel; }, 5000);
        MouseButton(false);
        tavtest::WaitUntil([&] { return Notifications(SB_ENDSCROLL) >= 1; }, 10000);
    }));
    std::vector<CEvent> events = CEventLog::Events();
    SCOPED_TRACE(CEventLog::Describe(events));
    EXPECT_TRUE(bDrawnDragged) << "the pressed thumb is not where it was dragged";
    EXPECT_EQ(nSnapped, start.thumbTop);

    std::vector<int> before, away, back;
    size_t nMarkAway = Find(events, 0, 'X', 1), nMarkBack = Find(events, 0, 'X', 2);
    for (size_t i = 0; i < events.size(); i++) {
        const CEvent& e = events[i];
        if (e.cKind != 'N' || e.nValue != SB_THUMBTRACK)
            continue;
        // What SIF_TRACKPOS answers during the drag is the dragged position.
        EXPECT_EQ(e.nTrackPos, e.nPos);
        (i < nMarkAway ? before : i < nMarkBack ? away : back).push_back(e.nPos);
    }
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front(), 0) << "the drag starts with the position it had";
    EXPECT_EQ(before.back(), nExpected);
    EXPECT_EQ(away, std::vector<int>{0}) << "far away, the thumb goes back to where it was";
    EXPECT_EQ(back, std::vector<int>{nExpected}) << "coming back resumes the drag";
    // Released: the position, then the end.
    std::vector<CEvent> notifications = Notified(events);
    ASSERT_GE(notifications.size(), 2u);
    const CEvent& last = notifications[notifications.size() - 1];
    const CEvent& beforeLast = notifications[notifications.size() - 2];
    EXPECT_EQ(beforeLast.nValue, static_cast<UINT>(SB_THUMBPOSITION));
    EXPECT_EQ(beforeLast.nPos, nExpected);
    EXPECT_EQ(last.nValue, static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_EQ(Position(), nExpected);
}

// Holds Shift down, once the window's thread has seen it go down. The
// pointer must have come to rest first: Wine sets the modifier keys to the
// X keyboard's state (where no key is down) when the pointer enters a
// window.
void PressShift()
{
    Sleep(300);
    int nBefore = CEventLog::Count('K', VK_SHIFT);
    tavtest::KeyInput(VK_SHIFT, true);
    tavtest::WaitUntil([&] { return CEventLog::Count('K', VK_SHIFT) > nBefore; }, 5000);
}

TEST_P(ScrollBarTest, ShiftPressOnTheTrackJumpsTheThumbUnderThePointer)
{
    const CXTPSkinScrollBarInfo start = *Info();
    const int c = start.upArrowEnd + (start.downArrowStart - start.upArrowEnd) * 6 / 10;
    // The thumb's middle comes under the pointer.
    const int nPixel = c - start.thumbSize / 2;
    const int nExpected = MulDiv(99 - 9, nPixel - start.trackStart, start.trackLength);

    CEventLog log;
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ScreenPoint(c));
        PressShift();
        MouseButton(true);
        tavtest::WaitUntil([&] { return Info()->thumbTop == nPixel; }, 5000);
        MouseButton(false);
        tavtest::KeyInput(VK_SHIFT, false);
        tavtest::WaitUntil([&] { return Notifications(SB_ENDSCROLL) >= 1; }, 10000);
    }));
    std::vector<CEvent> notifications = Notified(CEventLog::Events());
    SCOPED_TRACE(CEventLog::Describe(notifications));
    ASSERT_EQ(notifications.size(), 4u);
    EXPECT_EQ(notifications[0].nValue, static_cast<UINT>(SB_THUMBTRACK));
    EXPECT_EQ(notifications[0].nPos, 0);
    EXPECT_EQ(notifications[1].nValue, static_cast<UINT>(SB_THUMBTRACK));
    EXPECT_EQ(notifications[1].nPos, nExpected);
    EXPECT_EQ(notifications[2].nValue, static_cast<UINT>(SB_THUMBPOSITION));
    EXPECT_EQ(notifications[2].nPos, nExpected);
    EXPECT_EQ(notifications[3].nValue, static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_EQ(Position(), nExpected);

    // On an arrow, Shift changes nothing: one line.
    CEventLog::Clear();
    const CXTPSkinScrollBarInfo now = *Info();
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ScreenPoint((now.downArrowStart + now.end) / 2));
        PressShift();
        MouseButton(true);
        tavtest::WaitUntil([&] { return Notifications(SB_LINEDOWN) >= 1; }, 5000);
        MouseButton(false);
        tavtest::KeyInput(VK_SHIFT, false);
        tavtest::WaitUntil([&] { return Notifications(SB_ENDSCROLL) >= 1; }, 10000);
    }));
    EXPECT_EQ(Notifications(SB_LINEDOWN), 1);
    EXPECT_EQ(Notifications(SB_THUMBTRACK), 0);
    EXPECT_EQ(Position(), nExpected + 1);
}

// Setting the position with redraw repaints the bar, skinned, at once, and
// nothing else of the window; later nothing paints over it.
TEST_P(ScrollBarTest, SettingThePositionRepaintsOnlyTheSkinnedBar)
{
    HWND hWnd = *m_pWindow;
    // A mark in the caption (and, beside a control, in the client area) that
    // a repaint of the whole frame or window would wipe out.
    const RECT rcMark = Case().bControl ? RECT{300, 300, 310, 310} : RECT{60, 4, 70, 12};
    const uint32_t nMark = 0x00FF00;
    auto Mark = [&] {
        HDC hDC = GetWindowDC(hWnd);
        HBRUSH hBrush = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(hDC, &rcMark, hBrush);
        DeleteObject(hBrush);
        ReleaseDC(hWnd, hDC);
    };
    HWND hPictured = Case().bControl ? m_hControl : hWnd;
    auto BarPicture = [&](const CXTPSkinScrollBarInfo& sbi) {
        RECT rc = WindowRect(hPictured);
        auto pExpected = std::make_unique<CExpected>(rc.right - rc.left, rc.bottom - rc.top);
        auto Along = [&](int nFrom, int nTo) {
            return sbi.vertical ? RECT{sbi.crossStart, nFrom, sbi.crossEnd, nTo}
                                : RECT{nFrom, sbi.crossStart, nTo, sbi.crossEnd};
        };
        pExpected->Part("SCROLLBAR", sbi.vertical ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, 1,
                        Along(sbi.thumbTop, sbi.thumbBottom));
        pExpected->Part("SCROLLBAR", sbi.vertical ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ, 1,
                        Along(sbi.thumbTop, sbi.thumbBottom));
        pExpected->Part("SCROLLBAR", sbi.vertical ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ, 1,
                        Along(sbi.upArrowEnd, sbi.thumbTop));
        return pExpected;
    };

    struct CSetter {
        const char* pszName;
        std::function<void()> set;
        int nPos;
    };
    const CSetter setters[] = {
        {"SetScrollPos", [&] { SetScrollPos(Target(), Bar(), 50, TRUE); }, 50},
        {"SetScrollInfo", [&] { SetScroll(Target(), Bar(), 0, 99, 10, 70); }, 70},
    };
    for (const CSetter& setter : setters) {
        SCOPED_TRACE(setter.pszName);
        Repaint(hWnd);
        Mark();
        setter.set();
        // A control repaints on its next paint message.
        if (Case().bControl)
            UpdateWindow(m_hControl);
        // No message is dispatched before the screen is read.
        ShowDrawing();
        EXPECT_EQ(Position(), setter.nPos);
        // Where the bar is now, from the bar's own scroll information.
        CXTPSkinScrollBarInfo sbi = *Info();
        EXPECT_EQ(sbi.pos, setter.nPos);
        RECT rcAlong = sbi.vertical ? RECT{sbi.crossStart, sbi.upArrowEnd, sbi.crossEnd, sbi.downArrowStart}
                                    : RECT{sbi.upArrowEnd, sbi.crossStart, sbi.downArrowStart, sbi.crossEnd};
        auto pExpected = BarPicture(sbi);
        tavtest::CScreenShot shot(WindowRect(hPictured));
        EXPECT_GT(CountOpaque(*pExpected, rcAlong), 0);
        EXPECT_EQ(CountDifferent(shot, *pExpected, rcAlong), 0) << "the bar is not the skinned one at the position";
        tavtest::CScreenShot window(WindowRect(hWnd));
        EXPECT_EQ(window.At(rcMark.left + 2, rcMark.top + 2), nMark) << "more than the bar was repainted";
        PumpFor(100);
        EXPECT_EQ(CountDifferent(tavtest::CScreenShot(WindowRect(hPictured)), *pExpected, rcAlong), 0)
            << "something painted over the skinned bar";
    }
}

std::string BarCaseName(const ::testing::TestParamInfo<int>& info)
{
    return g_barCases[info.param].pszName;
}

INSTANTIATE_TEST_SUITE_P(Bars, ScrollBarTest, ::testing::Range(0, static_cast<int>(std::size(g_barCases))),
                         BarCaseName);

class ScrollBarLookTest : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTheme(GetParam()));
        ParkMouse();
    }
};

// The arrow under the pointer is hot; with a theme that has hover pictures
// the other arrow of that bar shows its hover state.
TEST_P(ScrollBarLookTest, ArrowUnderThePointerIsHot)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, RECT{200, 150, 560, 450});
    SetScroll(window, SB_VERT, 0, 99, 10, 30);
    ASSERT_TRUE(Activate(window));
    Repaint(window);
    const CXTPSkinScrollBarInfo sbi = *window.Frame()->GetScrollBarInfo(SB_VERT);
    RECT rc = WindowRect(window);
    const RECT rcUp = {sbi.crossStart, sbi.start, sbi.crossEnd, sbi.upArrowEnd};
    const RECT rcDown = {sbi.crossStart, sbi.downArrowStart, sbi.crossEnd, sbi.end};
    bool bHoverStates = Engine()->GetThemeClass("SCROLLBAR")->GetThemeInt(SBP_ARROWBTN, 0, TMT_IMAGECOUNT, 16) == 20;
    CExpected expected(rc.right - rc.left, rc.bottom - rc.top);
    expected.Part("SCROLLBAR", SBP_ARROWBTN, ABS_UPHOT, rcUp);
    expected.Part("SCROLLBAR", SBP_ARROWBTN, bHoverStates ? ABS_DOWNHOVER : ABS_DOWNNORMAL, rcDown);
    CExpected normal(rc.right - rc.left, rc.bottom - rc.top);
    normal.Part("SCROLLBAR", SBP_ARROWBTN, ABS_UPNORMAL, rcUp);

    bool bHot = false, bNormalAgain = false;
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(rc.left + (rcUp.left + rcUp.right) / 2, rc.top + (rcUp.top + rcUp.bottom) / 2);
        bHot = WaitForPicture(window, expected, rcUp) && WaitForPicture(window, expected, rcDown);
        ParkMouse();
        bNormalAgain = WaitForPicture(window, normal, rcUp);
    }));
    EXPECT_TRUE(bHot);
    EXPECT_TRUE(bNormalAgain) << "the arrow stays hot after the pointer left";
}

// A size grip control shows the theme's size box on its parent's
// background and takes no part in the mouse's scroll bar operations.
TEST_P(ScrollBarLookTest, SizeGripControlShowsTheSizeBoxAndIsNoScrollBar)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 150, 560, 450});
    CXTPSkinThemeMetrics* pMetrics = Engine()->GetMetrics();
    HWND hGrip = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, 100, 100,
                                 pMetrics->m_cxVScroll, pMetrics->m_cyHScroll, window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hGrip, nullptr);
    ASSERT_TRUE(Activate(window));
    Repaint(window);
    RECT rc = {0, 0, pMetrics->m_cxVScroll, pMetrics->m_cyHScroll};
    CExpected expected(rc.right, rc.bottom);
    expected.Fill(rc, pMetrics->m_clrTheme[COLOR_BTNFACE]);
    expected.Part("SCROLLBAR", SBP_SIZEBOX, 1, rc);
    EXPECT_TRUE(WaitForPicture(hGrip, expected, rc));

    CEventLog log;
    RECT rcGrip = WindowRect(hGrip);
    ASSERT_TRUE(RunInput([&] { MoveMouseTo(CentreOf(rcGrip)); }));
    PumpFor(100);
    EXPECT_EQ(static_cast<CXTPSkinObjectScrollBar*>(FrameOf(hGrip))->GetControlInfo()->hotPart, 0);
    EXPECT_TRUE(WaitForPicture(hGrip, expected, rc));
    EXPECT_EQ(CEventLog::Count('N', SB_ENDSCROLL), 0);
}

// A WM_QUIT, or the capture taken away, ends a caption button press or an
// arrow press: nothing more is sent (no command, no further line, no end of
// scrolling), the quit message is put back for the program's own loop.
TEST(MouseOperationEndTest, QuitOrLostCaptureEndsTheOperationQuietly)
{
    ASSERT_TRUE(LoadTheme(Theme::Own));
    ParkMouse();
    // A window of this thread that takes the capture away when asked.
    const UINT WM_TAKE_CAPTURE = WM_APP + 7;
    struct CTaker {
        static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        {
            if (nMsg == WM_APP + 7) {
                ReleaseCapture();
                return 0;
            }
            return DefWindowProcA(hWnd, nMsg, wParam, lParam);
        }
    };
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CTaker::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavmioCaptureTaker";
    RegisterClassA(&wc);
    HWND hTaker = CreateWindowExA(0, "TavmioCaptureTaker", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hTaker, nullptr);
    const DWORD dwThread = GetCurrentThreadId();

    for (bool bButton : {true, false}) {
        for (bool bQuit : {true, false}) {
            SCOPED_TRACE(testing::Message() << (bButton ? "close button, " : "scroll arrow, ")
                                            << (bQuit ? "WM_QUIT" : "capture taken"));
            CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, RECT{200, 150, 560, 450});
            SetScroll(window, SB_VERT, 0, 99, 10, 20);
            ASSERT_TRUE(Activate(window));
            Repaint(window);
            CXTPSkinObjectFrame* pFrame = window.Frame();
            RECT rcTarget = {};
            if (bButton) {
                rcTarget = pFrame->GetCaptionButtons()[0]->m_rcButton;
            } else {
                const CXTPSkinScrollBarInfo& sbi = *pFrame->GetScrollBarInfo(SB_VERT);
                rcTarget = RECT{sbi.crossStart, sbi.downArrowStart, sbi.crossEnd, sbi.end};
            }
            POINT pt = CentreOf(ToScreen(window, rcTarget));
            CEventLog log;
            int nLinesAtEnd = -1;
            bool bEnded = false;
            ASSERT_TRUE(RunInput([&] {
                MoveMouseTo(pt);
                MouseButton(true);
                tavtest::WaitUntil(
                    [&] {
                        return bButton ? pFrame->GetPressedButton() != nullptr
                                       : CEventLog::Count('N', SB_LINEDOWN) >= 1;
                    },
                    5000);
                if (bQuit)
                    PostThreadMessageA(dwThread, WM_QUIT, 42, 0);
                else
                    PostMessageA(hTaker, WM_TAKE_CAPTURE, 0, 0);
                bEnded = tavtest::WaitUntil(
                    [&] { return bButton ? !pFrame->GetPressedButton() : !pFrame->GetScrollTracking(); }, 5000);
                nLinesAtEnd = CEventLog::Count('N', SB_LINEDOWN);
                // Longer than the repeat's first delay: no line may follow.
                Sleep(GetDoubleClickTime());
                MouseButton(false);
            }));
            PumpFor(50);
            EXPECT_TRUE(bEnded);
            EXPECT_EQ(GetCapture(), nullptr);
            EXPECT_EQ(CEventLog::Count('Q', 42), bQuit ? 1 : 0);
            EXPECT_EQ(window.Messages(WM_SYSCOMMAND).size(), 0u);
            EXPECT_EQ(CEventLog::Count('N', SB_LINEDOWN), nLinesAtEnd);
            EXPECT_EQ(CEventLog::Count('N', SB_ENDSCROLL), 0);
        }
    }
    DestroyWindow(hTaker);
}

INSTANTIATE_TEST_SUITE_P(Bars, ScrollBarLookTest, ::testing::Values(Theme::Own, Theme::Light), ThemeParamName);

} // namespace
