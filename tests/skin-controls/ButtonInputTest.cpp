// Buttons under the real mouse and keyboard: hot while the pointer is over
// them, pressed while the mouse button or the space bar holds them, the
// default look following the focus, clicks and toggles as without a skin,
// owner-drawn buttons left to their owner, and no state change that shows
// the system's own look first.
#include "ControlTestSupport.h"

#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <string>
#include <tuple>

using namespace ctltest;

namespace {

class ButtonInputTest : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseTheme(GetParam())) << ThemeName(GetParam());
        MoveMouseAway();
    }
};

// The push button part in a state on the dialog's button background.
std::unique_ptr<tavtest::CDib32> PushPart(HWND hWnd, int nState)
{
    auto pDib = Canvas(hWnd, ParentBackground(hWnd));
    RECT rc;
    GetClientRect(hWnd, &rc);
    ThemeClass("BUTTON")->DrawThemeBackground(pDib->GetDC(), BP_PUSHBUTTON, nState, &rc);
    return pDib;
}

bool Shows(HWND hWnd, const tavtest::CDib32& expected, DWORD dwTimeoutMs = 1500)
{
    return PumpUntil([&] { return Likeness(*Capture(hWnd), expected) > 0.995; }, dwTimeoutMs);
}

// Clicks counted by the dialog's WM_COMMAND.
int g_nClicks = 0;
LRESULT CALLBACK CountClicks(int nCode, WPARAM wParam, LPARAM lParam)
{
    auto pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == BN_CLICKED)
        ++g_nClicks;
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

class CClickCounter {
public:
    CClickCounter() : m_hHook(SetWindowsHookExA(WH_CALLWNDPROC, CountClicks, nullptr, GetCurrentThreadId()))
    {
        g_nClicks = 0;
    }
    ~CClickCounter() { UnhookWindowsHookEx(m_hHook); }

private:
    HHOOK m_hHook;
};

TEST_P(ButtonInputTest, HoverMakesHotAndLeavingMakesNormal)
{
    CHostDialog host;
    HWND hButton = host.Add("Button", "", BS_PUSHBUTTON, 20, 20, 90, 30, 100);
    auto pNormal = PushPart(hButton, PBS_NORMAL), pHot = PushPart(hButton, PBS_HOT);
    ASSERT_LT(Likeness(*pNormal, *pHot), 0.995);
    EXPECT_TRUE(Shows(hButton, *pNormal));
    MoveMouse(hButton, 45, 15);
    EXPECT_TRUE(Shows(hButton, *pHot));
    MoveMouseAway();
    EXPECT_TRUE(Shows(hButton, *pNormal));
}

// Pressed while held, with the mouse and with the space bar; a click when
// released, as without a skin.
TEST_P(ButtonInputTest, HeldByMouseOrSpaceShowsPressedAndClicks)
{
    CHostDialog host;
    HWND hButton = host.Add("Button", "", BS_PUSHBUTTON | WS_TABSTOP, 20, 20, 90, 30, 100);
    auto pPressed = PushPart(hButton, PBS_PRESSED);
    CClickCounter clicks;

    MoveMouse(hButton, 45, 15);
    MouseButton(true);
    EXPECT_TRUE(Shows(hButton, *pPressed));
    SaveDib(*Capture(hButton), std::string("button-") + ThemeName(GetParam()) + "-held-by-mouse.bmp");
    MouseButton(false);
    PumpUntil([] { return g_nClicks == 1; });
    EXPECT_EQ(g_nClicks, 1);
    EXPECT_TRUE(Shows(hButton, *PushPart(hButton, PBS_HOT)));
    MoveMouseAway();

    SetFocus(hButton);
    Key(VK_SPACE, true);
    EXPECT_TRUE(Shows(hButton, *pPressed));
    Key(VK_SPACE, false);
    PumpUntil([] { return g_nClicks == 2; });
    EXPECT_EQ(g_nClicks, 2);
    EXPECT_FALSE(Likeness(*Capture(hButton), *pPressed) > 0.995);
}

// Dragging out of a held button keeps it hot (it has the capture), not
// pressed; coming back presses it again.
TEST_P(ButtonInputTest, DraggingOutOfAHeldButtonKeepsItHot)
{
    CHostDialog host;
    HWND hButton = host.Add("Button", "", BS_PUSHBUTTON, 20, 20, 90, 30, 100);
    CClickCounter clicks;
    MoveMouse(hButton, 45, 15);
    MouseButton(true);
    EXPECT_TRUE(Shows(hButton, *PushPart(hButton, PBS_PRESSED)));
    MoveMouse(hButton, 200, 150);
    EXPECT_TRUE(Shows(hButton, *PushPart(hButton, PBS_HOT)));
    MouseButton(false);
    Pump(100);
    EXPECT_EQ(g_nClicks, 0);
    EXPECT_TRUE(Shows(hButton, *PushPart(hButton, PBS_NORMAL)));
}

// Tab moves the focus and the dialog moves the default look with it.
TEST_P(ButtonInputTest, DefaultLookFollowsTheFocusOnTab)
{
    CHostDialog host;
    HWND hFirst = host.Add("Button", "", BS_DEFPUSHBUTTON | WS_TABSTOP, 20, 20, 90, 30, IDOK);
    HWND hSecond = host.Add("Button", "", BS_PUSHBUTTON | WS_TABSTOP, 130, 20, 90, 30, 101);
    HWND hCheck = host.Add("Button", "", BS_AUTOCHECKBOX | WS_TABSTOP, 240, 20, 60, 30, 102);
    SetFocus(hFirst);
    EXPECT_TRUE(Shows(hFirst, *PushPart(hFirst, PBS_DEFAULTED)));
    EXPECT_TRUE(Shows(hSecond, *PushPart(hSecond, PBS_NORMAL)));

    PressKey(VK_TAB);
    ASSERT_EQ(GetFocus(), hSecond);
    EXPECT_TRUE(Shows(hSecond, *PushPart(hSecond, PBS_DEFAULTED)));
    EXPECT_TRUE(Shows(hFirst, *PushPart(hFirst, PBS_NORMAL)));

    // On a check box the default goes back to the dialog's default button.
    PressKey(VK_TAB);
    ASSERT_EQ(GetFocus(), hCheck);
    EXPECT_TRUE(Shows(hFirst, *PushPart(hFirst, PBS_DEFAULTED)));
    EXPECT_TRUE(Shows(hSecond, *PushPart(hSecond, PBS_NORMAL)));
}

// Clicks and the space bar toggle check boxes and radio buttons as they do
// without a skin, and the glyph follows.
TEST_P(ButtonInputTest, CheckBoxesAndRadioButtonsToggleAsBefore)
{
    CHostDialog host;
    HWND hCheck = host.Add("Button", "Check", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 20, 100, 24, 100);
    HWND hThree = host.Add("Button", "Three", BS_AUTO3STATE | WS_TABSTOP, 20, 50, 100, 24, 101);
    HWND hRadio1 = host.Add("Button", "One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 20, 80, 100, 24, 102);
    HWND hRadio2 = host.Add("Button", "Two", BS_AUTORADIOBUTTON, 20, 110, 100, 24, 103);

    MoveMouse(hCheck, 6, 12);
    MouseButton(true);
    MouseButton(false);
    EXPECT_EQ(SendMessageA(hCheck, BM_GETCHECK, 0, 0), BST_CHECKED);
    MoveMouseAway();

    SetFocus(hThree);
    PressKey(VK_SPACE);
    PressKey(VK_SPACE);
    EXPECT_EQ(SendMessageA(hThree, BM_GETCHECK, 0, 0), BST_INDETERMINATE);

    MoveMouse(hRadio2, 6, 12);
    MouseButton(true);
    MouseButton(false);
    EXPECT_EQ(SendMessageA(hRadio2, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(hRadio1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    MoveMouseAway();

    // The glyphs show the new states.
    Pump(100);
    const std::tuple<HWND, int, int> glyphs[] = {{hCheck, BP_CHECKBOX, CBS_CHECKEDNORMAL},
                                                 {hThree, BP_CHECKBOX, CBS_MIXEDNORMAL},
                                                 {hRadio2, BP_RADIOBUTTON, RBS_CHECKEDNORMAL},
                                                 {hRadio1, BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL}};
    for (auto [hWnd, nPart, nState] : glyphs) {
        SIZE sz = {13, 13};
        RECT rcSize = {0, 0, 13, 13};
        ThemeClass("BUTTON")->GetThemePartSize(nPart, 1, &rcSize, TS_DRAW, &sz);
        RECT rc;
        GetClientRect(hWnd, &rc);
        RECT rcGlyph = {0, (rc.bottom - sz.cy) / 2, sz.cx, (rc.bottom - sz.cy) / 2 + sz.cy};
        auto pExpected = Canvas(hWnd, ParentBackground(hWnd));
        ThemeClass("BUTTON")->DrawThemeBackground(pExpected->GetDC(), nPart, nState, &rcGlyph);
        // The pointer has left: wait for the leave to end the hot look.
        PumpUntil([&] { return Likeness(*Capture(hWnd), *pExpected, &rcGlyph) > 0.999; }, 1500);
        EXPECT_GT(Likeness(*Capture(hWnd), *pExpected, &rcGlyph), 0.999) << nPart << " " << nState;
    }
}

// State changes never show the system's look before the skinned repaint:
// right after the message, before any WM_PAINT, the button still shows the
// skinned picture it had.
TEST_P(ButtonInputTest, StateChangesNeverShowTheSystemLook)
{
    CHostDialog host;
    const struct {
        const char* pszName;
        DWORD dwStyle;
        void (*change)(HWND);
    } cases[] = {
        {"push BM_SETSTATE", BS_PUSHBUTTON, [](HWND h) { SendMessageA(h, BM_SETSTATE, TRUE, 0); }},
        {"push focus", BS_PUSHBUTTON, [](HWND h) { SetFocus(h); }},
        {"push text", BS_PUSHBUTTON, [](HWND h) { SetWindowTextA(h, "Other"); }},
        {"push disable", BS_PUSHBUTTON, [](HWND h) { EnableWindow(h, FALSE); }},
        {"check BM_SETCHECK", BS_AUTOCHECKBOX, [](HWND h) { SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0); }},
        {"check BM_SETSTATE", BS_AUTOCHECKBOX, [](HWND h) { SendMessageA(h, BM_SETSTATE, TRUE, 0); }},
        {"radio BM_SETCHECK", BS_AUTORADIOBUTTON, [](HWND h) { SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0); }},
        {"check focus", BS_AUTOCHECKBOX, [](HWND h) { SetFocus(h); }},
    };
    HWND hOther = host.Add("Button", "x", BS_PUSHBUTTON | WS_TABSTOP, 300, 200, 60, 30, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetFocus(hOther);
        HWND hButton = host.Add("Button", "Text", c.dwStyle | WS_TABSTOP, 20, 20, 90, 30, 100);
        Pump(100);
        auto pBefore = Capture(hButton);
        c.change(hButton);
        auto pRightAfter = Capture(hButton);
        EXPECT_EQ(Likeness(*pBefore, *pRightAfter, nullptr, 0), 1.0);
        // And the skinned repaint does follow.
        EXPECT_TRUE(PumpUntil([&] { return Likeness(*pBefore, *Capture(hButton), nullptr, 0) < 1.0; }, 1000));
        DestroyWindow(hButton);
    }
}

// Owner-drawn buttons show exactly what their owner draws, in every state.
TEST_P(ButtonInputTest, OwnerDrawnButtonsLookAsTheirOwnerDraws)
{
    CHostDialog host;
    CHostDialog::s_nDrawItems = 0;
    HWND hButton = host.Add("Button", "Owner", BS_OWNERDRAW, 20, 20, 90, 30, 100);
    auto pExpected = Canvas(hButton, RGB(220, 30, 30));
    RECT rc;
    GetClientRect(hButton, &rc);
    HBRUSH hBlue = CreateSolidBrush(RGB(20, 40, 200));
    FrameRect(pExpected->GetDC(), &rc, hBlue);
    DeleteObject(hBlue);
    EXPECT_TRUE(Shows(hButton, *pExpected));
    MoveMouse(hButton, 45, 15);
    MouseButton(true);
    Pump(100);
    EXPECT_EQ(Likeness(*Capture(hButton), *pExpected, nullptr, 0), 1.0);
    MouseButton(false);
    MoveMouseAway();
    EXPECT_EQ(Likeness(*Capture(hButton), *pExpected, nullptr, 0), 1.0);
    EXPECT_GE(CHostDialog::s_nDrawItems, 2);
}

INSTANTIATE_TEST_SUITE_P(Themes, ButtonInputTest, ::testing::Values(Theme::Own, Theme::Light),
                         [](const ::testing::TestParamInfo<Theme>& info) { return ThemeName(info.param); });

} // namespace
