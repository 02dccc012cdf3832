// The running program's own controls as a user sees them: the Download, Stop
// and Guide buttons and the quality combo box are drawn from the program's
// theme package, idle, under the pointer and with the quality list open.
// The theme parts are drawn here, in the test's own process, from the same
// package and compared with the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <uxtheme.h>
#include <vssym32.h>

#include "Dib32.h"
#include "ProgramDriver.h"
#include "Resource.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "XTPSkinThemeClass.h"

namespace {

using tavtest::CDib32;
using tavtest::CProgram;
using tavtest::SaveScreenshot;
using tavtest::WaitUntil;

// The screen area of a window's client rectangle.
std::unique_ptr<CDib32> Screen(HWND hWnd)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    POINT pt = {0, 0};
    ClientToScreen(hWnd, &pt);
    auto pDib = std::make_unique<CDib32>(rc.right, rc.bottom);
    HDC hScreen = GetDC(nullptr);
    BitBlt(pDib->GetDC(), 0, 0, rc.right, rc.bottom, hScreen, pt.x, pt.y, SRCCOPY);
    ReleaseDC(nullptr, hScreen);
    GdiFlush();
    return pDib;
}

uint32_t At(const CDib32& dib, int x, int y)
{
    return dib.Bits()[static_cast<size_t>(y) * dib.Width() + x] & 0xFFFFFF;
}

bool Near(uint32_t a, uint32_t b)
{
    for (int nShift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) > 8)
            return false;
    return true;
}

// Share of the pixels where the drawing is opaque (it comes out the same on
// black and on white) that the screen shows as drawn, outside rcSkip.
template <typename Draw>
double DrawnLikeness(const CDib32& shown, Draw draw, const RECT& rcSkip)
{
    CDib32 black(shown.Width(), shown.Height()), white(shown.Width(), shown.Height());
    RECT rcAll = {0, 0, shown.Width(), shown.Height()};
    FillRect(black.GetDC(), &rcAll, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(white.GetDC(), &rcAll, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(black.GetDC());
    draw(white.GetDC());
    GdiFlush();
    long nOpaque = 0, nAlike = 0;
    for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x) {
            POINT pt = {x, y};
            if (PtInRect(&rcSkip, pt) || At(black, x, y) != At(white, x, y))
                continue;
            ++nOpaque;
            if (Near(At(black, x, y), At(shown, x, y)))
                ++nAlike;
        }
    }
    return nOpaque > 50 ? static_cast<double>(nAlike) / nOpaque : 0.0;
}

double PartLikeness(const CDib32& shown, const char* pszClass, int nPart, int nState, const RECT& rcPart,
                    const RECT& rcSkip)
{
    CXTPSkinThemeClass* pClass = skintest::Engine()->GetThemeClass(pszClass);
    return DrawnLikeness(
        shown, [&](HDC hDC) { pClass->DrawThemeBackground(hDC, nPart, nState, &rcPart); }, rcSkip);
}

// The combo box's frame (around the text field) and drop-down button in a
// state, as the skin composes them.
double ComboLikeness(HWND hCombo, int nState)
{
    RECT rc;
    GetClientRect(hCombo, &rc);
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    RECT rcButton = {rc.right - w, rc.top, rc.right, rc.bottom};
    RECT rcField = {rc.left + 3, rc.top + 3, rc.right - w - 3, rc.bottom - 3};
    CXTPSkinThemeClass* pClass = skintest::Engine()->GetThemeClass("COMBOBOX");
    return DrawnLikeness(
        *Screen(hCombo),
        [&](HDC hDC) {
            ExcludeClipRect(hDC, rcField.left, rcField.top, rcField.right, rcField.bottom);
            pClass->DrawThemeBackground(hDC, 0, nState, &rc);
            SelectClipRgn(hDC, nullptr);
            pClass->DrawThemeBackground(hDC, CP_DROPDOWNBUTTON, nState, &rcButton);
        },
        rcField);
}

// The push button's part in that state: the button matches it (text and
// focus rectangle left out) better than any other state, and well.
void ExpectPushButton(HWND hButton, int nState, const char* pszWhat)
{
    SCOPED_TRACE(pszWhat);
    RECT rc;
    GetClientRect(hButton, &rc);
    RECT rcSkip = rc;
    InflateRect(&rcSkip, -3, -3);
    double dRight = 0;
    WaitUntil([&] { return (dRight = PartLikeness(*Screen(hButton), "BUTTON", BP_PUSHBUTTON, nState, rc, rcSkip)) > 0.97; },
              3000);
    EXPECT_GT(dRight, 0.97);
    auto pShown = Screen(hButton);
    for (int nOther = PBS_NORMAL; nOther <= PBS_DEFAULTED; ++nOther) {
        if (nOther != nState) {
            EXPECT_LT(PartLikeness(*pShown, "BUTTON", BP_PUSHBUTTON, nOther, rc, rcSkip), dRight) << nOther;
        }
    }
}

void MovePointer(int x, int y)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    SendInput(1, &input, sizeof(INPUT));
}

void Click(bool bDown)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof(INPUT));
}

POINT CentreOf(HWND hWnd)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

class AppControlsSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(skintest::LoadOwnTheme());
        MovePointer(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
        ASSERT_TRUE(m_program.Start());
        Sleep(300);
    }
    CProgram m_program;
};

TEST_F(AppControlsSkinTest, ButtonsAndQualityListAreDrawnFromTheTheme)
{
    HWND hDownload = m_program.Item(IDOK), hStop = m_program.Item(IDC_STOP), hGuide = m_program.Item(IDC_GUIDE);
    HWND hQuality = m_program.Item(IDC_COMBO_QUALITY);
    ASSERT_TRUE(hDownload && hStop && hGuide && hQuality);

    // Idle: Download is the default button.
    ExpectPushButton(hDownload, PBS_DEFAULTED, "Download idle");
    ExpectPushButton(hStop, PBS_NORMAL, "Stop idle");
    ExpectPushButton(hGuide, PBS_NORMAL, "Guide idle");
    SaveScreenshot(m_program.Main(), "app-controls-idle.bmp");

    // The quality combo box: the theme's frame and drop-down button.
    HWND hQualityCombo = hQuality;
    EXPECT_GT(ComboLikeness(hQualityCombo, CBXS_NORMAL), 0.97);
    EXPECT_LT(ComboLikeness(hQualityCombo, CBXS_HOT), ComboLikeness(hQualityCombo, CBXS_NORMAL));

    // The pointer over Download.
    POINT pt = CentreOf(hDownload);
    MovePointer(pt.x, pt.y);
    ExpectPushButton(hDownload, PBS_HOT, "Download under the pointer");
    SaveScreenshot(m_program.Main(), "app-controls-hover.bmp");

    // The quality list open, the pointer on the combo box's button.
    RECT rcWindow;
    GetWindowRect(hQuality, &rcWindow);
    MovePointer(rcWindow.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1, (rcWindow.top + rcWindow.bottom) / 2);
    ExpectPushButton(hDownload, PBS_DEFAULTED, "Download after the pointer left");
    EXPECT_TRUE(WaitUntil([&] { return ComboLikeness(hQuality, CBXS_HOT) > 0.97; }, 3000));
    Click(true);
    Sleep(100);
    Click(false);
    HWND hList = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(hQuality, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 5000));
    std::vector<HWND> lists = tavtest::TopWindows(
        [&](HWND h) { return tavtest::ProcessOf(h) == m_program.Pid() && tavtest::ClassOf(h) == "ComboLBox"; });
    ASSERT_EQ(lists.size(), 1u);
    hList = lists[0];
    EXPECT_TRUE(WaitUntil([&] { return ComboLikeness(hQuality, CBXS_HOT) > 0.97; }, 3000));
    Sleep(300);
    SaveScreenshot(m_program.Main(), "app-controls-quality-open.bmp");
    // The list is the program's list box, skinned there as one; it holds
    // the three qualities.
    EXPECT_EQ(SendMessageA(hList, LB_GETCOUNT, 0, 0), 3);
    // Choosing the third quality with the mouse.
    RECT rcList;
    GetWindowRect(hList, &rcList);
    int nItem = static_cast<int>(SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0));
    MovePointer(rcList.left + 20, rcList.top + 2 + nItem * 2 + nItem / 2);
    Sleep(100);
    Click(true);
    Click(false);
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(hQuality, CB_GETCURSEL, 0, 0) == 2; }, 3000));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(hList); }, 3000));
}

} // namespace
