// Progress bars under the skin: frame and chunks at the start, the middle
// and the end of the range, both orientations, the marquee and its timer,
// the static edge, and the program's own percent bar that paints itself.
#include "ValuesTestSupport.h"

#include "PercentProgressCtrl.h"
#include "TestApp.h"
#include "XTPSkinObjectProgress.h"
#include "XTPSkinThemeClass.h"

#include <gtest/gtest.h>
#include <vssym32.h>

#include <algorithm>
#include <vector>

using namespace valuestest;

namespace {

class ProgressSkin : public ::testing::TestWithParam<EPackage> {
protected:
    void SetUp() override { ASSERT_TRUE(LoadPackage(GetParam())); }

    CXTPSkinThemeClass* Class() { return ThemeClass("PROGRESS"); }
    int ChunkSize(int nDefault)
    {
        int n = Class()->GetThemeInt(0, 0, TMT_PROGRESSCHUNKSIZE, nDefault);
        return n > 0 ? n : 1;
    }
    int SpaceSize() { return Class()->GetThemeInt(0, 0, TMT_PROGRESSSPACESIZE, 2); }
    CXTPSkinObjectProgress* Skin(HWND hWnd)
    {
        return dynamic_cast<CXTPSkinObjectProgress*>(skintest::Engine()->FindSkinObject(hWnd));
    }
};

struct CBarCase {
    const char* pszName;
    DWORD dwStyle;
    int x, y, cx, cy;
    int nPos;  // of 0..100; -1: a marquee standing at its start
};

const CBarCase s_bars[] = {
    {"start", 0, 10, 10, 200, 20, 0},
    {"middle", 0, 10, 40, 200, 20, 50},
    {"end", 0, 10, 70, 200, 20, 100},
    {"marquee", PBS_MARQUEE, 10, 100, 200, 20, -1},
    {"vertical-middle", PBS_VERTICAL, 230, 10, 22, 150, 50},
    {"vertical-end", PBS_VERTICAL, 270, 10, 22, 150, 100},
};

} // namespace

// The frame is the theme's bar part; the chunks stand where the position
// puts them, from the inner left edge (bottom edge for vertical bars); at
// the end they reach one pixel short of the client's edge.
TEST_P(ProgressSkin, FrameAndChunksFollowThePosition)
{
    CHost host;
    struct CShown {
        const CBarCase* pCase;
        HWND hWnd;
    };
    std::vector<CShown> shown;
    for (const CBarCase& bar : s_bars) {
        HWND hWnd = host.Add(PROGRESS_CLASSA, bar.dwStyle, bar.x, bar.y, bar.cx, bar.cy);
        if (bar.nPos >= 0)
            SendMessageA(hWnd, PBM_SETPOS, bar.nPos, 0);
        shown.push_back({&bar, hWnd});
    }
    Screenshot(host.Get(), "values-progress-" + PackageName(GetParam()));

    for (const CShown& item : shown) {
        const CBarCase& bar = *item.pCase;
        SCOPED_TRACE(bar.pszName);
        auto picture = Capture(item.hWnd);
        bool bVertical = (bar.dwStyle & PBS_VERTICAL) != 0;
        RECT rcInner = {bVertical ? 3 : 4, bVertical ? 4 : 3, bar.cx - (bVertical ? 3 : 4),
                        bar.cy - (bVertical ? 4 : 3)};
        int nSpace = SpaceSize();
        std::vector<RECT> chunks;
        if (bar.nPos < 0) {
            int nChunk = ChunkSize((rcInner.bottom - rcInner.top) * 2 / 3);
            for (int i = 0, v = rcInner.left; i < 5; i++, v += nChunk + nSpace)
                chunks.push_back({v, rcInner.top, std::min(v + nChunk, static_cast<int>(rcInner.right)),
                                  rcInner.bottom});
        } else if (!bVertical) {
            int nChunk = ChunkSize(bar.cy * 2 / 3);
            int nFilled = bar.cx * bar.nPos / 100;
            for (int v = rcInner.left; v < bar.cx && v < rcInner.left + nFilled; v += nChunk + nSpace)
                chunks.push_back({v, rcInner.top, std::min(v + nChunk, bar.cx - 1), rcInner.bottom});
        } else {
            int nChunk = ChunkSize(bar.cx * 2 / 3);
            int nFilled = bar.cy * bar.nPos / 100;
            for (int u = rcInner.bottom; u > 0 && u > rcInner.bottom - nFilled; u -= nChunk + nSpace)
                chunks.push_back({rcInner.left, std::max(u - nChunk, 1), rcInner.right, u});
        }
        // A chunk cut to nothing at the edge draws nothing.
        chunks.erase(std::remove_if(chunks.begin(), chunks.end(), [](const RECT& rc) { return IsRectEmpty(&rc); }),
                     chunks.end());
        if (bar.nPos == 0) {
            EXPECT_TRUE(chunks.empty());
        } else if (bar.nPos == 100) {
            EXPECT_EQ(bVertical ? chunks.back().top : chunks.back().right, bVertical ? 1 : bar.cx - 1);
        }

        auto inChunk = [&](int px, int py) {
            POINT pt = {px, py};
            for (const RECT& rc : chunks) {
                if (PtInRect(&rc, pt))
                    return true;
            }
            return false;
        };
        RECT rcClient = {0, 0, bar.cx, bar.cy};
        EXPECT_TRUE(MatchPart(*picture, rcClient, Class(), bVertical ? PP_BARVERT : PP_BAR, 0, inChunk).Matches());
        for (const RECT& rc : chunks)
            EXPECT_TRUE(MatchPart(*picture, rc, Class(), bVertical ? PP_CHUNKVERT : PP_CHUNK, 0).Matches())
                << "chunk at " << rc.left << ", " << rc.top;
    }
}

// A 30 ms marquee moves two chunks and spaces per tick and starts again
// once it has passed the right edge; PBM_STEPIT moves it by one; stopping
// it puts it back at the start.
TEST_P(ProgressSkin, MarqueeStepsAndWraps)
{
    CHost host;
    HWND hWnd = host.Add(PROGRESS_CLASSA, PBS_MARQUEE, 10, 10, 120, 20);
    CXTPSkinObjectProgress* pSkin = Skin(hWnd);
    ASSERT_NE(pSkin, nullptr);
    int nStep = ChunkSize((2 * 20 - 12) / 3) + SpaceSize();

    EXPECT_EQ(SendMessageA(hWnd, PBM_STEPIT, 0, 0), 1);
    EXPECT_EQ(pSkin->GetMarqueePos(), nStep);

    EXPECT_EQ(SendMessageA(hWnd, PBM_SETMARQUEE, TRUE, 30), 1);
    EXPECT_EQ(pSkin->GetMarqueeInterval(), 30);
    EXPECT_EQ(pSkin->GetMarqueePos(), 0);
    std::vector<int> seen = {0};
    ASSERT_TRUE(WaitFor([&] {
        int nPos = pSkin->GetMarqueePos();
        if (nPos != seen.back())
            seen.push_back(nPos);
        return seen.size() > 2 && nPos == 0;
    }));
    for (size_t i = 1; i + 1 < seen.size(); i++)
        EXPECT_EQ(seen[i] - seen[i - 1], 2 * nStep) << "tick " << i;
    // The last offset before the wrap still lay within the client area.
    EXPECT_LE(seen[seen.size() - 2], 120);
    EXPECT_GT(seen[seen.size() - 2] + 2 * nStep, 120);

    SendMessageA(hWnd, PBM_SETMARQUEE, FALSE, 0);
    EXPECT_EQ(pSkin->GetMarqueeInterval(), 0);
    EXPECT_EQ(pSkin->GetMarqueePos(), 0);
    skintest::PumpFor(100);
    EXPECT_EQ(pSkin->GetMarqueePos(), 0);

    // A period of 0 starts nothing.
    SendMessageA(hWnd, PBM_SETMARQUEE, TRUE, 0);
    skintest::PumpFor(100);
    EXPECT_EQ(pSkin->GetMarqueePos(), 0);
}

// Without the marquee style the control's own stepping is untouched, and
// the skin's marquee stays still.
TEST_P(ProgressSkin, OrdinaryBarKeepsItsOwnStepping)
{
    CHost host;
    HWND hWnd = host.Add(PROGRESS_CLASSA, 0, 10, 10, 120, 20);
    SendMessageA(hWnd, PBM_SETSTEP, 10, 0);
    EXPECT_EQ(SendMessageA(hWnd, PBM_STEPIT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(hWnd, PBM_GETPOS, 0, 0), 10);
    EXPECT_EQ(Skin(hWnd)->GetMarqueePos(), 0);
}

// The control's static edge goes while a theme is in force.
TEST_P(ProgressSkin, StaticEdgeRemoved)
{
    CHost host;
    HWND hWnd = host.Add(PROGRESS_CLASSA, 0, 10, 10, 120, 20, 100, WS_EX_STATICEDGE);
    EXPECT_FALSE(GetWindowLongPtrA(hWnd, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    EXPECT_TRUE(Skin(hWnd)->IsEdgeRemoved());
    RECT rcWindow, rcClient;
    GetWindowRect(hWnd, &rcWindow);
    GetClientRect(hWnd, &rcClient);
    EXPECT_EQ(rcClient.right, rcWindow.right - rcWindow.left);
}

// The download window's percent bar subclasses a progress control and
// paints itself: its own colours, not the theme's bar.
TEST_P(ProgressSkin, PercentBarPaintsItself)
{
    tavtest::TestApp();
    CHost host;
    HWND hWnd = host.Add(PROGRESS_CLASSA, 0, 10, 10, 200, 20);
    ASSERT_NE(skintest::SkinClassOf(hWnd), "");
    CPercentProgressCtrl bar;
    ASSERT_TRUE(bar.SubclassWindow(hWnd));
    bar.m_bShowText = FALSE;
    bar.SetRange(0, 100);
    bar.SetPos(50);
    InvalidateRect(hWnd, nullptr, TRUE);
    auto picture = Capture(hWnd);
    Screenshot(host.Get(), "values-percent-bar-" + PackageName(GetParam()));
    EXPECT_EQ(PixelOf(*picture, 5, 10), Rgb(bar.m_crBar));
    EXPECT_EQ(PixelOf(*picture, 195, 10), Rgb(bar.m_crBackground));
    RECT rcClient = {0, 0, 200, 20};
    EXPECT_GT(MatchPart(*picture, rcClient, Class(), PP_BAR, 0, nullptr, false).nDiffer, 0);
    bar.UnsubclassWindow();
}

INSTANTIATE_TEST_SUITE_P(Packages, ProgressSkin, ::testing::Values(EPackage::Own, EPackage::Light),
                         [](const ::testing::TestParamInfo<EPackage>& info) { return PackageParamName(info.param); });
