// Date-time pickers on a real dialog with both theme packages: the theme's
// drop-down button (none with DTS_UPDOWN), the check glyph of DTS_SHOWNONE,
// the calendar opened by a click on the button and its theme colours.
#include "ControlTestSupport.h"

#include "XTPSkinEngine.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <string>

using namespace ctltest;

namespace {

class DateTimeSkinTest : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseTheme(GetParam())) << ThemeName(GetParam());
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        MoveMouseAway();
        // Common controls from 6.10 on draw the picker's button themselves.
        ASSERT_LT(skintest::Engine()->GetComCtlVersion(), 0x6000Au);
    }
    std::string Name(const std::string& strWhat) const
    {
        return std::string("datetime-") + ThemeName(GetParam()) + "-" + strWhat + ".bmp";
    }
};

RECT ButtonRect(HWND hPicker)
{
    RECT rc;
    GetClientRect(hPicker, &rc);
    rc.left = rc.right - GetSystemMetrics(SM_CXVSCROLL);
    return rc;
}

// The drop-down button as the theme draws it on the window colour.
std::unique_ptr<tavtest::CDib32> ExpectedButton(HWND hPicker, int nState, int nBack = COLOR_WINDOW)
{
    auto pDib = Canvas(hPicker, ThemeColor(nBack));
    RECT rc = ButtonRect(hPicker);
    ThemeClass("COMBOBOX")->DrawThemeBackground(pDib->GetDC(), CP_DROPDOWNBUTTON, nState, &rc);
    return pDib;
}

TEST_P(DateTimeSkinTest, DropDownButtonFromTheThemeByState)
{
    CHostDialog host;
    HWND hPicker = host.Add(DATETIMEPICK_CLASSA, "", WS_TABSTOP, 20, 20, 160, 24, 100);
    ASSERT_EQ(skintest::SkinClassOf(hPicker), "CXTPSkinObjectDateTime");
    RECT rcButton = ButtonRect(hPicker);
    auto shows = [&](int nState, int nBack) {
        auto pExpected = ExpectedButton(hPicker, nState, nBack);
        return PumpUntil([&] { return Likeness(*Capture(hPicker), *pExpected, &rcButton) > 0.99; }, 1500);
    };
    EXPECT_TRUE(shows(CBXS_NORMAL, COLOR_WINDOW));
    MoveMouse(hPicker, 40, 10);
    EXPECT_TRUE(shows(CBXS_HOT, COLOR_WINDOW));
    SaveWindow(host.Get(), Name("hot"));
    MoveMouseAway();
    EXPECT_TRUE(shows(CBXS_NORMAL, COLOR_WINDOW));
    EnableWindow(hPicker, FALSE);
    EXPECT_TRUE(shows(CBXS_DISABLED, COLOR_BTNFACE));
    // The date itself is the control's: drawn on the window colour.
    EnableWindow(hPicker, TRUE);
    Pump(100);
    RECT rcDate = {2, 2, rcButton.left - 4, rcButton.bottom - 2};
    RECT rcInk = InkBounds(*Capture(hPicker), ThemeColor(COLOR_WINDOW), rcDate);
    EXPECT_GT(rcInk.right - rcInk.left, 30);
}

// A click on the skin's button opens the calendar, as on the control's own.
TEST_P(DateTimeSkinTest, ClickOnTheButtonOpensTheCalendar)
{
    CHostDialog host;
    HWND hPicker = host.Add(DATETIMEPICK_CLASSA, "", WS_TABSTOP, 20, 20, 160, 24, 100);
    RECT rcButton = ButtonRect(hPicker);
    MoveMouse(hPicker, (rcButton.left + rcButton.right) / 2, rcButton.bottom / 2);
    MouseButton(true);
    MouseButton(false);
    HWND hCalendar = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
        hCalendar = reinterpret_cast<HWND>(SendMessageA(hPicker, DTM_GETMONTHCAL, 0, 0));
        return hCalendar && IsWindowVisible(hCalendar);
    }));
    EXPECT_EQ(GetFocus() == hPicker || (hCalendar && (GetFocus() == hCalendar)), true);
    if (hCalendar) {
        SaveWindow(GetAncestor(hCalendar, GA_ROOT), Name("calendar"));
        // The calendar has the theme's colours.
        EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hPicker, DTM_GETMCCOLOR, MCSC_MONTHBK, 0)),
                  ThemeColor(COLOR_WINDOW));
        EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hPicker, DTM_GETMCCOLOR, MCSC_TITLEBK, 0)),
                  ThemeColor(COLOR_ACTIVECAPTION));
        EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hPicker, DTM_GETMCCOLOR, MCSC_TRAILINGTEXT, 0)),
                  ThemeColor(COLOR_GRAYTEXT));
        PressKey(VK_ESCAPE);
    }
    MoveMouseAway();
}

// With DTS_UPDOWN the skin draws no drop-down button and a click on the
// right edge reaches the up-down control.
TEST_P(DateTimeSkinTest, UpDownPickerHasNoDropDownButton)
{
    CHostDialog host;
    HWND hPicker = host.Add(DATETIMEPICK_CLASSA, "", DTS_UPDOWN | WS_TABSTOP, 20, 20, 160, 24, 100);
    SYSTEMTIME st = {2024, 5, 0, 15, 12, 0, 0, 0};
    SendMessageA(hPicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    Pump(150);
    RECT rcButton = ButtonRect(hPicker);
    EXPECT_LT(Likeness(*Capture(hPicker), *ExpectedButton(hPicker, CBXS_NORMAL), &rcButton), 0.9);
    SaveWindow(host.Get(), Name("updown"));

    HWND hUpDown = FindWindowExA(hPicker, nullptr, UPDOWN_CLASSA, nullptr);
    ASSERT_NE(hUpDown, nullptr);
    RECT rcUpDown;
    GetClientRect(hUpDown, &rcUpDown);
    // Select the first field, then press the up arrow.
    MoveMouse(hPicker, 8, 12);
    MouseButton(true);
    MouseButton(false);
    MoveMouse(hUpDown, rcUpDown.right / 2, rcUpDown.bottom / 4);
    MouseButton(true);
    MouseButton(false);
    MoveMouseAway();
    SYSTEMTIME now = {};
    SendMessageA(hPicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
    EXPECT_FALSE(now.wYear == st.wYear && now.wMonth == st.wMonth && now.wDay == st.wDay) << "the up arrow changed the date";
}

// DTS_SHOWNONE: the theme's check glyph, unchecked while no date is set.
TEST_P(DateTimeSkinTest, ShowNoneGlyphFollowsTheDate)
{
    CHostDialog host;
    HWND hPicker = host.Add(DATETIMEPICK_CLASSA, "", DTS_SHOWNONE | WS_TABSTOP, 20, 20, 160, 24, 100);
    RECT rc;
    GetClientRect(hPicker, &rc);
    InflateRect(&rc, -1, -1);
    rc.right = rc.left + (rc.bottom - rc.top);
    SIZE sz = {13, 13};
    SIZE szTheme;
    if (ThemeClass("BUTTON")->GetThemePartSize(BP_CHECKBOX, 0, nullptr, TS_TRUE, &szTheme))
        sz = szTheme;
    int x = (rc.left + rc.right - sz.cx) / 2, y = (rc.top + rc.bottom - sz.cy) / 2;
    RECT rcGlyph = {x, y, x + sz.cx, y + sz.cy};
    // Wine's picker has a check box window of its own, which the button
    // skin paints: the glyph is then where that window is.
    if (HWND hCheck = FindWindowExA(hPicker, nullptr, "Button", nullptr)) {
        EXPECT_EQ(skintest::SkinClassOf(hCheck), "CXTPSkinObjectButton");
        GetWindowRect(hCheck, &rc);
        MapWindowPoints(nullptr, hPicker, reinterpret_cast<POINT*>(&rc), 2);
        SIZE szDraw = {13, 13};
        RECT rcSize = {0, 0, 13, 13};
        ThemeClass("BUTTON")->GetThemePartSize(BP_CHECKBOX, 1, &rcSize, TS_DRAW, &szDraw);
        y = (rc.top + rc.bottom - szDraw.cy) / 2;
        rcGlyph = {rc.left, y, rc.left + szDraw.cx, y + szDraw.cy};
        // Its background is the picker's answer, not the window colour:
        // only the inside of the glyph is compared.
        InflateRect(&rcGlyph, -2, -2);
    }
    auto expected = [&](int nState) {
        auto pDib = Canvas(hPicker, ThemeColor(COLOR_WINDOW));
        RECT rcDraw = rcGlyph;
        if (FindWindowExA(hPicker, nullptr, "Button", nullptr))
            InflateRect(&rcDraw, 2, 2);
        ThemeClass("BUTTON")->DrawThemeBackground(pDib->GetDC(), BP_CHECKBOX, nState, &rcDraw);
        return pDib;
    };
    SendMessageA(hPicker, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    auto pUnchecked = expected(CBS_UNCHECKEDNORMAL);
    EXPECT_TRUE(PumpUntil([&] { return Likeness(*Capture(hPicker), *pUnchecked, &rcGlyph) > 0.99; }));
    SYSTEMTIME st = {2024, 5, 0, 15, 12, 0, 0, 0};
    SendMessageA(hPicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    InvalidateRect(hPicker, nullptr, FALSE);
    auto pChecked = expected(CBS_CHECKEDNORMAL);
    EXPECT_TRUE(PumpUntil([&] { return Likeness(*Capture(hPicker), *pChecked, &rcGlyph) > 0.99; }));
    SaveWindow(host.Get(), Name("shownone"));
}

INSTANTIATE_TEST_SUITE_P(Themes, DateTimeSkinTest, ::testing::Values(Theme::Own, Theme::Light),
                         [](const ::testing::TestParamInfo<Theme>& info) { return ThemeName(info.param); });

} // namespace
