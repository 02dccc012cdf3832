// What skinned frames look like on the screen: borders, caption, caption
// buttons, non-client scroll bars and size box, compared pixel by pixel
// with the theme's parts drawn directly into the same rectangles, and the
// window regions cut out of the caption bitmap's corners; with the
// program's own theme and with Wine's light.msstyles.
#include "FrameTestSupport.h"

#include "ThemeTestSupport.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"
#include "XTPSkinThemeSchema.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace {

using namespace frametest;
using tavtest::CScreenShot;

// A captioned window of the table: how it is made and what it shows.
struct CCaptionCase {
    // Each row is one instance of the parameterised draw test below; the flags steer how the
    // window is built and which checks apply.
    const char* pszName;
    DWORD dwStyle;
    DWORD dwExStyle;
    int cx, cy;
    bool bDialog;     // made by the dialog manager from a template
    bool bMaximized;  // shown maximized
    bool bScrollBars; // both bars with ranges that scroll
    bool bNarrow;     // narrower than the caption bitmap's two corners
};

// The Narrow row gives cx 0 because its width is computed at run time from the caption bitmap's
// corners. Captioned is the only WS_OVERLAPPEDWINDOW row shown normally, so it is the only
// non-dialog, non-tool row that expects three caption buttons.
const CCaptionCase g_captionCases[] = {
    {"Captioned", WS_OVERLAPPEDWINDOW, 0, 360, 240, false, false, false, false},
    {"Dialog", 0, 0, 300, 160, true, false, false, false},
    {"ToolWindow", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW, 240, 160, false, false,
     false, false},
    {"ScrollBars", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 0, 360, 260, false, false, true, false},
    {"Maximized", WS_OVERLAPPEDWINDOW, 0, 360, 240, false, true, false, false},
    {"Narrow", WS_POPUP | WS_CAPTION, 0, 0, 120, false, false, false, true},
};

// The parameter pairs a theme with an index into g_captionCases. Every test loads that theme
// afresh in SetUp and parks the mouse, so no caption button is drawn hot.
class FrameDrawTest : public ::testing::TestWithParam<std::tuple<Theme, int>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTheme(std::get<0>(GetParam())));
        ParkMouse();
    }
    const CCaptionCase& Case() const { return g_captionCases[std::get<1>(GetParam())]; }
    std::string ShotName(const char* pszWhat) const
    {
        // Gives names such as "frame-Dialog-shot-light.bmp", so the saved screenshots of each
        // theme and case stay apart.
        return std::string("frame-") + Case().pszName + "-" + pszWhat + "-" +
               (std::get<0>(GetParam()) == Theme::Own ? "own" : "light") + ".bmp";
    }
};

// The caption bitmap's corner widths (its sizing margins).
int CaptionCornersWidth(bool bTool)
{
    // Part state 1 is asked for. The left and right sizing margins are the widths the stretch
    // keeps unscaled at each end, so their sum is the narrowest width that still holds both
    // corners.
    RECT rc = Engine()->GetThemeClass("WINDOW")->GetThemeRect(bTool ? WP_SMALLCAPTION : WP_CAPTION, 1,
                                                              TMT_SIZINGMARGINS);
    return rc.left + rc.right;
}

TEST_P(FrameDrawTest, BordersCaptionButtonsAndRegionAreTheThemes)
{
    const CCaptionCase& c = Case();
    const bool bTool = (c.dwExStyle & WS_EX_TOOLWINDOW) != 0;
    // For example, margins of 20 and 24 give 44, and the narrow window is made 33 wide. The narrow
    // window is never a tool window, so bTool only matters for the other rows.
    int cx = c.bNarrow ? CaptionCornersWidth(bTool) * 3 / 4 : c.cx;
    ASSERT_GT(cx, 0) << "the caption bitmap has no corners to be narrower than";
    RECT rcCreate = {200, 150, 200 + cx, 150 + c.cy};

    std::unique_ptr<CFrameWindow> pWindow;
    HWND hWnd = nullptr;
    if (c.bDialog) {
        hWnd = CreateTestDialog(rcCreate, "");
    } else {
        pWindow = std::make_unique<CFrameWindow>(c.dwStyle, c.dwExStyle, rcCreate);
        hWnd = *pWindow;
    }
    ASSERT_NE(hWnd, nullptr);
    // Only a dialog is destroyed here. A frame window's lifetime is tied to pWindow instead.
    struct CDestroy {
        HWND h;
        bool bDialog;
        ~CDestroy()
        {
            if (bDialog)
                DestroyWindow(h);
        }
    } destroy{hWnd, c.bDialog};
    if (c.bScrollBars) {
        SetScroll(hWnd, SB_VERT, 0, 99, 20, 30);
        SetScroll(hWnd, SB_HORZ, 0, 199, 50, 0);
    }
    // The ranges are set before the window is shown, so the first skinned paint already lays out
    // both bars.
    ShowWindow(hWnd, c.bMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    ASSERT_TRUE(Activate(hWnd));
    Repaint(hWnd);

    CXTPSkinObjectFrame* pFrame = FrameOf(hWnd);
    ASSERT_NE(pFrame, nullptr);
    RECT rcWindow = WindowRect(hWnd);
    const int w = rcWindow.right - rcWindow.left, h = rcWindow.bottom - rcWindow.top;
    // The borders include the caption height at the top. All rectangles below are window-relative,
    // with 0,0 at the window's top-left corner.
    const RECT b = pFrame->GetBorders();
    CScreenShot shot(rcWindow);
    shot.Save(ShotName("shot"));

    // The client area lies inside the theme's borders (and the bars).
    RECT rcClient;
    GetClientRect(hWnd, &rcClient);
    MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    CXTPSkinThemeMetrics* pMetrics = Engine()->GetMetrics();
    EXPECT_EQ(rcClient.left - rcWindow.left, b.left);
    EXPECT_EQ(rcClient.top - rcWindow.top, b.top);
    // The bars sit inside the right and bottom borders, so their theme widths add to the gap
    // between client and window edge.
    EXPECT_EQ(rcWindow.right - rcClient.right, b.right + (c.bScrollBars ? pMetrics->m_cxVScroll : 0));
    EXPECT_EQ(rcWindow.bottom - rcClient.bottom, b.bottom + (c.bScrollBars ? pMetrics->m_cyHScroll : 0));
    const int nCaption = bTool ? pMetrics->m_cySmallCaption : pMetrics->m_cyCaption;
    EXPECT_GE(b.top, nCaption);

    // Borders and caption strip.
    CExpected expected(w, h);
    const RECT rcLeft = {0, b.top, b.left, h - b.bottom};
    const RECT rcRight = {w - b.right, b.top, w, h - b.bottom};
    const RECT rcBottom = {0, h - b.bottom, w, h};
    const RECT rcCaption = {0, 0, w, b.top};
    expected.Part("WINDOW", bTool ? WP_SMALLFRAMELEFT : WP_FRAMELEFT, 1, rcLeft);
    expected.Part("WINDOW", bTool ? WP_SMALLFRAMERIGHT : WP_FRAMERIGHT, 1, rcRight);
    expected.Part("WINDOW", bTool ? WP_SMALLFRAMEBOTTOM : WP_FRAMEBOTTOM, 1, rcBottom);
    expected.Part("WINDOW", bTool ? WP_SMALLCAPTION : WP_CAPTION, 1, rcCaption);
    // The small icon is drawn by a different path, so its strip, starting one pixel inside the
    // left border and SM_CXSMICON plus two wide, is skipped. The buttons are checked on their own
    // below.
    std::vector<RECT> skip;
    if (!bTool && !c.bDialog && (c.dwStyle & WS_SYSMENU)) // the window's icon
        skip.push_back(RECT{b.left + 1, 0, b.left + 3 + GetSystemMetrics(SM_CXSMICON), b.top});
    const auto& buttons = pFrame->GetCaptionButtons();
    for (const auto& pButton : buttons) {
        skip.push_back(pButton->m_rcButton);
    }
    for (const RECT& rc : {rcLeft, rcRight, rcBottom, rcCaption}) {
        SCOPED_TRACE(testing::Message() << "part at " << rc.left << "," << rc.top << "-" << rc.right << ","
                                        << rc.bottom);
        // A part the bitmap leaves fully transparent shows what is below.
        if (c.bMaximized && &rc != &rcCaption)
            continue; // cut off by the region
        // This guards against a part that draws nothing, which would make the comparison pass
        // vacuously.
        EXPECT_GT(CountOpaque(expected, rc), 0);
        EXPECT_EQ(CountDifferent(shot, expected, rc, skip), 0);
    }

    // Caption buttons: each in its rectangle over the caption, in its
    // normal state (the pointer is away); the order the system has.
    const size_t nExpectedButtons = c.bNarrow ? 0 : bTool || c.bDialog ? 1 : 3;
    // A narrow window has no room for buttons. Tool windows and dialogs have only a close button;
    // overlapped windows have close, maximize and minimize.
    ASSERT_EQ(buttons.size(), nExpectedButtons);
    // Buttons are listed right to left, so each one's right edge must not pass the left edge of
    // the one before. The walk starts at the window's right edge.
    int nPrevLeft = w;
    for (const auto& pButton : buttons) {
        const RECT& rc = pButton->m_rcButton;
        SCOPED_TRACE(testing::Message() << "button " << pButton->m_nHitCode);
        EXPECT_LE(rc.right, nPrevLeft);
        EXPECT_GE(rc.top, 0);
        EXPECT_LE(rc.bottom, b.top);
        nPrevLeft = rc.left;
        // Each button is drawn over the caption so its transparent pixels show the caption, as on
        // the screen. A button that isn't enabled uses state 4.
        CExpected button(w, h);
        button.Part("WINDOW", bTool ? WP_SMALLCAPTION : WP_CAPTION, 1, rcCaption);
        button.Part("WINDOW", pButton->m_nPart, pButton->m_bEnabled ? 1 : 4, rc);
        EXPECT_GT(CountOpaque(button, rc), 0);
        EXPECT_EQ(CountDifferent(shot, button, rc), 0);
    }
    if (nExpectedButtons == 3) {
        EXPECT_EQ(buttons[0]->m_nHitCode, HTCLOSE);
        EXPECT_EQ(buttons[1]->m_nHitCode, HTMAXBUTTON);
        EXPECT_EQ(buttons[1]->m_nPart, c.bMaximized ? WP_RESTOREBUTTON : WP_MAXBUTTON);
        EXPECT_EQ(buttons[2]->m_nHitCode, HTMINBUTTON);
    }
    if (bTool) {
        EXPECT_EQ(buttons[0]->m_nPart, WP_SMALLCLOSEBUTTON);
    }

    // Scroll bars and the box between them.
    if (c.bScrollBars) {
        // One canvas collects both bars, and then the size box.
        CExpected bars(w, h);
        for (int nBar : {SB_VERT, SB_HORZ}) {
            const CXTPSkinScrollBarInfo& sbi = *pFrame->GetScrollBarInfo(nBar);
            SCOPED_TRACE(nBar == SB_VERT ? "vertical bar" : "horizontal bar");
            ASSERT_TRUE(sbi.shown);
            bool bVert = nBar == SB_VERT;
            // Builds a rectangle running along the bar from nFrom to nTo, with the bar's full
            // thickness across it.
            auto Along = [&](int nFrom, int nTo) {
                return bVert ? RECT{sbi.barRect.left, nFrom, sbi.barRect.right, nTo}
                             : RECT{nFrom, sbi.barRect.top, nTo, sbi.barRect.bottom};
            };
            // The parts are drawn in screen order: arrow, lower track, thumb, gripper over the
            // thumb, upper track, arrow. The gripper shares the thumb's rectangle and must come
            // after it to lie on top.
            bars.Part("SCROLLBAR", SBP_ARROWBTN, bVert ? ABS_UPNORMAL : ABS_LEFTNORMAL, Along(sbi.start, sbi.upArrowEnd));
            bars.Part("SCROLLBAR", SBP_ARROWBTN, bVert ? ABS_DOWNNORMAL : ABS_RIGHTNORMAL,
                      Along(sbi.downArrowStart, sbi.end));
            bars.Part("SCROLLBAR", bVert ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ, 1,
                      Along(sbi.upArrowEnd, sbi.thumbTop));
            bars.Part("SCROLLBAR", bVert ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, 1, Along(sbi.thumbTop, sbi.thumbBottom));
            bars.Part("SCROLLBAR", bVert ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ, 1, Along(sbi.thumbTop, sbi.thumbBottom));
            bars.Part("SCROLLBAR", bVert ? SBP_UPPERTRACKVERT : SBP_UPPERTRACKHORZ, 1,
                      Along(sbi.thumbBottom, sbi.downArrowStart));
            EXPECT_GT(CountOpaque(bars, sbi.barRect), 0);
            EXPECT_EQ(CountDifferent(shot, bars, sbi.barRect), 0);
        }
        const CXTPSkinScrollBarInfo& v = *pFrame->GetScrollBarInfo(SB_VERT);
        const CXTPSkinScrollBarInfo& hz = *pFrame->GetScrollBarInfo(SB_HORZ);
        // The box fills the corner where the bars meet: from the horizontal bar's right end to the
        // vertical bar's right edge, and from the vertical bar's bottom end to the horizontal
        // bar's bottom edge.
        RECT rcBox = {hz.barRect.right, v.barRect.bottom, v.barRect.right, hz.barRect.bottom};
        EXPECT_EQ(rcBox.right - rcBox.left, pMetrics->m_cxVScroll);
        EXPECT_EQ(rcBox.bottom - rcBox.top, pMetrics->m_cyHScroll);
        // The face colour goes down first because the size-box part may leave pixels transparent,
        // and the frame fills under it the same way.
        bars.Fill(rcBox, pMetrics->m_clrTheme[COLOR_BTNFACE]);
        bars.Part("SCROLLBAR", SBP_SIZEBOX, 1, rcBox);
        EXPECT_EQ(CountDifferent(shot, bars, rcBox), 0) << "size box with its grip";
    }

    // The region: the caption bitmap's transparent pixels are cut away,
    // nothing else (a maximized window is cut to what lies inside its
    // sides).
    CWindowRegion region(hWnd);
    // Both branches below need a region to compare against.
    ASSERT_TRUE(region.bHasRegion);
    if (c.bMaximized) {
        // AdjustWindowRectEx on a 100 by 100 client gives the side width as minus its left offset.
        // The maximized region is inset by that on all four sides, the top included.
        RECT rcAdjust = {0, 0, 100, 100};
        AdjustWindowRectEx(&rcAdjust, GetWindowLongA(hWnd, GWL_STYLE), FALSE, GetWindowLongA(hWnd, GWL_EXSTYLE));
        int nSide = -rcAdjust.left;
        RECT rcBox = region.Box();
        EXPECT_EQ(rcBox.left, nSide);
        EXPECT_EQ(rcBox.top, nSide);
        EXPECT_EQ(rcBox.right, w - nSide);
        EXPECT_EQ(rcBox.bottom, h - nSide);
    } else {
        // This canvas is only b.top rows high. The y < b.top test below short-circuits before
        // IsTransparent is asked about rows it doesn't have.
        CExpected caption(w, b.top);
        caption.Part("WINDOW", bTool ? WP_SMALLCAPTION : WP_CAPTION, 1, rcCaption);
        int nCut = 0, nWrong = 0;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                bool bTransparent = y < b.top && caption.IsTransparent(x, y);
                nCut += bTransparent ? 1 : 0;
                // A pixel is wrong when the region contains it although the caption is transparent
                // there, or leaves it out although it is opaque.
                if (region.Contains(x, y) == bTransparent)
                    nWrong++;
            }
        }
        EXPECT_EQ(nWrong, 0) << nCut << " transparent caption pixels";
        if (c.bNarrow) {
            // The narrow window's corners were not kept for wider ones.
            SetWindowPos(hWnd, nullptr, 0, 0, 320, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // The pump lets the resize's messages rebuild the region before it is read. Only the
            // caption rows are checked at 320 wide, because nothing below them is cut.
            PumpFor(30);
            CWindowRegion wide(hWnd);
            CExpected wideCaption(320, b.top);
            wideCaption.Part("WINDOW", WP_CAPTION, 1, RECT{0, 0, 320, b.top});
            int nWideWrong = 0;
            for (int y = 0; y < b.top; y++) {
                for (int x = 0; x < 320; x++)
                    nWideWrong += wide.Contains(x, y) == wideCaption.IsTransparent(x, y) ? 1 : 0;
            }
            EXPECT_EQ(nWideWrong, 0);
        }
    }
}

// Test names come out as, for example, "OwnCaptioned" or "LightNarrow".
std::string CaptionCaseName(const ::testing::TestParamInfo<std::tuple<Theme, int>>& info)
{
    return std::string(std::get<0>(info.param) == Theme::Own ? "Own" : "Light") +
           g_captionCases[std::get<1>(info.param)].pszName;
}

// The window region follows the caption bitmap's transparent pixels
// exactly: a caption with deep, differently shaped corners and two fully
// transparent top rows, at widths narrower than both corners (whose
// corners are not kept for later windows) and wider ones in turn.
TEST(FrameRegionTest, FollowsTheCaptionCornersAtEveryWidth)
{
    // The bitmap is 64 wide with sizing margins of 20 and 24. The widths tried below fall on both
    // sides of their sum, 44.
    const int nWidth = 64, nHeight = 24, nLeft = 20, nRight = 24;
    std::vector<uint32_t> pixels(static_cast<size_t>(nWidth) * nHeight);
    for (int y = 0; y < nHeight; y++) {
        for (int x = 0; x < nWidth; x++) {
            // Keyed pixels are the two top rows plus two slanting corners of different depths. At
            // y = 2 the left depth is 22*14/24 = 12, so x < 12 is cut, and the right depth is
            // 22*19/24 = 17, so x >= 47 is cut. At y = 23 both depths are 0.
            bool bKey = y < 2 || x < (nHeight - y) * 14 / nHeight || nWidth - 1 - x < (nHeight - y) * 19 / nHeight;
            // The key equals the ini's TransparentColor of 255 0 255. Opaque pixels vary with x
            // and y, so a stretched or shifted corner shows up; their red stays at most 0x4F and
            // green at most 0x37, so they never hit the key.
            pixels[static_cast<size_t>(y) * nWidth + x] = bKey ? 0xFF00FF : 0x102030 + (x << 16) + (y << 8);
        }
    }
    tavtest::CTempDir folder;
    ASSERT_TRUE(themetest::WriteBytes(folder.File("corners.bmp"),
                                      themetest::MakeBmpFile(themetest::MakePackedDib(nWidth, nHeight, 24, pixels))));
    ASSERT_TRUE(themetest::WriteBytes(folder.File("Corners.ini"),
                                      "[SysMetrics]\r\nCaptionBarHeight = 24\r\n"
                                      "[Window.Caption]\r\nBgType = ImageFile\r\nImageFile = corners.bmp\r\n"
                                      "ImageCount = 1\r\nSizingType = Stretch\r\nSizingMargins = " +
                                          std::to_string(nLeft) + ", " + std::to_string(nRight) +
                                          ", 4, 2\r\nTransparent = True\r\nTransparentColor = 255 0 255\r\n"));
    ASSERT_TRUE(Engine()->LoadTheme(folder.Path().c_str(), "Corners.ini"));
    ParkMouse();

    // Made narrow: the first corners of this caption height are a
    // narrow window's.
    CFrameWindow window(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, RECT{200, 150, 230, 300});
    // The window is created 30 wide, narrower than both corners.
    CXTPSkinObjectFrame* pFrame = window.Frame();
    ASSERT_NE(pFrame, nullptr);
    const int nCaption = pFrame->GetBorders().top;
    // The widths alternate narrow and wide. A region left over from an earlier width would be
    // caught at the next one.
    for (int cx : {30, 300, 25, 44, 150}) {
        SCOPED_TRACE(cx);
        SetWindowPos(window, nullptr, 0, 0, cx, 150, SWP_NOMOVE | SWP_NOZORDER);
        PumpFor(20);
        CExpected caption(cx, nCaption);
        caption.Part("WINDOW", WP_CAPTION, 1, RECT{0, 0, cx, nCaption});
        CWindowRegion region(window);
        ASSERT_TRUE(region.bHasRegion);
        int nCut = 0, nWrong = 0;
        for (int y = 0; y < 150; y++) {
            for (int x = 0; x < cx; x++) {
                bool bTransparent = y < nCaption && caption.IsTransparent(x, y);
                nCut += bTransparent ? 1 : 0;
                nWrong += region.Contains(x, y) == bTransparent ? 1 : 0;
            }
        }
        // The two keyed top rows alone cut 2*cx pixels, so this proves some corner pixels were cut
        // as well.
        EXPECT_GT(nCut, 2 * cx);
        EXPECT_EQ(nWrong, 0);
    }
    // The custom theme is removed so later tests start from their own SetUp.
    skintest::UnloadTheme();
}

// This gives two themes times six cases, twelve tests in all.
INSTANTIATE_TEST_SUITE_P(Frames, FrameDrawTest,
                         ::testing::Combine(::testing::Values(Theme::Own, Theme::Light),
                                            ::testing::Range(0, static_cast<int>(std::size(g_captionCases)))),
                         CaptionCaseName);

} // namespace
