// Caption buttons under the real mouse: hot when the pointer is over them,
// pressed while the button is held, the system command when released over
// them and nothing when released elsewhere; a disabled close button; and
// what the frame answers to hit tests over its buttons, scroll bars and
// the rest of the window.
#include "FrameTestSupport.h"

#include "XTPSkinEngine.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace {

using namespace frametest;
using tavtest::MouseButton;
using tavtest::MoveMouseTo;

// Every test runs once per theme package; SetUp loads that package and parks the pointer so that
// no caption button starts out hot.
class CaptionButtonTest : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTheme(GetParam()));
        ParkMouse();
    }
};

// The window with the caption under button pButton drawn in a state, as
// the theme draws it.
std::unique_ptr<CExpected> ButtonPicture(HWND hWnd, const CXTPSkinCaptionButton* pButton, int nState)
{
    // The expected picture is the size of the whole window, in window coordinates like m_rcButton;
    // only the caption band and the one button are drawn, so it is only compared inside the
    // button's rectangle.
    RECT rc = WindowRect(hWnd);
    auto pExpected = std::make_unique<CExpected>(rc.right - rc.left, rc.bottom - rc.top);
    CXTPSkinObjectFrame* pFrame = FrameOf(hWnd);
    bool bTool = (GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    // The caption part is drawn in state 1 while the frame is active and 2 otherwise, as the small
    // caption for tool windows, from the top of the window down to the top border's height.
    pExpected->Part("WINDOW", bTool ? WP_SMALLCAPTION : WP_CAPTION, pFrame->IsFrameActive() ? 1 : 2,
                    RECT{0, 0, rc.right - rc.left, pFrame->GetBorders().top});
    pExpected->Part("WINDOW", pButton->m_nPart, nState, pButton->m_rcButton);
    return pExpected;
}

// Returns the first of the frame's caption buttons with this hit code, or nullptr when the window
// has none, as for a help button on an overlapped window.
CXTPSkinCaptionButton* ButtonOf(HWND hWnd, int nHitCode)
{
    for (auto& pButton : FrameOf(hWnd)->GetCaptionButtons()) {
        if (pButton->m_nHitCode == nHitCode)
            return pButton.get();
    }
    return nullptr;
}

// The commands of caption buttons the window received, in order. (A press
// on the caption away from any button starts the system's move, SC_MOVE.)
std::vector<UINT> Commands(const CFrameWindow& window)
{
    std::vector<UINT> commands;
    for (const CRecorded& rec : window.Messages(WM_SYSCOMMAND)) {
        // The low four bits of a system command's wParam are masked off before comparing, so a raw
        // value of SC_CLOSE plus 2 still counts as SC_CLOSE.
        if ((rec.wParam & 0xFFF0) != SC_MOVE)
            commands.push_back(static_cast<UINT>(rec.wParam & 0xFFF0));
    }
    return commands;
}

// One window style and one of its buttons, with the command a full click on that button must send.
struct CButtonCase {
    const char* pszWindow;
    DWORD dwStyle, dwExStyle;
    bool bMaximized;
    int nHitCode;
    UINT nCommand;
};

// On a maximized window the maximize button sends SC_RESTORE; the help button only exists with
// WS_EX_CONTEXTHELP.
const CButtonCase g_buttonCases[] = {
    {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, HTCLOSE, SC_CLOSE},
    {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, HTMAXBUTTON, SC_MAXIMIZE},
    {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, HTMINBUTTON, SC_MINIMIZE},
    {"maximized", WS_OVERLAPPEDWINDOW, 0, true, HTMAXBUTTON, SC_RESTORE},
    {"help", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP, false, HTHELP, SC_CONTEXTHELP},
};

TEST_P(CaptionButtonTest, HotPressedAndReleasedOverTheButtonSendsItsCommand)
{
    for (const CButtonCase& c : g_buttonCases) {
        SCOPED_TRACE(testing::Message() << c.pszWindow << " window, button " << c.nHitCode);
        CFrameWindow window(c.dwStyle, c.dwExStyle, RECT{200, 200, 560, 440});
        ShowWindow(window, c.bMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
        ASSERT_TRUE(Activate(window));
        Repaint(window);
        CXTPSkinCaptionButton* pButton = ButtonOf(window, c.nHitCode);
        ASSERT_NE(pButton, nullptr);
        const RECT rcButton = pButton->m_rcButton;
        // States 1, 2 and 3 are the normal, hot and pressed pictures of the button, built before
        // any input so that each wait compares against a fixed picture.
        auto pNormal = ButtonPicture(window, pButton, 1);
        auto pHot = ButtonPicture(window, pButton, 2);
        auto pPressed = ButtonPicture(window, pButton, 3);
        EXPECT_TRUE(WaitForPicture(window, *pNormal, rcButton));

        POINT ptButton = CentreOf(ToScreen(window, rcButton));
        bool bHot = false, bPressed = false;
        // The pictures are checked inside the input sequence so that the pressed look is seen
        // while the button is still held; the results go into flags and are checked afterwards, so
        // a failed wait still lets the sequence release the mouse button.
        ASSERT_TRUE(RunInput([&] {
            MoveMouseTo(ptButton);
            bHot = WaitForPicture(window, *pHot, rcButton);
            MouseButton(true);
            bPressed = WaitForPicture(window, *pPressed, rcButton);
            MouseButton(false);
        }));
        // Gives the window time to receive the command that the release sends before the recorded
        // messages are read.
        PumpFor(50);
        EXPECT_TRUE(bHot) << "no hot button under the pointer";
        EXPECT_TRUE(bPressed) << "no pressed button while it is held";
        // Exactly one command is expected: SC_MOVE is left out by Commands, so a stray press on
        // the caption does not count.
        EXPECT_EQ(Commands(window), std::vector<UINT>{c.nCommand});
        ParkMouse();
        EXPECT_TRUE(WaitForPicture(window, *pNormal, rcButton)) << "still hot after the pointer left";
    }
}

TEST_P(CaptionButtonTest, ReleasedAwayFromTheButtonSendsNothingUntilItComesBack)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 200, 560, 440});
    ASSERT_TRUE(Activate(window));
    Repaint(window);
    CXTPSkinCaptionButton* pClose = ButtonOf(window, HTCLOSE);
    ASSERT_NE(pClose, nullptr);
    const RECT rcClose = pClose->m_rcButton;
    auto pPressed = ButtonPicture(window, pClose, 3);
    auto pHot = ButtonPicture(window, pClose, 2);
    POINT ptClose = CentreOf(ToScreen(window, rcClose));
    // Away from the button, still over the caption.
    POINT ptAway = {ptClose.x - 3 * (rcClose.right - rcClose.left) - 30, ptClose.y};

    bool bPressed = false, bReleasedLook = false;
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ptClose);
        MouseButton(true);
        bPressed = WaitForPicture(window, *pPressed, rcClose);
        MoveMouseTo(ptAway);
        // While the mouse button is held with the pointer away, the close button must show its hot
        // picture, not the pressed one.
        bReleasedLook = WaitForPicture(window, *pHot, rcClose);
        MouseButton(false);
    }));
    PumpFor(50);
    EXPECT_TRUE(bPressed);
    EXPECT_TRUE(bReleasedLook) << "the button still looks pressed with the pointer away";
    // A release away from the button sends nothing at all.
    EXPECT_EQ(Commands(window), std::vector<UINT>{});

    bool bPressedAgain = false;
    std::string strState;
    DWORD dwThread = GetCurrentThreadId();
    // Second pass: press, leave and come back while still holding. The button must look pressed
    // again, and the release then closes. strState is only built on failure, to report the capture
    // and the frame's hot and pressed buttons.
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ptClose);
        MouseButton(true);
        MoveMouseTo(ptAway);
        bool bHotAway = WaitForPicture(window, *pHot, rcClose);
        MoveMouseTo(ptClose);
        bPressedAgain = WaitForPicture(window, *pPressed, rcClose);
        if (!bPressedAgain) {
            GUITHREADINFO info = {};
            info.cbSize = sizeof(info);
            GetGUIThreadInfo(dwThread, &info);
            CXTPSkinObjectFrame* pFrame = FrameOf(window);
            strState = "hot away " + std::to_string(bHotAway) + ", capture " +
                       std::to_string(info.hwndCapture == window.Get()) + ", hot " +
                       std::to_string(pFrame->GetHotButton() != nullptr) + ", pressed " +
                       std::to_string(pFrame->GetPressedButton() != nullptr);
        }
        MouseButton(false);
    }));
    PumpFor(50);
    EXPECT_TRUE(bPressedAgain) << strState;
    EXPECT_EQ(Commands(window), std::vector<UINT>{SC_CLOSE});
}

TEST_P(CaptionButtonTest, DisabledCloseIsDrawnDisabledAndIgnoresClicks)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 200, 560, 440});
    ASSERT_TRUE(Activate(window));
    // Graying SC_CLOSE in the system menu is what the frame reads to disable its close button,
    // drawn in state 4 while active.
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    Repaint(window);
    CXTPSkinCaptionButton* pClose = ButtonOf(window, HTCLOSE);
    ASSERT_NE(pClose, nullptr);
    EXPECT_FALSE(pClose->m_bEnabled);
    const RECT rcClose = pClose->m_rcButton;
    EXPECT_TRUE(WaitForPicture(window, *ButtonPicture(window, pClose, 4), rcClose));

    POINT ptClose = CentreOf(ToScreen(window, rcClose));
    ASSERT_TRUE(RunInput([&] {
        MoveMouseTo(ptClose);
        MouseButton(true);
        MouseButton(false);
    }));
    PumpFor(100);
    // A full click on the disabled button sends no command.
    EXPECT_EQ(Commands(window), std::vector<UINT>{});

    // Inactive, it is the inactive disabled state.
    CFrameWindow other(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{700, 500, 900, 650});
    // Activating a second window makes this one inactive; the wait is on the frame's own flag
    // before its picture, which must then be state 8, the inactive disabled close button.
    ASSERT_TRUE(Activate(other));
    ASSERT_TRUE(PumpUntil([&] { return !FrameOf(window)->IsFrameActive(); }, 3000));
    EXPECT_TRUE(WaitForPicture(window, *ButtonPicture(window, ButtonOf(window, HTCLOSE), 8), rcClose));
}

// What WM_NCHITTEST answers at points of the window, in window
// coordinates relative to the frame's own parts.
TEST_P(CaptionButtonTest, HitTestsAnswerForButtonsBarsAndFrame)
{
    // Both scroll bars are shown so that the size grip exists where they meet.
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE, 0, RECT{200, 200, 560, 440});
    SetScroll(window, SB_VERT, 0, 99, 20, 0);
    SetScroll(window, SB_HORZ, 0, 99, 20, 0);
    Repaint(window);
    CXTPSkinObjectFrame* pFrame = window.Frame();
    ASSERT_NE(pFrame, nullptr);
    RECT rc = WindowRect(window);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // Border thicknesses of the frame in window coordinates; top includes the caption.
    const RECT b = pFrame->GetBorders();
    const RECT rcClose = ButtonOf(window, HTCLOSE)->m_rcButton;
    const RECT rcMax = ButtonOf(window, HTMAXBUTTON)->m_rcButton;
    const RECT rcMin = ButtonOf(window, HTMINBUTTON)->m_rcButton;
    const RECT rcVert = pFrame->GetScrollBarInfo(SB_VERT)->barRect;
    const RECT rcHorz = pFrame->GetScrollBarInfo(SB_HORZ)->barRect;
    struct CPoint {
        const char* pszWhere;
        POINT pt;
        LRESULT nHit;
    };
    // Points are in window coordinates. Inner columns test the last pixel of each border: with w =
    // 360 and b.right = 8, x = 352 must still be HTRIGHT, and b.left - 1 the last column of the
    // left border.
    const CPoint points[] = {
        {"close button", CentreOf(rcClose), HTCLOSE},
        {"maximize button", CentreOf(rcMax), HTMAXBUTTON},
        {"minimize button", CentreOf(rcMin), HTMINBUTTON},
        // Between two skinned buttons, where the system has one of its own.
        {"gap between buttons", {rcClose.left - 1, (rcClose.top + rcClose.bottom) / 2}, HTCAPTION},
        {"right of the close button", {rcClose.right + 1, (rcClose.top + rcClose.bottom) / 2}, HTCAPTION},
        {"caption", {w / 2, b.top / 2}, HTCAPTION},
        {"caption's last row", {w / 2, b.top - 1}, HTCAPTION},
        {"client area", {w / 2, h / 2}, HTCLIENT},
        {"vertical bar", CentreOf(rcVert), HTVSCROLL},
        {"horizontal bar", CentreOf(rcHorz), HTHSCROLL},
        {"size grip", {rcVert.left + 2, rcHorz.top + 2}, HTBOTTOMRIGHT},
        {"left border", {0, h / 2}, HTLEFT},
        {"left border's inner column", {b.left - 1, h / 2}, HTLEFT},
        {"right border's inner column", {w - b.right, h / 2}, HTRIGHT},
        {"bottom border's inner row", {w / 2, h - b.bottom}, HTBOTTOM},
        {"bottom border", {w / 2, h - 1}, HTBOTTOM},
        {"outside", {-5, h / 2}, HTNOWHERE},
    };
    for (const CPoint& p : points) {
        SCOPED_TRACE(p.pszWhere);
        // Points are turned into screen coordinates by adding the window's origin, since
        // WM_NCHITTEST takes screen points; "outside" lands 5 pixels left of the window.
        LRESULT nHit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(rc.left + p.pt.x, rc.top + p.pt.y));
        EXPECT_EQ(nHit, p.nHit);
    }

    // Maximized, the buttons reach two pixels up and the close button two
    // pixels to the right.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    // The maximized frame lays its buttons out again, so their rectangles are read anew; the
    // maximize button becomes the restore part.
    Repaint(window);
    rc = WindowRect(window);
    const RECT rcMaxClose = ButtonOf(window, HTCLOSE)->m_rcButton;
    const RECT rcRestore = ButtonOf(window, HTMAXBUTTON)->m_rcButton;
    EXPECT_EQ(ButtonOf(window, HTMAXBUTTON)->m_nPart, WP_RESTOREBUTTON);
    const CPoint maximized[] = {
        {"above the close button", {rcMaxClose.left + 2, rcMaxClose.top - 2}, HTCLOSE},
        {"right of the close button", {rcMaxClose.right + 1, rcMaxClose.top + 2}, HTCLOSE},
        {"above the restore button", {rcRestore.left + 2, rcRestore.top - 2}, HTMAXBUTTON},
        {"right of the restore button", {rcRestore.right + 1, rcRestore.top + 2}, HTCAPTION},
    };
    for (const CPoint& p : maximized) {
        SCOPED_TRACE(p.pszWhere);
        LRESULT nHit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(rc.left + p.pt.x, rc.top + p.pt.y));
        EXPECT_EQ(nHit, p.nHit);
    }
}

// ThemeParamName names each instance after its theme package.
INSTANTIATE_TEST_SUITE_P(Buttons, CaptionButtonTest, ::testing::Values(Theme::Own, Theme::Light), ThemeParamName);

} // namespace
