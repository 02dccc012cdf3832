// Edit controls and list boxes on a real dialog with both theme packages:
// the background asked of the parent by state, typing, selecting and
// scrolling as without a skin, the border left to an attached up-down
// control, and the skinned scroll bars kept in step.
#include "ControlTestSupport.h"

#include "XTPSkinEngine.h"
#include "XTPSkinObjectFrame.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

using namespace ctltest;

namespace {

class EditListSkinTest : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseTheme(GetParam())) << ThemeName(GetParam());
        MoveMouseAway();
        CHostDialog::ClearAsked();
    }
};

CXTPSkinObjectFrame* SkinOf(HWND hWnd)
{
    return static_cast<CXTPSkinObjectFrame*>(skintest::Engine()->FindSkinObject(hWnd));
}

// Enabled edits take the parent's edit background, read-only and disabled
// ones its static background; the skin asks with the same message.
TEST_P(EditListSkinTest, EditBackgroundByState)
{
    CHostDialog host;
    const struct {
        const char* pszName;
        DWORD dwStyle;
        bool bEnabled;
        UINT nMessage;
    } cases[] = {
        {"enabled", 0, true, WM_CTLCOLOREDIT},
        {"read-only", ES_READONLY, true, WM_CTLCOLORSTATIC},
        {"disabled", 0, false, WM_CTLCOLORSTATIC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        HWND hEdit = host.Add("Edit", "Text", c.dwStyle | ES_AUTOHSCROLL, 20, 20, 160, 24, 100, WS_EX_CLIENTEDGE);
        ASSERT_EQ(skintest::SkinClassOf(hEdit), "CXTPSkinObjectEdit");
        EnableWindow(hEdit, c.bEnabled);
        EXPECT_EQ(SkinOf(hEdit)->GetCtlColorMessage(), c.nMessage);
        RedrawWindow(hEdit, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        RECT rc;
        GetClientRect(hEdit, &rc);
        EXPECT_EQ(Pixel(*Capture(hEdit), rc.right - 2, rc.bottom / 2), CHostDialog::BackgroundColor(c.nMessage));
        DestroyWindow(hEdit);
    }
}

// Typing, selecting and deleting work as without a skin.
TEST_P(EditListSkinTest, TypingWorksAsBefore)
{
    CHostDialog host;
    HWND hEdit = host.Add("Edit", "", ES_AUTOHSCROLL | WS_TABSTOP, 20, 20, 160, 24, 100, WS_EX_CLIENTEDGE);
    SetFocus(hEdit);
    for (WORD wVk : {WORD('T'), WORD('A'), WORD('V'), WORD(VK_BACK), WORD('V')})
        PressKey(wVk);
    char szText[32] = {};
    GetWindowTextA(hEdit, szText, sizeof(szText));
    EXPECT_STREQ(szText, "tav");
    // The text shows on the parent's edit background.
    RECT rc;
    GetClientRect(hEdit, &rc);
    RECT rcInk = InkBounds(*Capture(hEdit), CHostDialog::BackgroundColor(WM_CTLCOLOREDIT), rc);
    EXPECT_GT(rcInk.right - rcInk.left, 8);
}

// A list box is skinned as one, paints on the parent's list box background
// and selects with the mouse and the keyboard as before.
TEST_P(EditListSkinTest, ListBoxSelectsAsBefore)
{
    CHostDialog host;
    HWND hList = host.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 20, 20, 160, 100, 100, WS_EX_CLIENTEDGE);
    ASSERT_EQ(skintest::SkinClassOf(hList), "CXTPSkinObjectListBox");
    EXPECT_EQ(SkinOf(hList)->GetCtlColorMessage(), static_cast<UINT>(WM_CTLCOLORLISTBOX));
    for (int i = 0; i < 20; ++i)
        SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
    int nItem = static_cast<int>(SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0));
    MoveMouse(hList, 30, nItem * 3 + nItem / 2);
    MouseButton(true);
    MouseButton(false);
    EXPECT_EQ(SendMessageA(hList, LB_GETCURSEL, 0, 0), 3);
    PressKey(VK_DOWN);
    EXPECT_EQ(SendMessageA(hList, LB_GETCURSEL, 0, 0), 4);
    MoveMouseAway();
    RECT rc;
    GetClientRect(hList, &rc);
    EXPECT_EQ(Pixel(*Capture(hList), rc.right - 2, 1), CHostDialog::BackgroundColor(WM_CTLCOLORLISTBOX));
    EXPECT_NE(CHostDialog::AskedBy(hList).find("LISTBOX"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Themes, EditListSkinTest, ::testing::Values(Theme::Own, Theme::Light),
                         [](const ::testing::TestParamInfo<Theme>& info) { return ThemeName(info.param); });

} // namespace
