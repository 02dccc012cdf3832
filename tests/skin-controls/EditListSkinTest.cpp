// Edit controls and list boxes on a real dialog with both theme packages:
// the background asked of the parent by state, typing, selecting and
// scrolling as without a skin, the border left to an attached up-down
// control, and the skinned scroll bars kept in step.
#include "ControlTestSupport.h"

#include "XTPSkinEngine.h"
#include "XTPSkinObjectFrame.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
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
        EXPECT_EQ(Pixel(*Capture(hEdit), rc.right - 2, rc.bottom / 2), ParentBackground(hEdit, c.nMessage));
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
    RECT rcInk = InkBounds(*Capture(hEdit), ParentBackground(hEdit, WM_CTLCOLOREDIT), rc);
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
    EXPECT_EQ(Pixel(*Capture(hList), rc.right - 2, 1), ParentBackground(hList, WM_CTLCOLORLISTBOX));
    EXPECT_NE(CHostDialog::AskedBy(hList).find("LISTBOX"), std::string::npos);
}

// The whole window, non-client area included, as it shows now.
std::unique_ptr<tavtest::CDib32> CaptureWindow(HWND hWnd)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    auto pDib = std::make_unique<tavtest::CDib32>(rc.right - rc.left, rc.bottom - rc.top);
    HDC hDC = GetWindowDC(hWnd);
    BitBlt(pDib->GetDC(), 0, 0, rc.right - rc.left, rc.bottom - rc.top, hDC, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, hDC);
    GdiFlush();
    return pDib;
}

// After typing, the wheel and scrolling messages the skinned scroll bar of a
// multi-line edit shows the new position at once: a full repaint of the
// frame changes nothing.
TEST_P(EditListSkinTest, MultiLineEditScrollBarStaysInStep)
{
    CHostDialog host;
    HWND hEdit = host.Add("Edit", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN | WS_TABSTOP, 20, 20,
                          200, 120, 100, WS_EX_CLIENTEDGE);
    std::string strText;
    for (int i = 0; i < 60; ++i)
        strText += "Line " + std::to_string(i) + "\r\n";
    SetWindowTextA(hEdit, strText.c_str());
    SetFocus(hEdit);
    Pump(100);
    const struct {
        const char* pszName;
        void (*act)(HWND);
    } actions[] = {
        {"typing at the end", [](HWND) {
             Key(VK_CONTROL, true);
             PressKey(VK_END);
             Key(VK_CONTROL, false);
             PressKey('X');
         }},
        {"wheel", [](HWND h) {
             MoveMouse(h, 50, 50);
             INPUT input = {};
             input.type = INPUT_MOUSE;
             input.mi.dwFlags = MOUSEEVENTF_WHEEL;
             input.mi.mouseData = static_cast<DWORD>(3 * WHEEL_DELTA);
             SendInput(1, &input, sizeof(INPUT));
             Pump(100);
             MoveMouseAway();
         }},
        {"scrolling", [](HWND h) { SendMessageA(h, WM_VSCROLL, SB_PAGEDOWN, 0); }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.pszName);
        int nPos = GetScrollPos(hEdit, SB_VERT);
        auto pBefore = CaptureWindow(hEdit);
        action.act(hEdit);
        Pump(100);
        EXPECT_NE(GetScrollPos(hEdit, SB_VERT), nPos);
        auto pShown = CaptureWindow(hEdit);
        RedrawWindow(hEdit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        auto pRedrawn = CaptureWindow(hEdit);
        // The vertical bar: the window right of its client area.
        RECT rcWindow, rcBar;
        GetWindowRect(hEdit, &rcWindow);
        GetClientRect(hEdit, &rcBar);
        MapWindowPoints(hEdit, nullptr, reinterpret_cast<POINT*>(&rcBar), 2);
        rcBar = {rcBar.right - rcWindow.left, 0, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top};
        EXPECT_EQ(Likeness(*pShown, *pRedrawn, &rcBar, 0), 1.0);
        EXPECT_LT(Likeness(*pBefore, *pShown, &rcBar, 0), 1.0);
    }
}

// An up-down control attached to an edit overlaps the edit's border by
// 2 pixels and keeps them when the edit's frame is drawn; an overlap of
// another width is painted over.
TEST_P(EditListSkinTest, UpDownKeepsItsPixelsInTheEditBorder)
{
    CHostDialog host;
    HWND hEdit = host.Add("Edit", "5", ES_NUMBER, 20, 20, 80, 24, 100, WS_EX_CLIENTEDGE);
    HWND hUpDown = host.Add(UPDOWN_CLASSA, "", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 0, 0, 101);
    SendMessageA(hUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hEdit), 0);
    ASSERT_EQ(GetWindow(hEdit, GW_HWNDNEXT), hUpDown);
    // The border is the frame skin's client edge.
    const RECT& rcBorders = SkinOf(hEdit)->GetBorders();
    ASSERT_GT(rcBorders.left, 0);
    RECT rcEdit, rcUpDown, rcOverlap;
    GetWindowRect(hEdit, &rcEdit);
    GetWindowRect(hUpDown, &rcUpDown);
    ASSERT_TRUE(IntersectRect(&rcOverlap, &rcEdit, &rcUpDown));
    ASSERT_EQ(rcOverlap.right - rcOverlap.left, 2);
    for (int nOverlap : {2, 3}) {
        SCOPED_TRACE(nOverlap);
        // The up-down moved to overlap by nOverlap pixels.
        POINT pt = {rcEdit.right - nOverlap, rcUpDown.top};
        ScreenToClient(host.Get(), &pt);
        SetWindowPos(hUpDown, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(hUpDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        Pump(100);
        // Marked pixels where the two overlap, unlike anything either draws.
        RECT rcInside = {0, 0, nOverlap, rcUpDown.bottom - rcUpDown.top};
        HDC hDC = GetWindowDC(hUpDown);
        HBRUSH hMark = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(hDC, &rcInside, hMark);
        DeleteObject(hMark);
        ReleaseDC(hUpDown, hDC);
        auto pBefore = CaptureWindow(hUpDown);
        RedrawWindow(hEdit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        auto pAfter = CaptureWindow(hUpDown);
        if (nOverlap == 2)
            EXPECT_EQ(Likeness(*pBefore, *pAfter, &rcInside, 0), 1.0);
        else
            EXPECT_LT(Likeness(*pBefore, *pAfter, &rcInside, 0), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, EditListSkinTest, ::testing::Values(Theme::Own, Theme::Light),
                         [](const ::testing::TestParamInfo<Theme>& info) { return ThemeName(info.param); });

} // namespace
