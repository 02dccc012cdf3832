// Track bars and up-down controls under the skin: tick rows by style and
// tick frequency, the thumb's states under the real pointer and keyboard
// focus, dragging it, and the spin's two buttons under real presses.
#include "ValuesTestSupport.h"

#include "XTPSkinObjectSpin.h"
#include "XTPSkinObjectTrackBar.h"
#include "XTPSkinThemeClass.h"

#include <gtest/gtest.h>
#include <vssym32.h>

#include <cstdio>
#include <set>
#include <vector>

using namespace valuestest;

namespace {

class TrackBarSkin : public ::testing::TestWithParam<EPackage> {
protected:
    void SetUp() override { ASSERT_TRUE(LoadPackage(GetParam())); }
    CXTPSkinObjectTrackBar* Skin(HWND hWnd)
    {
        return dynamic_cast<CXTPSkinObjectTrackBar*>(skintest::Engine()->FindSkinObject(hWnd));
    }
};

struct CTicsCase {
    const char* pszName;
    DWORD dwStyle;
    int nFreq;
    std::vector<int> below;  // positions with a tick under the thumb; -1: no row
    std::vector<int> above;  // over it
};

const CTicsCase s_tics[] = {
    {"bottom", 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {-1}},
    {"top", TBS_TOP, 1, {-1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"both", TBS_BOTH, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"noticks", TBS_BOTH | TBS_NOTICKS, 1, {-1}, {-1}},
    {"frequency-2", 0, 2, {2, 4, 6, 8}, {-1}},
    {"frequency-0", 0, 0, {}, {-1}},
};

// The columns in rows y0..y1 (exclusive) that show the colour.
std::set<int> ColumnsOf(const tavtest::CDib32& picture, int y0, int y1, uint32_t clr)
{
    std::set<int> columns;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.Height()); y++) {
        for (int x = 0; x < picture.Width(); x++) {
            if (PixelOf(picture, x, y) == clr)
                columns.insert(x);
        }
    }
    return columns;
}

} // namespace

// Tick rows: under the thumb by default, over it with TBS_TOP, both sides
// with TBS_BOTH, none at all with TBS_NOTICKS (not even the end marks).
// The ticks are the ones the control keeps for its frequency: every second
// position for 2, only the end marks for 0.
TEST_P(TrackBarSkin, TickRowsFollowStyleAndFrequency)
{
    CHost host;
    CXTPSkinThemeClass* pClass = ThemeClass("TRACKBAR");
    uint32_t clrTic = Rgb(pClass->GetThemeColor(TKP_TICS, 1, TMT_COLOR, ThemeColor(COLOR_BTNTEXT)));
    int y = 10;
    for (const CTicsCase& tics : s_tics) {
        SCOPED_TRACE(tics.pszName);
        HWND hWnd = host.Add(TRACKBAR_CLASSA, TBS_AUTOTICKS | tics.dwStyle, 10, y, 240, 48);
        y += 56;
        SendMessageA(hWnd, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendMessageA(hWnd, TBM_SETTICFREQ, tics.nFreq, 0);
        SendMessageA(hWnd, TBM_SETPOS, TRUE, 5);
        auto picture = Capture(hWnd);
        CXTPSkinObjectTrackBar* pSkin = Skin(hWnd);
        ASSERT_NE(pSkin, nullptr);
        RECT rcThumb = {};
        SendMessageA(hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rcThumb));
        auto expected = [&](const std::vector<int>& positions) {
            std::set<int> columns;
            if (positions.size() == 1 && positions[0] == -1)
                return columns;
            columns = {pSkin->m_nChannelStart, pSkin->m_nChannelEnd - 1};
            for (int nPos : positions)
                columns.insert(pSkin->m_nChannelStart +
                               MulDiv(nPos, pSkin->m_nChannelEnd - pSkin->m_nChannelStart - 1, 10));
            return columns;
        };
        auto outsideThumb = [&](std::set<int> columns) {
            for (int x = rcThumb.left; x < rcThumb.right; x++)
                columns.erase(x);
            return columns;
        };
        EXPECT_EQ(outsideThumb(ColumnsOf(*picture, pSkin->m_nThumbBottom + 1, pSkin->m_nThumbBottom + 5, clrTic)),
                  outsideThumb(expected(tics.below)));
        EXPECT_EQ(outsideThumb(ColumnsOf(*picture, pSkin->m_nThumbTop - 5, pSkin->m_nThumbTop - 1, clrTic)),
                  outsideThumb(expected(tics.above)));
    }
    Screenshot(host.Get(), "values-trackbar-tics-" + PackageName(GetParam()));
}

// The thumb is HOT under the pointer, FOCUSED (rather than HOT) with the
// keyboard focus, and PRESSED while it is dragged; the drag moves the
// position.
TEST_P(TrackBarSkin, ThumbStatesUnderRealInput)
{
    CHost host;
    HWND hWnd = host.Add(TRACKBAR_CLASSA, TBS_AUTOTICKS, 10, 10, 300, 40);
    SendMessageA(hWnd, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(hWnd, TBM_SETPOS, TRUE, 20);
    CXTPSkinObjectTrackBar* pSkin = Skin(hWnd);
    ASSERT_NE(pSkin, nullptr);
    CXTPSkinThemeClass* pClass = ThemeClass("TRACKBAR");
    auto thumb = [&] {
        RECT rc = {};
        SendMessageA(hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rc));
        return rc;
    };
    auto center = [](const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; };
    auto expectState = [&](int nState, const char* pszWhat) {
        SCOPED_TRACE(pszWhat);
        RECT rc = thumb();
        EXPECT_EQ(pSkin->GetThumbState(), nState);
        EXPECT_TRUE(MatchPart(*Capture(hWnd), rc, pClass, TKP_THUMBBOTTOM, nState).Matches());
    };
    for (int nOther : {TUS_NORMAL, TUS_HOT})
        ASSERT_TRUE(StatesDiffer(pClass, TKP_THUMBBOTTOM, TUS_PRESSED, nOther, thumb()));
    // Where the package draws FOCUSED like HOT, only the state tells them
    // apart.
    if (!StatesDiffer(pClass, TKP_THUMBBOTTOM, TUS_HOT, TUS_FOCUSED, thumb()))
        std::printf("%s: FOCUSED and HOT thumbs look alike\n", PackageName(GetParam()).c_str());

    MouseMove(host.Get(), {400, 300});
    expectState(TUS_NORMAL, "away");
    MouseMove(hWnd, center(thumb()));
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_bHot != FALSE; }));
    expectState(TUS_HOT, "hovered");

    SetFocus(hWnd);
    SendMessageA(host.Get(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    expectState(TUS_FOCUSED, "focused and hovered");
    Screenshot(host.Get(), "values-trackbar-focused-" + PackageName(GetParam()));

    MouseDown();
    ASSERT_TRUE(WaitFor([&] { return GetCapture() == hWnd; }));
    expectState(TUS_PRESSED, "pressed");
    POINT pt = center(thumb());
    pt.x += 90;
    MouseMove(hWnd, pt);
    ASSERT_TRUE(WaitFor([&] { return SendMessageA(hWnd, TBM_GETPOS, 0, 0) > 40; }));
    expectState(TUS_PRESSED, "dragged");
    Screenshot(host.Get(), "values-trackbar-dragged-" + PackageName(GetParam()));
    MouseUp();
    ASSERT_TRUE(WaitFor([&] { return GetCapture() != hWnd; }));
    expectState(TUS_FOCUSED, "released");
}

INSTANTIATE_TEST_SUITE_P(Packages, TrackBarSkin, ::testing::Values(EPackage::Own, EPackage::Light),
                         [](const ::testing::TestParamInfo<EPackage>& info) { return PackageParamName(info.param); });

namespace {

class SpinSkin : public ::testing::TestWithParam<EPackage> {
protected:
    void SetUp() override { ASSERT_TRUE(LoadPackage(GetParam())); }
};

constexpr int SPIN_CX = 24, SPIN_CY = 40;

// The halves of a vertical spin's client area.
RECT Upper(HWND hWnd)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    rc.bottom /= 2;
    return rc;
}

RECT Lower(HWND hWnd)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    rc.top = rc.bottom - rc.bottom / 2;
    return rc;
}

// The states both halves of a vertical spin show.
void ExpectHalves(HWND hWnd, int nUpper, int nLower, const char* pszWhat)
{
    SCOPED_TRACE(pszWhat);
    auto* pSkin = dynamic_cast<CXTPSkinObjectSpin*>(skintest::Engine()->FindSkinObject(hWnd));
    ASSERT_NE(pSkin, nullptr);
    EXPECT_EQ(pSkin->GetButtonState(CXTPSkinObjectSpin::SPIN_INCREMENT), nUpper);
    EXPECT_EQ(pSkin->GetButtonState(CXTPSkinObjectSpin::SPIN_DECREMENT), nLower);
    auto picture = Capture(hWnd);
    CXTPSkinThemeClass* pClass = ThemeClass("SPIN");
    EXPECT_TRUE(MatchPart(*picture, Upper(hWnd), pClass, SPNP_UP, nUpper).Matches());
    EXPECT_TRUE(MatchPart(*picture, Lower(hWnd), pClass, SPNP_DOWN, nLower).Matches());
}

} // namespace

// Pressing the upper half: PRESSED while the pointer stays on it, HOT
// after it slides off, PRESSED again
// when it comes back; the release leaves it hot. With the lower half held,
// the upper half under the pointer stays NORMAL.
TEST_P(SpinSkin, HalvesFollowARealPress)
{
    CHost host;
    HWND hWnd = host.Add(UPDOWN_CLASSA, 0, 10, 10, SPIN_CX, SPIN_CY);
    SendMessageA(hWnd, UDM_SETRANGE32, 0, 1000);
    SendMessageA(hWnd, UDM_SETPOS32, 0, 500);
    CXTPSkinThemeClass* pClass = ThemeClass("SPIN");
    ASSERT_TRUE(StatesDiffer(pClass, SPNP_UP, UPS_PRESSED, UPS_HOT, Upper(hWnd)));
    ASSERT_TRUE(StatesDiffer(pClass, SPNP_UP, UPS_NORMAL, UPS_HOT, Upper(hWnd)));
    auto* pSkin = dynamic_cast<CXTPSkinObjectSpin*>(skintest::Engine()->FindSkinObject(hWnd));
    ASSERT_NE(pSkin, nullptr);

    MouseMove(host.Get(), {300, 300});
    ExpectHalves(hWnd, UPS_NORMAL, UPS_NORMAL, "away");
    MouseMove(hWnd, {SPIN_CX / 2, 6});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotButton == CXTPSkinObjectSpin::SPIN_INCREMENT; }));
    ExpectHalves(hWnd, UPS_HOT, UPS_NORMAL, "upper hovered");

    MouseDown();
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nPressedButton == CXTPSkinObjectSpin::SPIN_INCREMENT; }));
    EXPECT_GT(SendMessageA(hWnd, UDM_GETPOS32, 0, 0), 500);
    ExpectHalves(hWnd, UPS_PRESSED, UPS_NORMAL, "upper pressed");
    Screenshot(host.Get(), "values-spin-pressed-" + PackageName(GetParam()));

    MouseMove(hWnd, {SPIN_CX + 40, 6});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotButton == CXTPSkinObjectSpin::SPIN_NONE; }));
    ExpectHalves(hWnd, UPS_HOT, UPS_NORMAL, "slid off");

    MouseMove(hWnd, {SPIN_CX / 2, 6});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotButton == CXTPSkinObjectSpin::SPIN_INCREMENT; }));
    ExpectHalves(hWnd, UPS_PRESSED, UPS_NORMAL, "back on it");
    MouseUp();
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nPressedButton == CXTPSkinObjectSpin::SPIN_NONE; }));
    ExpectHalves(hWnd, UPS_HOT, UPS_NORMAL, "released");

    MouseMove(hWnd, {SPIN_CX / 2, SPIN_CY - 6});
    MouseDown();
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nPressedButton == CXTPSkinObjectSpin::SPIN_DECREMENT; }));
    MouseMove(hWnd, {SPIN_CX / 2, 6});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotButton == CXTPSkinObjectSpin::SPIN_INCREMENT; }));
    ExpectHalves(hWnd, UPS_NORMAL, UPS_HOT, "lower held, upper hovered");
    MouseUp();
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nPressedButton == CXTPSkinObjectSpin::SPIN_NONE; }));
}

// A spin with an empty range, or a disabled one, shows both buttons
// disabled.
TEST_P(SpinSkin, EmptyRangeOrDisabledShowsDisabledButtons)
{
    CHost host;
    struct {
        const char* pszName;
        int nMin, nMax;
        BOOL bEnabled;
    } cases[] = {{"empty range", 5, 5, TRUE}, {"disabled", 0, 10, FALSE}, {"usable", 0, 10, TRUE}};
    for (const auto& item : cases) {
        HWND hWnd = host.Add(UPDOWN_CLASSA, 0, 10, 10, SPIN_CX, SPIN_CY);
        SendMessageA(hWnd, UDM_SETRANGE32, item.nMin, item.nMax);
        EnableWindow(hWnd, item.bEnabled);
        int nState = item.nMin == item.nMax || !item.bEnabled ? UPS_DISABLED : UPS_NORMAL;
        ExpectHalves(hWnd, nState, nState, item.pszName);
        DestroyWindow(hWnd);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, SpinSkin, ::testing::Values(EPackage::Own, EPackage::Light),
                         [](const ::testing::TestParamInfo<EPackage>& info) { return PackageParamName(info.param); });
