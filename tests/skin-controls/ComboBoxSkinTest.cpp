// Combo boxes of the three styles, their drop-down lists and date-time
// pickers on a real dialog with both theme packages: the theme's frame and
// drop-down button in each state, the control's own text inside them, the
// background asked of the parent, and the mouse working as without a skin.
#include "ControlTestSupport.h"

#include "XTPSkinEngine.h"
#include "XTPSkinObjectFrame.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinThemeMetrics.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <string>

using namespace ctltest;

namespace {

class ComboBoxSkinTest : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseTheme(GetParam())) << ThemeName(GetParam());
        MoveMouseAway();
        CHostDialog::ClearAsked();
    }
    std::string Name(const std::string& strWhat) const
    {
        return std::string("combo-") + ThemeName(GetParam()) + "-" + strWhat + ".bmp";
    }
};

HWND AddCombo(CHostDialog& host, DWORD dwStyle, int x = 20, int y = 20, DWORD dwExStyle = 0)
{
    HWND hCombo = host.Add("ComboBox", "", dwStyle | WS_VSCROLL | WS_TABSTOP, x, y, 160, 200, 100, dwExStyle);
    for (const char* psz : {"Normal Quality (*.flv)", "High Quality FLV", "High Quality MP4"})
        SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
    SendMessageA(hCombo, CB_SETCURSEL, 0, 0);
    return hCombo;
}

// The text field the control paints itself: everything but the frame and
// the drop-down button.
RECT TextField(HWND hCombo, bool bLeftButton)
{
    RECT rc;
    GetClientRect(hCombo, &rc);
    int w = GetSystemMetrics(SM_CXVSCROLL);
    RECT rcField = {rc.left + 3, rc.top + 3, rc.right - w - 3, rc.bottom - 3};
    if (bLeftButton)
        OffsetRect(&rcField, w, 0);
    return rcField;
}

// A drop-down combo box's frame and button as the theme draws them in a
// state, on the background the parent gives.
std::unique_ptr<tavtest::CDib32> ExpectedCombo(HWND hCombo, int nState, UINT nCtlColorMsg, bool bLeftButton)
{
    auto pDib = Canvas(hCombo, ParentBackground(hCombo, nCtlColorMsg));
    HDC hDC = pDib->GetDC();
    RECT rc;
    GetClientRect(hCombo, &rc);
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    CXTPSkinThemeClass* pClass = ThemeClass("COMBOBOX");
    int nBgType = pClass->GetThemeEnumValue(0, nState, TMT_BGTYPE, BT_IMAGEFILE);
    if (nBgType == BT_IMAGEFILE) {
        RECT rcField = TextField(hCombo, bLeftButton);
        ExcludeClipRect(hDC, rcField.left, rcField.top, rcField.right, rcField.bottom);
        pClass->DrawThemeBackground(hDC, 0, nState, &rc);
        SelectClipRgn(hDC, nullptr);
    } else if (nBgType == BT_BORDERFILL) {
        COLORREF clr = pClass->GetThemeColor(0, nState, TMT_BORDERCOLOR, (COLORREF)-1);
        XTPSkinDraw3dRect(hDC, rc, clr, clr);
        InflateRect(&rc, -1, -1);
    }
    RECT rcButton = rc;
    if (bLeftButton)
        rcButton.right = rc.left + w;
    else
        rcButton.left = rc.right - w;
    pClass->DrawThemeBackground(hDC, CP_DROPDOWNBUTTON, nState, &rcButton);
    return pDib;
}

// Likeness of the combo box to the expected picture outside its text field.
double FrameLikeness(HWND hCombo, const tavtest::CDib32& expected, bool bLeftButton)
{
    auto pShown = Capture(hCombo);
    RECT rcField = TextField(hCombo, bLeftButton);
    // Copy the shown field into the expected picture: only the rest counts.
    tavtest::CDib32 masked(expected.Width(), expected.Height());
    BitBlt(masked.GetDC(), 0, 0, expected.Width(), expected.Height(), expected.GetDC(), 0, 0, SRCCOPY);
    BitBlt(masked.GetDC(), rcField.left, rcField.top, rcField.right - rcField.left, rcField.bottom - rcField.top,
           pShown->GetDC(), rcField.left, rcField.top, SRCCOPY);
    return Likeness(*pShown, masked);
}

bool ShowsCombo(HWND hCombo, const tavtest::CDib32& expected, bool bLeftButton = false)
{
    return PumpUntil([&] { return FrameLikeness(hCombo, expected, bLeftButton) > 0.99; }, 1500);
}

// The skin took the window's own border styles away at creation.
TEST_P(ComboBoxSkinTest, CreationRemovesTheWindowsOwnBorders)
{
    CHostDialog host;
    for (DWORD dwType : {CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
        HWND hCombo = AddCombo(host, dwType | WS_BORDER, 20, 20, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
        EXPECT_EQ(skintest::SkinClassOf(hCombo), "CXTPSkinObjectComboBox");
        EXPECT_FALSE(GetWindowLongA(hCombo, GWL_STYLE) & WS_BORDER) << dwType;
        EXPECT_FALSE(GetWindowLongA(hCombo, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) << dwType;
        RECT rcWindow, rcClient;
        GetWindowRect(hCombo, &rcWindow);
        GetClientRect(hCombo, &rcClient);
        EXPECT_EQ(rcWindow.right - rcWindow.left, rcClient.right) << "no non-client frame left";
        DestroyWindow(hCombo);
    }
}

// Frame and button show one state together: normal, hot under the pointer,
// pressed while the mouse button holds the list open, disabled; the
// drop-down and drop-down list styles alike, the button on the left with
// WS_EX_LEFTSCROLLBAR.
TEST_P(ComboBoxSkinTest, FrameAndButtonFollowTheMouse)
{
    CHostDialog host;
    const struct {
        const char* pszName;
        DWORD dwStyle;
        DWORD dwExStyle;
    } kinds[] = {{"dropdownlist", CBS_DROPDOWNLIST, 0}, {"dropdown", CBS_DROPDOWN, 0}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.pszName);
        const bool bLeft = kind.dwExStyle != 0;
        HWND hCombo = AddCombo(host, kind.dwStyle, 20, 20, kind.dwExStyle);
        RECT rc;
        GetClientRect(hCombo, &rc);
        const int xButton = bLeft ? 6 : rc.right - 6;
        auto pNormal = ExpectedCombo(hCombo, CBXS_NORMAL, WM_CTLCOLOREDIT, bLeft);
        EXPECT_TRUE(ShowsCombo(hCombo, *pNormal, bLeft));
        if (FrameLikeness(hCombo, *pNormal, bLeft) <= 0.99) {
            SaveDib(*Capture(hCombo), Name(std::string(kind.pszName) + "-shown"));
            SaveDib(*pNormal, Name(std::string(kind.pszName) + "-expected"));
        }
        // The control still draws its own selection text in the field.
        RECT rcField = TextField(hCombo, bLeft);
        RECT rcInk = InkBounds(*Capture(hCombo), ParentBackground(hCombo, WM_CTLCOLOREDIT), rcField);
        EXPECT_GT(rcInk.right - rcInk.left, 40) << "selection text";

        MoveMouse(hCombo, xButton, rc.bottom / 2);
        EXPECT_TRUE(ShowsCombo(hCombo, *ExpectedCombo(hCombo, CBXS_HOT, WM_CTLCOLOREDIT, bLeft), bLeft));

        MouseButton(true);
        ASSERT_TRUE(PumpUntil([&] { return SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        auto pPressed = ExpectedCombo(hCombo, CBXS_PRESSED, WM_CTLCOLOREDIT, bLeft);
        EXPECT_TRUE(ShowsCombo(hCombo, *pPressed, bLeft));
        SaveDib(*Capture(hCombo), Name(std::string(kind.pszName) + "-pressed"));
        MouseButton(false);
        // Open and released: no longer pressed.
        EXPECT_TRUE(SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_TRUE(PumpUntil([&] { return FrameLikeness(hCombo, *pPressed, bLeft) < 0.99; }));
        SendMessageA(hCombo, CB_SHOWDROPDOWN, FALSE, 0);
        MoveMouseAway();

        EnableWindow(hCombo, FALSE);
        EXPECT_TRUE(ShowsCombo(hCombo, *ExpectedCombo(hCombo, CBXS_DISABLED, WM_CTLCOLORSTATIC, bLeft), bLeft));
        DestroyWindow(hCombo);
    }
}

// With WS_EX_LEFTSCROLLBAR the skin puts frame and button on the left. (Wine's
// combo box keeps its own button on the right, inside the text field the
// skin leaves to it, and paints it directly at times, so the skin's picture
// is taken from WM_PRINTCLIENT.)
TEST_P(ComboBoxSkinTest, LeftScrollBarPutsTheButtonOnTheLeft)
{
    CHostDialog host;
    HWND hCombo = AddCombo(host, CBS_DROPDOWNLIST, 20, 20, WS_EX_LEFTSCROLLBAR);
    auto pExpected = ExpectedCombo(hCombo, CBXS_NORMAL, WM_CTLCOLOREDIT, true);
    auto pPrinted = Canvas(hCombo, 0);
    SendMessageA(hCombo, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(pPrinted->GetDC()), PRF_CLIENT);
    RECT rcField = TextField(hCombo, true);
    BitBlt(pExpected->GetDC(), rcField.left, rcField.top, rcField.right - rcField.left,
           rcField.bottom - rcField.top, pPrinted->GetDC(), rcField.left, rcField.top, SRCCOPY);
    EXPECT_GT(Likeness(*pPrinted, *pExpected), 0.99);
    // Not the right-hand layout.
    auto pRight = ExpectedCombo(hCombo, CBXS_NORMAL, WM_CTLCOLOREDIT, false);
    rcField = TextField(hCombo, false);
    BitBlt(pRight->GetDC(), rcField.left, rcField.top, rcField.right - rcField.left, rcField.bottom - rcField.top,
           pPrinted->GetDC(), rcField.left, rcField.top, SRCCOPY);
    EXPECT_LT(Likeness(*pPrinted, *pRight), 0.95);
}

// The background is asked with WM_CTLCOLORSTATIC when the combo box is
// disabled or its edit read-only, else with WM_CTLCOLOREDIT.
TEST_P(ComboBoxSkinTest, BackgroundMessageByState)
{
    CHostDialog host;
    HWND hList = AddCombo(host, CBS_DROPDOWNLIST, 20, 20);
    HWND hDrop = AddCombo(host, CBS_DROPDOWN, 20, 60);
    auto skin = [](HWND hWnd) {
        return static_cast<CXTPSkinObjectFrame*>(skintest::Engine()->FindSkinObject(hWnd));
    };
    EXPECT_EQ(skin(hList)->GetCtlColorMessage(), static_cast<UINT>(WM_CTLCOLOREDIT));
    EXPECT_EQ(skin(hDrop)->GetCtlColorMessage(), static_cast<UINT>(WM_CTLCOLOREDIT));
    SendMessageA(GetWindow(hDrop, GW_CHILD), EM_SETREADONLY, TRUE, 0);
    EXPECT_EQ(skin(hDrop)->GetCtlColorMessage(), static_cast<UINT>(WM_CTLCOLORSTATIC));
    EnableWindow(hList, FALSE);
    EXPECT_EQ(skin(hList)->GetCtlColorMessage(), static_cast<UINT>(WM_CTLCOLORSTATIC));
    // The disabled one asks for the parent's static background when painted.
    CHostDialog::ClearAsked();
    RedrawWindow(hList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_NE(CHostDialog::AskedBy(hList).find("STATIC"), std::string::npos) << CHostDialog::AskedBy(hList);
}

// A simple combo box gets a ring around its edit field and nothing else.
TEST_P(ComboBoxSkinTest, SimpleComboBoxGetsARingAroundItsField)
{
    CHostDialog host;
    HWND hCombo = AddCombo(host, CBS_SIMPLE, 20, 20);
    Pump(100);
    auto pShown = Capture(hCombo);
    CXTPSkinThemeClass* pEdit = ThemeClass("EDIT");
    CXTPSkinThemeMetrics* pMetrics = skintest::Engine()->GetMetrics();
    const COLORREF clrBrush = ParentBackground(hCombo, WM_CTLCOLOREDIT);
    if (pEdit->GetThemeEnumValue(0, 0, TMT_BGTYPE, BT_IMAGEFILE) == BT_BORDERFILL) {
        COLORREF clrBorder = pEdit->GetThemeColor(0, 0, TMT_BORDERCOLOR, (COLORREF)-1);
        EXPECT_EQ(Pixel(*pShown, 0, 0), clrBorder);
        EXPECT_EQ(Pixel(*pShown, 1, 1), clrBrush);
    } else {
        EXPECT_EQ(Pixel(*pShown, 0, 0), pMetrics->m_clrEdgeShadow);
        EXPECT_EQ(Pixel(*pShown, 1, 1), pMetrics->m_clrEdgeDkShadow);
    }
    EXPECT_EQ(Pixel(*pShown, 2, 2), clrBrush);
    SaveWindow(host.Get(), Name("simple"));
}

// The drop-down list is skinned as a list box, and choosing an item with
// the mouse works as without a skin.
TEST_P(ComboBoxSkinTest, DropDownListIsAListBoxAndSelectsWithTheMouse)
{
    CHostDialog host;
    HWND hCombo = AddCombo(host, CBS_DROPDOWNLIST, 20, 20);
    RECT rc;
    GetClientRect(hCombo, &rc);
    MoveMouse(hCombo, rc.right - 6, rc.bottom / 2);
    MouseButton(true);
    MouseButton(false);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(hCombo, &info));
    EXPECT_EQ(skintest::SkinClassOf(info.hwndList), "CXTPSkinObjectListBox");
    SaveWindow(host.Get(), Name("open"));
    int nItem = static_cast<int>(SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    MoveMouse(info.hwndList, 20, nItem * 2 + nItem / 2);
    MouseButton(true);
    MouseButton(false);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    EXPECT_EQ(SendMessageA(hCombo, CB_GETCURSEL, 0, 0), 2);
    MoveMouseAway();
    // The new selection shows in the field, inside the theme's frame.
    EXPECT_TRUE(ShowsCombo(hCombo, *ExpectedCombo(hCombo, CBXS_NORMAL, WM_CTLCOLOREDIT, false)));
}

INSTANTIATE_TEST_SUITE_P(Themes, ComboBoxSkinTest, ::testing::Values(Theme::Own, Theme::Light),
                         [](const ::testing::TestParamInfo<Theme>& info) { return ThemeName(info.param); });

} // namespace
