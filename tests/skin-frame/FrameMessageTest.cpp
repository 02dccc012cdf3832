// The frame skin's messages on real windows: the client area inside the
// theme's borders, the height a captioned window gains for the theme's
// caption, the caption redrawn on activation and new text, the region
// removed with the caption, WM_PRINT of the frame alone, the activation
// rules (stay-active windows, disabled windows, dialog procedures) and the
// colours and brushes child controls get.
#include "FrameTestSupport.h"

#include "ThemeTestSupport.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace {

using namespace frametest;

// Each test starts from the program's own theme. Tests that load another theme or change options
// are undone by the next SetUp and by TearDown.
class FrameMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTheme(Theme::Own));
        ParkMouse();
    }
    // Restores all three options, since the caption-height test switches the metrics option off
    // for one case.
    void TearDown() override { Engine()->SetOptions(SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS); }
    CXTPSkinThemeMetrics* Metrics() const { return Engine()->GetMetrics(); }
};

// The client area in window coordinates.
RECT ClientInWindow(HWND hWnd)
{
    // The client rectangle is mapped to screen coordinates and then shifted by the window's
    // origin, so 0,0 is the window's top-left corner.
    RECT rcWindow = WindowRect(hWnd), rcClient;
    GetClientRect(hWnd, &rcClient);
    MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    OffsetRect(&rcClient, -rcWindow.left, -rcWindow.top);
    return rcClient;
}

TEST_F(FrameMessageTest, ClientAreaLiesInsideTheThemesBorders)
{
    CFrameWindow parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{100, 100, 700, 600});
    CXTPSkinThemeMetrics* m = Metrics();
    // Lines: frame lines of cx/cy border each; edge: a client edge; the
    // caption: the theme's (small) caption height on top.
    struct CCase {
        // Each case names the styles and the expected frame: how many border-width lines, whether
        // a client edge adds, and which caption height sits on top.
        const char* pszName;
        DWORD dwStyle, dwExStyle;
        int nLines;
        bool bEdge;
        int nCaption; // 0 none, 1 caption, 2 small caption
    };
    // For example, with a border of 1 and m_nBorderSize of 1, the overlapped window has 4 lines,
    // so its client starts 4 pixels in from each side.
    const CCase cases[] = {
        {"child with border", WS_CHILD | WS_BORDER, 0, 1, false, 0},
        {"child with client edge", WS_CHILD, WS_EX_CLIENTEDGE, 0, true, 0},
        {"child with border and client edge", WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, 1, true, 0},
        {"child with static edge", WS_CHILD, WS_EX_STATICEDGE, 1, false, 0},
        {"popup with thick frame", WS_POPUP | WS_THICKFRAME, WS_EX_WINDOWEDGE, 2 + m->m_nBorderSize, false, 0},
        {"captioned popup", WS_POPUP | WS_CAPTION, WS_EX_WINDOWEDGE, 3, false, 1},
        {"overlapped", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE, 3 + m->m_nBorderSize, false, 1},
        {"tool window", WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE,
         3 + m->m_nBorderSize, false, 2},
        {"modal frame", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, 3, false, 1},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Only child windows get the parent. The rest are top-level windows at the same rectangle.
        HWND hParent = (c.dwStyle & WS_CHILD) ? parent.Get() : nullptr;
        CFrameWindow window(c.dwStyle | WS_VISIBLE, c.dwExStyle, RECT{20, 20, 220, 170}, "", hParent);
        // Checks that the extended style came through unchanged, so the expected edges match what
        // the window really has.
        ASSERT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), c.dwExStyle);
        RECT rc = WindowRect(window), rcClient = ClientInWindow(window);
        int cx = c.nLines * m->m_cxBorder + (c.bEdge ? m->m_cxEdge : 0);
        int cy = c.nLines * m->m_cyBorder + (c.bEdge ? m->m_cyEdge : 0);
        int nCaption = c.nCaption == 1 ? m->m_cyCaption : c.nCaption == 2 ? m->m_cySmallCaption : 0;
        EXPECT_EQ(rcClient.left, cx);
        EXPECT_EQ(rcClient.right, rc.right - rc.left - cx);
        // The caption adds only at the top. The bottom keeps just the lines and edge.
        EXPECT_EQ(rcClient.top, cy + nCaption);
        EXPECT_EQ(rcClient.bottom, rc.bottom - rc.top - cy);
    }
}

TEST_F(FrameMessageTest, CaptionedTopLevelWindowsGrowByTheThemesCaption)
{
    CFrameWindow parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{100, 100, 700, 600});
    CXTPSkinThemeMetrics* m = Metrics();
    // The theme's caption height minus the system's caption height is what a captioned top-level
    // window must gain. With no difference the test could not tell skinned from unskinned.
    const int nGrow = m->m_cyCaption - m->m_cyOsCaption;
    const int nSmallGrow = m->m_cySmallCaption - m->m_cyOsSmallCaption;
    ASSERT_NE(nGrow, 0) << "the theme's caption is as high as the system's: nothing to see";
    struct CCase {
        const char* pszName;
        DWORD dwStyle, dwExStyle;
        bool bChild;
        DWORD dwOptions;
        int nGrow;
    };
    const DWORD dwAll = SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS;
    const CCase cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, dwAll, nGrow},
        {"tool window", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, dwAll, nSmallGrow},
        {"captioned child", WS_CHILD | WS_CAPTION, 0, true, dwAll, 0},
        {"uncaptioned popup", WS_POPUP | WS_BORDER, 0, false, dwAll, 0},
        {"overlapped without theme metrics", WS_OVERLAPPEDWINDOW, 0, false,
         SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The options are set before the window exists, because the growth happens while it is
        // created.
        Engine()->SetOptions(c.dwOptions);
        CFrameWindow window(c.dwStyle, c.dwExStyle, RECT{20, 20, 320, 220}, "", c.bChild ? parent.Get() : nullptr);
        RECT rc = WindowRect(window);
        // The width never changes. Only the height gains the caption difference.
        EXPECT_EQ(rc.right - rc.left, 300);
        EXPECT_EQ(rc.bottom - rc.top, 200 + c.nGrow);
    }
}

// The caption strip of a window (between its sides, without icon and
// buttons) compared with the caption part in a state.
int CaptionDifferences(HWND hWnd, int nState)
{
    // The caption is drawn in the given state across the whole width. The icon and the caption
    // buttons are skipped, leaving only caption background and text to differ.
    CXTPSkinObjectFrame* pFrame = FrameOf(hWnd);
    RECT rc = WindowRect(hWnd);
    const int w = rc.right - rc.left;
    const RECT b = pFrame->GetBorders();
    CExpected expected(w, rc.bottom - rc.top);
    expected.Part("WINDOW", WP_CAPTION, nState, RECT{0, 0, w, b.top});
    std::vector<RECT> skip = {RECT{b.left + 1, 0, b.left + 3 + GetSystemMetrics(SM_CXSMICON), b.top}};
    for (const auto& pButton : pFrame->GetCaptionButtons())
        skip.push_back(pButton->m_rcButton);
    // A fresh screenshot is taken on each call, so PumpUntil can poll until the repaint lands.
    return CountDifferent(tavtest::CScreenShot(rc), expected, RECT{0, 0, w, b.top}, skip);
}

TEST_F(FrameMessageTest, ActivationAndNewTextRedrawTheCaption)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 150, 560, 400});
    ASSERT_TRUE(Activate(window));
    Repaint(window);
    // Across these checks, state 1 is the active caption and state 2 the inactive one.
    EXPECT_TRUE(PumpUntil([&] { return CaptionDifferences(window, 1) == 0; }, 3000)) << "not drawn active";

    CFrameWindow other(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{700, 600, 900, 750});
    ASSERT_TRUE(Activate(other));
    // Activating another window must clear the frame's own active flag before the redraw is
    // awaited.
    EXPECT_FALSE(window.Frame()->IsFrameActive());
    EXPECT_TRUE(PumpUntil([&] { return CaptionDifferences(window, 2) == 0; }, 3000)) << "not drawn inactive";

    ASSERT_TRUE(Activate(window));
    EXPECT_TRUE(PumpUntil([&] { return CaptionDifferences(window, 1) == 0; }, 3000));
    SetWindowTextA(window, "Tavmio frame text");
    // More than 20 differing pixels counts as text drawn. Clearing the text must bring the count
    // back to 0.
    EXPECT_TRUE(PumpUntil([&] { return CaptionDifferences(window, 1) > 20; }, 3000)) << "no text drawn";
    SetWindowTextA(window, "");
    EXPECT_TRUE(PumpUntil([&] { return CaptionDifferences(window, 1) == 0; }, 3000)) << "the old text stayed";
    // A new icon: the system draws its own caption for it, the frame its.
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIcon(nullptr, IDI_WARNING)));
    // The icon is set by the line above. Afterwards the caption must match the theme again, with
    // the icon strip still skipped.
    EXPECT_TRUE(PumpUntil([&] { return CaptionDifferences(window, 1) == 0; }, 3000)) << "the system's caption shows";
}

TEST_F(FrameMessageTest, RemovingTheCaptionRemovesTheRegion)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 150, 560, 400});
    ASSERT_TRUE(CWindowRegion(window).bHasRegion);
    auto SetStyle = [&](DWORD dwStyle) {
        // SetWindowLong alone doesn't recompute the frame. SWP_FRAMECHANGED below sends
        // WM_NCCALCSIZE so the skin sees the new style.
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(dwStyle));
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    SetStyle(dwStyle & ~WS_CAPTION);
    EXPECT_FALSE(CWindowRegion(window).bHasRegion);
    // Without a caption there are no buttons either. Restoring the style must bring back the
    // region and all three buttons.
    EXPECT_TRUE(window.Frame()->GetCaptionButtons().empty());
    SetStyle(dwStyle);
    EXPECT_TRUE(CWindowRegion(window).bHasRegion);
    EXPECT_EQ(window.Frame()->GetCaptionButtons().size(), 3u);
}

TEST_F(FrameMessageTest, PrintOfTheNonClientAreaDrawsTheFrameAlone)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 150, 560, 400});
    ASSERT_TRUE(Activate(window));
    RECT rc = WindowRect(window);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const RECT b = window.Frame()->GetBorders();
    RECT rcClient = ClientInWindow(window);
    CXTPSkinThemeMetrics* m = Metrics();
    struct CCase {
        LPARAM nFlags;
        bool bClientErased;
    };
    // The first case prints the frame alone. The second also erases and paints the client, so its
    // centre pixel must turn the window colour.
    for (const CCase& c : {CCase{PRF_NONCLIENT, false}, CCase{PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT, true}}) {
        SCOPED_TRACE(c.nFlags);
        tavtest::CDib32 dib(w, h);
        RECT rcAll = {0, 0, w, h};
        // The green mark shows which pixels WM_PRINT left untouched.
        HBRUSH hMark = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dib.GetDC(), &rcAll, hMark);
        DeleteObject(hMark);
        LRESULT lResult = SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dib.GetDC()), c.nFlags);
        // The frame alone answers 1; with more, the system's answer.
        if (c.nFlags == PRF_NONCLIENT) {
            EXPECT_EQ(lResult, 1);
        }
        // GDI may batch drawing, so the flush makes the DIB's bits current before they are read.
        GdiFlush();
        CExpected expected(w, h);
        expected.Part("WINDOW", WP_FRAMELEFT, 1, RECT{0, b.top, b.left, h - b.bottom});
        expected.Part("WINDOW", WP_CAPTION, 1, RECT{0, 0, w, b.top});
        int nDifferent = 0;
        // Only the top-left corner is compared, the caption rows across the left border's width.
        // Only pixels the theme draws opaque are counted, since the transparent ones keep the
        // green.
        for (int y = 0; y < b.top; y++) {
            for (int x = 0; x < b.left; x++)
                nDifferent += expected.IsOpaque(x, y) && (dib.Bits()[y * w + x] & 0xFFFFFF) != expected.At(x, y);
        }
        EXPECT_EQ(nDifferent, 0) << "the frame's top left corner is not the theme's";
        uint32_t nClient = dib.Bits()[((rcClient.top + rcClient.bottom) / 2) * w + (rcClient.left + rcClient.right) / 2];
        COLORREF clrWindow = m->m_clrTheme[COLOR_WINDOW];
        // DIB pixels hold red in the high byte and COLORREF holds it in the low byte, so the theme
        // colour is repacked before comparing.
        uint32_t nWindow = (GetRValue(clrWindow) << 16) | (GetGValue(clrWindow) << 8) | GetBValue(clrWindow);
        EXPECT_EQ(nClient & 0xFFFFFF, c.bClientErased ? nWindow : 0x00FF00u);
    }
}

TEST_F(FrameMessageTest, ActivationFollowsStayActiveDisabledAndTheDialogProcedure)
{
    CFrameWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{200, 150, 560, 400});
    ASSERT_TRUE(Activate(window));
    CXTPSkinObjectFrame* pFrame = window.Frame();
    // A framework window object that asks to stay active.
    CWnd wnd;
    // The test window is attached to a CWnd so the frame can read its m_nFlags.
    ASSERT_TRUE(wnd.Attach(window));
    wnd.m_nFlags |= WF_STAYACTIVE;
    // Deactivation is sent directly, so the window's activation on the screen doesn't change.
    SendMessageA(window, WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(pFrame->IsFrameActive()) << "lost the active caption though it asked to stay active";
    // Even with WF_STAYACTIVE still set, a disabled window must drop the active caption.
    EnableWindow(window, FALSE);
    SendMessageA(window, WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(pFrame->IsFrameActive()) << "a disabled window keeps the active caption";
    EnableWindow(window, TRUE);
    // With the flag cleared and the window enabled again, deactivation works normally.
    wnd.m_nFlags = 0;
    SendMessageA(window, WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(pFrame->IsFrameActive());
    // Releases the handle from the CWnd before wnd leaves scope.
    wnd.Detach();

    // The dialog procedure of a dialog still sees the message, whatever its
    // character set; its address (above 4 GB in a 64-bit program) is
    // called directly.
    for (bool bUnicode : {false, true}) {
        SCOPED_TRACE(bUnicode ? "Unicode dialog" : "ANSI dialog");
        HWND hDlg = CreateTestDialog(RECT{300, 200, 600, 400}, "Dialog", 0, 0, bUnicode);
        ASSERT_NE(hDlg, nullptr);
        // Confirms the dialog really has the asked-for character set, so both paths are exercised.
        ASSERT_EQ(IsWindowUnicode(hDlg) != FALSE, bUnicode);
        EXPECT_EQ(FrameOf(hDlg)->GetFrameKind(), FRAME_KIND_DIALOG);
        int nBefore = DialogNcActivateCount(hDlg);
        SendMessageA(hDlg, WM_NCACTIVATE, TRUE, 0);
        // The count goes up by exactly one, so the skin passes the message on once and doesn't
        // swallow or repeat it.
        EXPECT_EQ(DialogNcActivateCount(hDlg), nBefore + 1);
        EXPECT_TRUE(FrameOf(hDlg)->IsFrameActive());
        DestroyWindow(hDlg);
    }
}

// Both parents must answer the same way, whether the system's dialog procedure or an application
// procedure handles the message.
TEST_F(FrameMessageTest, ChildControlsGetTheThemesColoursAndBrushes)
{
    CXTPSkinThemeMetrics* m = Metrics();
    HWND hDlg = CreateTestDialog(RECT{300, 200, 600, 400}, "Dialog");
    ASSERT_NE(hDlg, nullptr);
    CFrameWindow window(WS_OVERLAPPEDWINDOW, 0, RECT{200, 150, 560, 400});
    struct CCase {
        UINT nMsg;
        HBRUSH hBrush;
        int nBack, nText;
    };
    const CCase cases[] = {
        {WM_CTLCOLOREDIT, m->m_brTheme[COLOR_WINDOW], COLOR_WINDOW, COLOR_WINDOWTEXT},
        {WM_CTLCOLORLISTBOX, m->m_brTheme[COLOR_WINDOW], COLOR_WINDOW, COLOR_WINDOWTEXT},
        {WM_CTLCOLORSTATIC, m->m_brushFace, COLOR_BTNFACE, COLOR_BTNTEXT},
        {WM_CTLCOLORBTN, m->m_brushFace, COLOR_BTNFACE, COLOR_BTNTEXT},
        {WM_CTLCOLORDLG, m->m_brushFace, COLOR_BTNFACE, COLOR_BTNTEXT},
    };
    // A dialog of the system's dialog procedure and a window of the
    // application's procedure.
    for (HWND hParent : {hDlg, window.Get()}) {
        // The child only serves as the control handle in lParam.
        HWND hChild = CreateWindowExA(0, "Static", "x", WS_CHILD, 0, 0, 10, 10, hParent, nullptr, nullptr, nullptr);
        for (const CCase& c : cases) {
            SCOPED_TRACE(testing::Message() << (hParent == hDlg ? "dialog, " : "window, ") << c.nMsg);
            // The small DIB's DC receives the colours the handler sets, and they are read back
            // from it.
            tavtest::CDib32 dib(4, 4);
            LRESULT lResult = SendMessageA(hParent, c.nMsg, reinterpret_cast<WPARAM>(dib.GetDC()),
                                           reinterpret_cast<LPARAM>(hChild));
            EXPECT_EQ(reinterpret_cast<HBRUSH>(lResult), c.hBrush);
            EXPECT_EQ(GetBkColor(dib.GetDC()), m->m_clrTheme[c.nBack]);
            EXPECT_EQ(GetTextColor(dib.GetDC()), m->m_clrTheme[c.nText]);
        }
    }
    DestroyWindow(hDlg);
}

// A property page draws itself and its controls' backgrounds with the
// theme's page picture, aligned with the page.
TEST_F(FrameMessageTest, PropertyPageUsesThePagePatternAlignedWithThePage)
{
    // A theme whose page picture is an 8 x 8 pattern of four colours.
    std::vector<uint32_t> pixels(64);
    // The pattern is four 4 by 4 quadrants: colour index (x/4) + 2*(y/4). For example, x = 5, y =
    // 2 gives index 1.
    const uint32_t colours[] = {0x20A040, 0xC03020, 0x3050D0, 0xE0E040};
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++)
            pixels[y * 8 + x] = colours[(x / 4) + 2 * (y / 4)];
    }
    tavtest::CTempDir folder;
    ASSERT_TRUE(themetest::WriteBytes(folder.File("page.bmp"),
                                      themetest::MakeBmpFile(themetest::MakePackedDib(8, 8, 24, pixels))));
    // Only the tab body's page picture is themed. Everything else comes from the theme's defaults.
    ASSERT_TRUE(themetest::WriteBytes(folder.File("Page.ini"), "[Tab.Body]\r\nStockImageFile = page.bmp\r\n"));
    ASSERT_TRUE(Engine()->LoadTheme(folder.Path().c_str(), "Page.ini"));

    HWND hSheet = CreateTestDialog(RECT{200, 150, 600, 450}, "Sheet");
    // The page sits at 13,17 and the static at 37,29. Neither is a multiple of 8, so a pattern
    // aligned with the screen or the sheet instead of the page would differ.
    HWND hPage = CreateTestDialog(RECT{13, 17, 313, 217}, "", WS_CHILD | DS_CONTROL, 0, false, hSheet);
    ASSERT_NE(hPage, nullptr);
    // The kind the engine gives the pages of a tabbed property sheet.
    FrameOf(hPage)->SetFrameKind(FRAME_KIND_TABPAGE);
    // The static is visible and has empty text, so its whole client area shows the background it
    // is given.
    HWND hStatic = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 37, 29, 60, 20, hPage, nullptr,
                                   nullptr, nullptr);
    ShowWindow(hPage, SW_SHOW);
    ShowWindow(hSheet, SW_SHOW);
    ASSERT_TRUE(Activate(hSheet));
    Repaint(hSheet);

    RECT rcPage;
    GetClientRect(hPage, &rcPage);
    MapWindowPoints(hPage, nullptr, reinterpret_cast<POINT*>(&rcPage), 2);
    auto PatternAt = [&](POINT ptScreen) {
        // The double modulo keeps the index in 0..7 even for points left of or above the page,
        // where C++'s % gives a negative remainder.
        int x = ((ptScreen.x - rcPage.left) % 8 + 8) % 8, y = ((ptScreen.y - rcPage.top) % 8 + 8) % 8;
        return pixels[y * 8 + x];
    };
    for (HWND hWnd : {hPage, hStatic}) {
        SCOPED_TRACE(hWnd == hPage ? "page" : "static control");
        RECT rc;
        GetClientRect(hWnd, &rc);
        MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        tavtest::CScreenShot shot(rc);
        int nDifferent = 0;
        // Every third pixel in each direction is sampled, which still covers every quadrant of the
        // pattern.
        for (int y = 0; y < shot.Height(); y += 3) {
            for (int x = 0; x < shot.Width(); x += 3)
                nDifferent += shot.At(x, y) != PatternAt(POINT{rc.left + x, rc.top + y}) ? 1 : 0;
        }
        EXPECT_EQ(nDifferent, 0);
    }
    // Destroying the sheet also destroys the page and its static control.
    DestroyWindow(hSheet);
}

} // namespace

