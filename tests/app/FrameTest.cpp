// The real program's windows have the theme's frames: the main window, the
// about box and the message box each show the theme's borders, caption and
// caption buttons (compared with the parts drawn directly by the theme, in
// this process, with the program's own theme package) and are shaped by the
// caption's corners; the main window's caption buttons work with the real
// mouse.
#include "FrameTestSupport.h"

#include "ProgramDriver.h"
#include "Resource.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeMetrics.h"
#include "XTPSkinThemeSchema.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace {

using namespace frametest;
using tavtest::CProgram;
using tavtest::WaitUntil;

class ProgramFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTheme(Theme::Own)) << "the program's theme package";
        ParkMouse();
        ASSERT_TRUE(m_program.Start());
    }
    CProgram m_program;
};

// A caption button of another process's window, found by hit testing along
// the caption's middle row; empty when there is none.
RECT FindButton(HWND hWnd, const RECT& b, LRESULT nHitCode)
{
    RECT rcWindow = WindowRect(hWnd);
    const int w = rcWindow.right - rcWindow.left;
    auto HitAt = [&](int x, int y) {
        return SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(rcWindow.left + x, rcWindow.top + y));
    };
    RECT rc = {0, 0, 0, 0};
    const int yMiddle = b.top / 2;
    for (int x = w - 1; x >= 0; x--) {
        if (HitAt(x, yMiddle) != nHitCode)
            continue;
        rc.right = x + 1;
        while (x > 0 && HitAt(x - 1, yMiddle) == nHitCode)
            x--;
        rc.left = x;
        break;
    }
    if (rc.right == 0)
        return rc;
    int xMiddle = (rc.left + rc.right) / 2, y = yMiddle;
    while (y > 0 && HitAt(xMiddle, y - 1) == nHitCode)
        y--;
    rc.top = y;
    y = yMiddle;
    while (y < b.top && HitAt(xMiddle, y + 1) == nHitCode)
        y++;
    rc.bottom = y + 1;
    return rc;
}

// Compares the frame of a window of the program with the theme's parts:
// borders, caption strip (without icon and text), caption buttons (close,
// and minimize with the disabled maximize between them when bMinimize), and
// the region's corners.
void ExpectThemedFrame(HWND hWnd, const std::string& strName, bool bIcon, bool bMinimize)
{
    SCOPED_TRACE(strName);
    CXTPSkinThemeSchema* pSchema = Engine()->GetSchema();
    DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE));
    const RECT b = pSchema->GetFrameBorders(dwStyle, dwExStyle);
    RECT rcWindow = WindowRect(hWnd);
    const int w = rcWindow.right - rcWindow.left, h = rcWindow.bottom - rcWindow.top;

    // The client area is inside those borders.
    RECT rcClient;
    GetClientRect(hWnd, &rcClient);
    MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    EXPECT_EQ(rcClient.left - rcWindow.left, b.left);
    EXPECT_EQ(rcClient.top - rcWindow.top, b.top);

    // Active: the program's window is in front.
    SetForegroundWindow(hWnd);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == hWnd; }, 5000));

    RECT rcClose = FindButton(hWnd, b, HTCLOSE);
    ASSERT_GT(rcClose.right, rcClose.left) << "no close button";
    std::vector<std::pair<int, RECT>> buttons = {{WP_CLOSEBUTTON, rcClose}};
    if (bMinimize) {
        RECT rcMin = FindButton(hWnd, b, HTMINBUTTON);
        ASSERT_GT(rcMin.right, rcMin.left) << "no minimize button";
        buttons.push_back({WP_MINBUTTON, rcMin});
        buttons.push_back({WP_MAXBUTTON, RECT{rcMin.right + 2, rcMin.top, rcClose.left - 2, rcMin.bottom}});
    }

    // The caption's text, in the theme's caption font, after the icon.
    char szText[256] = {};
    GetWindowTextA(hWnd, szText, sizeof(szText));
    HDC hScreen = GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hScreen, Engine()->GetMetrics()->m_hCaptionFont);
    SIZE szText2 = {0, 0};
    GetTextExtentPoint32A(hScreen, szText, lstrlenA(szText), &szText2);
    SelectObject(hScreen, hOld);
    ReleaseDC(nullptr, hScreen);
    int nTextRight = b.left + 2 + (bIcon ? GetSystemMetrics(SM_CXSMICON) : 0) + szText2.cx + 16;

    CExpected expected(w, h);
    const RECT rcCaption = {0, 0, w, b.top};
    const RECT rcLeft = {0, b.top, b.left, h - b.bottom}, rcRight = {w - b.right, b.top, w, h - b.bottom};
    const RECT rcBottom = {0, h - b.bottom, w, h};
    expected.Part("WINDOW", WP_FRAMELEFT, 1, rcLeft);
    expected.Part("WINDOW", WP_FRAMERIGHT, 1, rcRight);
    expected.Part("WINDOW", WP_FRAMEBOTTOM, 1, rcBottom);
    expected.Part("WINDOW", WP_CAPTION, 1, rcCaption);
    std::vector<RECT> skip = {RECT{b.left, 0, nTextRight, b.top}};
    for (const auto& button : buttons)
        skip.push_back(button.second);
    bool bSame = WaitUntil(
        [&] {
            tavtest::CScreenShot shot(rcWindow);
            for (const RECT& rc : {rcLeft, rcRight, rcBottom, rcCaption}) {
                if (CountDifferent(shot, expected, rc, skip) != 0)
                    return false;
            }
            return true;
        },
        5000);
    tavtest::CScreenShot shot(rcWindow);
    shot.Save(strName + ".bmp");
    EXPECT_TRUE(bSame) << "borders or caption are not the theme's";
    for (const RECT& rc : {rcLeft, rcRight, rcBottom, rcCaption}) {
        EXPECT_GT(CountOpaque(expected, rc), 0);
        EXPECT_EQ(CountDifferent(shot, expected, rc, skip), 0);
    }
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.first);
        CExpected picture(w, h);
        picture.Part("WINDOW", WP_CAPTION, 1, rcCaption);
        picture.Part("WINDOW", button.first, button.first == WP_MAXBUTTON ? 4 : 1, button.second);
        EXPECT_GT(CountOpaque(picture, button.second), 0);
        EXPECT_EQ(CountDifferent(shot, picture, button.second), 0);
    }

    // Shaped by the caption's corners.
    CWindowRegion region(hWnd);
    ASSERT_TRUE(region.bHasRegion);
    int nWrong = 0;
    for (int y = 0; y < b.top; y++) {
        for (int x = 0; x < w; x++)
            nWrong += region.Contains(x, y) == expected.IsTransparent(x, y) ? 1 : 0;
    }
    EXPECT_EQ(nWrong, 0);
}

TEST_F(ProgramFrameTest, MainWindowAboutBoxAndMessageBoxHaveTheThemesFrames)
{
    HWND hMain = m_program.Main();
    // The program starts behind this (foreground) process, and Wine tells a
    // window that is already its thread's active one nothing when its
    // thread comes to the front: the main window is drawn active once it is
    // activated again, after the boxes.
    PostMessageA(hMain, WM_SYSCOMMAND, 0x0010, 0);
    HWND hAbout = m_program.WaitForDialog("About...");
    ASSERT_NE(hAbout, nullptr);
    ExpectThemedFrame(hAbout, "about-box-frame", false, false);
    PostMessageA(hAbout, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hAbout); }));

    // "Please select a profile!": Download without a quality.
    SendMessageA(m_program.Item(IDC_COMBO_QUALITY), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    PostMessageA(m_program.Item(IDC_EDIT_URL), WM_KEYDOWN, VK_RETURN, 0);
    HWND hBox = m_program.WaitForDialog(CProgram::AppTitle());
    ASSERT_NE(hBox, nullptr);
    ExpectThemedFrame(hBox, "message-box-frame", false, false);
    PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hBox); }));

    // As it was at the start (the screenshot shows it so).
    SendMessageA(m_program.Item(IDC_COMBO_QUALITY), CB_SETCURSEL, 0, 0);
    ExpectThemedFrame(hMain, "main-window-frame", true, true);
}

TEST_F(ProgramFrameTest, MainWindowCaptionButtonsWorkWithTheMouse)
{
    HWND hMain = m_program.Main();
    const RECT b = Engine()->GetSchema()->GetWindowFrameBorders(hMain);
    SetForegroundWindow(hMain);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == hMain; }, 5000));
    RECT rcWindow = WindowRect(hMain);

    // Minimize, then back.
    RECT rcMin = FindButton(hMain, b, HTMINBUTTON);
    ASSERT_GT(rcMin.right, rcMin.left);
    POINT ptMin = CentreOf(rcMin);
    ASSERT_TRUE(tavtest::ClickAt(rcWindow.left + ptMin.x, rcWindow.top + ptMin.y));
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(hMain) != FALSE; }, 5000)) << "the minimize button did nothing";
    ShowWindow(hMain, SW_RESTORE);
    SetForegroundWindow(hMain);
    ASSERT_TRUE(WaitUntil([&] { return !IsIconic(hMain) && GetForegroundWindow() == hMain; }, 5000));

    // The disabled maximize button does nothing.
    RECT rcClose = FindButton(hMain, b, HTCLOSE);
    ASSERT_GT(rcClose.right, rcClose.left);
    rcWindow = WindowRect(hMain);
    ASSERT_TRUE(tavtest::ClickAt(rcWindow.left + (rcMin.right + rcClose.left) / 2, rcWindow.top + ptMin.y));
    EXPECT_TRUE(tavtest::HoldsFor([&] { return IsWindow(hMain) && !IsZoomed(hMain) && !IsIconic(hMain); }, 500));

    // Close ends the program.
    POINT ptClose = CentreOf(rcClose);
    ASSERT_TRUE(tavtest::ClickAt(rcWindow.left + ptClose.x, rcWindow.top + ptClose.y));
    DWORD dwExit = 1;
    EXPECT_TRUE(m_program.WaitForExit(10000, &dwExit)) << "the close button did not end the program";
    EXPECT_EQ(dwExit, 0u);
    ParkMouse();
}

} // namespace
