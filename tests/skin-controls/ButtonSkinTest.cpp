// Buttons of every kind on a real dialog, skinned with both theme packages:
// the part and state they show, where their glyph, text and focus rectangle
// go, and what the mouse and keyboard do to them.
#include "ControlTestSupport.h"

#include "XTPSkinObjectButton.h"
#include "XTPSkinThemeMetrics.h"

#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

using namespace ctltest;

namespace {

class ButtonSkinTest : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseTheme(GetParam())) << ThemeName(GetParam());
        MoveMouseAway();
    }
    std::string Name(const std::string& strWhat) const
    {
        return std::string("button-") + ThemeName(GetParam()) + "-" + strWhat + ".bmp";
    }
};

int StateCount(int nPart)
{
    switch (nPart) {
    case BP_PUSHBUTTON:
        return 5;
    case BP_RADIOBUTTON:
        return 8;
    case BP_CHECKBOX:
        return 12;
    default:
        return 2;
    }
}

SIZE GlyphSize(int nPart)
{
    RECT rc = {0, 0, 13, 13};
    SIZE sz = {13, 13};
    SIZE szTheme;
    if (ThemeClass("BUTTON")->GetThemePartSize(nPart, 1, &rc, TS_DRAW, &szTheme))
        sz = szTheme;
    return sz;
}

// The size of a text in the button's font.
SIZE TextExtent(HWND hWnd, const char* pszText)
{
    HDC hDC = GetDC(hWnd);
    HGDIOBJ hOld = SelectObject(hDC, reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0)));
    SIZE sz;
    GetTextExtentPoint32A(hDC, pszText, static_cast<int>(strlen(pszText)), &sz);
    SelectObject(hDC, hOld);
    ReleaseDC(hWnd, hDC);
    return sz;
}

// Height of " " in the button's font.
int SpaceHeight(HWND hWnd)
{
    return TextExtent(hWnd, " ").cy;
}

// Where the part of a button with vertically centred content is drawn.
RECT PartRect(HWND hWnd, int nPart)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    if (nPart == BP_CHECKBOX || nPart == BP_RADIOBUTTON) {
        SIZE sz = GlyphSize(nPart);
        rc.top = (rc.top + rc.bottom - sz.cy) / 2;
        rc.bottom = rc.top + sz.cy;
        if (GetWindowLongA(hWnd, GWL_STYLE) & BS_LEFTTEXT)
            rc.left = rc.right - sz.cx;
        else
            rc.right = rc.left + sz.cx;
    } else if (nPart == BP_GROUPBOX) {
        rc.top += SpaceHeight(hWnd) / 2;
    }
    return rc;
}

// The button's client area as the theme draws the part in that state on the
// background the dialog gives its buttons. A group box paints nothing but its
// frame and caption: inside it the dialog's own background shows.
std::unique_ptr<tavtest::CDib32> ExpectedPart(HWND hWnd, int nPart, int nState)
{
    COLORREF clrBack = ParentBackground(hWnd);
    if (nPart == BP_GROUPBOX) {
        RECT rc;
        GetClientRect(hWnd, &rc);
        clrBack = Pixel(*Capture(hWnd), rc.right / 2, rc.bottom / 2);
    }
    auto pDib = Canvas(hWnd, clrBack);
    RECT rc = PartRect(hWnd, nPart);
    ThemeClass("BUTTON")->DrawThemeBackground(pDib->GetDC(), nPart, nState, &rc);
    return pDib;
}

struct StateCase {
    const char* pszName;
    DWORD dwStyle;
    // What is done to the button once it shows.
    std::function<void(HWND)> setUp;
    int nPart;
    int nState;
};

void Nothing(HWND) {}
void Disable(HWND hWnd)
{
    EnableWindow(hWnd, FALSE);
}
void Hover(HWND hWnd)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    MoveMouse(hWnd, rc.right / 2, rc.bottom / 2);
}
void Push(HWND hWnd)
{
    SendMessageA(hWnd, BM_SETSTATE, TRUE, 0);
}
std::function<void(HWND)> Check(int nCheck)
{
    return [nCheck](HWND hWnd) { SendMessageA(hWnd, BM_SETCHECK, nCheck, 0); };
}
std::function<void(HWND)> Both(std::function<void(HWND)> first, std::function<void(HWND)> second)
{
    return [first, second](HWND hWnd) {
        first(hWnd);
        second(hWnd);
    };
}

const StateCase kStateCases[] = {
    {"push", BS_PUSHBUTTON, Nothing, BP_PUSHBUTTON, PBS_NORMAL},
    {"push-disabled", BS_PUSHBUTTON, Disable, BP_PUSHBUTTON, PBS_DISABLED},
    {"push-hot", BS_PUSHBUTTON, Hover, BP_PUSHBUTTON, PBS_HOT},
    {"push-pushed", BS_PUSHBUTTON, Push, BP_PUSHBUTTON, PBS_PRESSED},
    {"push-pushed-disabled", BS_PUSHBUTTON, Both(Push, Disable), BP_PUSHBUTTON, PBS_DISABLED},
    {"defpush", BS_DEFPUSHBUTTON, Nothing, BP_PUSHBUTTON, PBS_DEFAULTED},
    {"defpush-hot", BS_DEFPUSHBUTTON, Hover, BP_PUSHBUTTON, PBS_HOT},
    {"pushlike-check-checked", BS_AUTOCHECKBOX | BS_PUSHLIKE, Check(BST_CHECKED), BP_PUSHBUTTON, PBS_PRESSED},
    {"pushlike-radio", BS_AUTORADIOBUTTON | BS_PUSHLIKE, Nothing, BP_PUSHBUTTON, PBS_NORMAL},
    {"check", BS_AUTOCHECKBOX, Nothing, BP_CHECKBOX, CBS_UNCHECKEDNORMAL},
    {"check-hot", BS_AUTOCHECKBOX, Hover, BP_CHECKBOX, CBS_UNCHECKEDHOT},
    {"check-pushed", BS_AUTOCHECKBOX, Push, BP_CHECKBOX, CBS_UNCHECKEDPRESSED},
    {"check-disabled", BS_AUTOCHECKBOX, Disable, BP_CHECKBOX, CBS_UNCHECKEDDISABLED},
    {"check-checked", BS_CHECKBOX, Check(BST_CHECKED), BP_CHECKBOX, CBS_CHECKEDNORMAL},
    {"check-checked-hot", BS_AUTOCHECKBOX, Both(Check(BST_CHECKED), Hover), BP_CHECKBOX, CBS_CHECKEDHOT},
    {"check-checked-disabled", BS_AUTOCHECKBOX, Both(Check(BST_CHECKED), Disable), BP_CHECKBOX,
     CBS_CHECKEDDISABLED},
    {"3state-mixed", BS_3STATE, Check(BST_INDETERMINATE), BP_CHECKBOX, CBS_MIXEDNORMAL},
    {"auto3state-mixed-disabled", BS_AUTO3STATE, Both(Check(BST_INDETERMINATE), Disable), BP_CHECKBOX,
     CBS_MIXEDDISABLED},
    {"check-mixed-disabled", BS_CHECKBOX, Both(Check(BST_INDETERMINATE), Disable), BP_CHECKBOX,
     CBS_CHECKEDDISABLED},
    {"radio", BS_AUTORADIOBUTTON, Nothing, BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL},
    {"radio-checked", BS_RADIOBUTTON, Check(BST_CHECKED), BP_RADIOBUTTON, RBS_CHECKEDNORMAL},
    {"radio-checked-hot", BS_AUTORADIOBUTTON, Both(Check(BST_CHECKED), Hover), BP_RADIOBUTTON, RBS_CHECKEDHOT},
    {"radio-pushed", BS_AUTORADIOBUTTON, Push, BP_RADIOBUTTON, RBS_UNCHECKEDPRESSED},
    {"radio-disabled", BS_AUTORADIOBUTTON, Disable, BP_RADIOBUTTON, RBS_UNCHECKEDDISABLED},
    {"group", BS_GROUPBOX, Nothing, BP_GROUPBOX, GBS_NORMAL},
    {"group-disabled", BS_GROUPBOX, Disable, BP_GROUPBOX, GBS_DISABLED},
};

// Each button kind in each state shows the theme's part in the state the
// button's rules choose, and matches no other state of the part as well.
TEST_P(ButtonSkinTest, EachKindAndStateShowsItsThemePart)
{
    CHostDialog host;
    for (const StateCase& c : kStateCases) {
        SCOPED_TRACE(c.pszName);
        int cx = c.nPart == BP_PUSHBUTTON ? 90 : c.nPart == BP_GROUPBOX ? 120 : 60;
        int cy = c.nPart == BP_PUSHBUTTON ? 30 : c.nPart == BP_GROUPBOX ? 70 : 24;
        HWND hButton = host.Add("Button", "", c.dwStyle, 20, 20, cx, cy, 100);
        ASSERT_EQ(skintest::SkinClassOf(hButton), "CXTPSkinObjectButton");
        c.setUp(hButton);
        auto pExpected = ExpectedPart(hButton, c.nPart, c.nState);
        PumpUntil([&] { return Likeness(*Capture(hButton), *pExpected) > 0.995; }, 1500);
        auto pShown = Capture(hButton);
        double dRight = Likeness(*pShown, *pExpected);
        if (dRight <= 0.995) {
            SaveDib(*pShown, Name(std::string(c.pszName) + "-shown"));
            SaveDib(*pExpected, Name(std::string(c.pszName) + "-expected"));
        }
        EXPECT_GT(dRight, 0.995);
        for (int nOther = 1; nOther <= StateCount(c.nPart); ++nOther) {
            if (nOther == c.nState)
                continue;
            auto pOther = ExpectedPart(hButton, c.nPart, nOther);
            if (Likeness(*pOther, *pExpected) > 0.995)
                continue; // the theme draws both states alike
            EXPECT_LT(Likeness(*pShown, *pOther), dRight) << "looks like state " << nOther;
        }
        SendMessageA(hButton, BM_SETSTATE, FALSE, 0);
        DestroyWindow(hButton);
        MoveMouseAway();
    }
}

struct TextCase {
    const char* pszName;
    DWORD dwStyle;
    const char* pszText;
    int cx, cy;
};

const TextCase kTextCases[] = {
    {"check-left", BS_AUTOCHECKBOX, "Check me", 120, 24},
    {"check-lefttext", BS_AUTOCHECKBOX | BS_LEFTTEXT, "Check me", 120, 24},
    {"check-right", BS_AUTOCHECKBOX | BS_RIGHT, "Check me", 120, 24},
    {"check-top", BS_AUTOCHECKBOX | BS_TOP, "Check me", 120, 40},
    {"check-bottom", BS_AUTOCHECKBOX | BS_BOTTOM, "Check me", 120, 40},
    {"radio-multiline", BS_AUTORADIOBUTTON | BS_MULTILINE, "A radio button with a long text", 110, 44},
    {"push-center", BS_PUSHBUTTON, "Go", 90, 30},
    {"push-left", BS_PUSHBUTTON | BS_LEFT, "Go", 90, 30},
    {"push-right-top", BS_PUSHBUTTON | BS_RIGHT | BS_TOP, "Go", 90, 40},
    {"push-bottom", BS_PUSHBUTTON | BS_BOTTOM, "Go", 90, 40},
    {"push-multiline", BS_PUSHBUTTON | BS_MULTILINE, "Two lines of text", 70, 44},
};

// The button's picture worked out from the theme and the placement rules of
// glyph, text and focus rectangle.
std::unique_ptr<tavtest::CDib32> ExpectedButton(HWND hWnd, int nState, bool bFocus)
{
    const DWORD dwStyle = GetWindowLongA(hWnd, GWL_STYLE);
    const int nType = dwStyle & BS_TYPEMASK;
    const bool bPush = nType <= BS_DEFPUSHBUTTON;
    const int nPart = bPush ? BP_PUSHBUTTON : (nType == BS_AUTORADIOBUTTON ? BP_RADIOBUTTON : BP_CHECKBOX);
    CXTPSkinThemeMetrics* pMetrics = skintest::Engine()->GetMetrics();
    auto pDib = Canvas(hWnd, ParentBackground(hWnd));
    HDC hDC = pDib->GetDC();
    RECT rcClient;
    GetClientRect(hWnd, &rcClient);
    HGDIOBJ hOldFont = SelectObject(hDC, reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0)));
    SetBkMode(hDC, TRANSPARENT);

    RECT rcContent = rcClient;
    COLORREF clrText;
    if (bPush) {
        ThemeClass("BUTTON")->DrawThemeBackground(hDC, nPart, nState, &rcClient);
        clrText = ThemeClass("BUTTON")->GetThemeColor(nPart, nState, TMT_TEXTCOLOR, (COLORREF)-1);
        InflateRect(&rcContent, -pMetrics->m_cxEdge, -pMetrics->m_cyEdge);
    } else {
        SIZE szGlyph = GlyphSize(nPart);
        RECT rcGlyph = rcClient;
        int cy = 0;
        {
            SIZE sz;
            GetTextExtentPoint32A(hDC, " ", 1, &sz);
            cy = sz.cy;
        }
        int nLine = cy + cy / 4, nOffset = (nLine - szGlyph.cy) / 2;
        if ((dwStyle & BS_VCENTER) == BS_TOP)
            rcGlyph.top += nOffset;
        else if ((dwStyle & BS_VCENTER) == BS_BOTTOM)
            rcGlyph.top = rcGlyph.bottom - nLine + nOffset;
        else
            rcGlyph.top = (rcClient.top + rcClient.bottom - szGlyph.cy) / 2;
        rcGlyph.bottom = rcGlyph.top + szGlyph.cy;
        if (dwStyle & BS_LEFTTEXT) {
            rcGlyph.left = rcGlyph.right - szGlyph.cx;
            rcContent.right -= szGlyph.cx + 3;
        } else {
            rcGlyph.right = rcGlyph.left + szGlyph.cx;
            rcContent.left += szGlyph.cx + 3;
        }
        ThemeClass("BUTTON")->DrawThemeBackground(hDC, nPart, nState, &rcGlyph);
        clrText = ThemeClass("BUTTON")->GetThemeColor(nPart, nState, TMT_TEXTCOLOR, ThemeColor(COLOR_BTNTEXT));
    }
    SetTextColor(hDC, clrText);

    char szText[256];
    GetWindowTextA(hWnd, szText, sizeof(szText));
    const bool bMultiLine = (dwStyle & BS_MULTILINE) != 0;
    UINT nFormat = bMultiLine ? DT_WORDBREAK | DT_NOCLIP | DT_EDITCONTROL : DT_SINGLELINE | DT_NOCLIP;
    RECT rcCalc = {0, 0, rcContent.right - rcContent.left, 0};
    DrawTextA(hDC, szText, -1, &rcCalc, nFormat | DT_CALCRECT);
    SIZE sz = {rcCalc.right, rcCalc.bottom};
    const int cxB = bPush ? pMetrics->m_cxBorder : 0, cyB = bPush ? pMetrics->m_cyBorder : 0;
    DWORD dwHorz = dwStyle & BS_CENTER, dwVert = dwStyle & BS_VCENTER;
    if (!dwHorz)
        dwHorz = bPush ? BS_CENTER : BS_LEFT;
    int x = dwHorz == BS_LEFT    ? rcContent.left + cxB
            : dwHorz == BS_RIGHT ? rcContent.right - cxB - sz.cx
                                 : (rcContent.left + rcContent.right - sz.cx) / 2;
    int y = dwVert == BS_TOP      ? rcContent.top + cyB
            : dwVert == BS_BOTTOM ? rcContent.bottom - cyB - sz.cy
                                  : (rcContent.top + rcContent.bottom - sz.cy) / 2;
    nFormat |= dwHorz == BS_RIGHT ? DT_RIGHT : dwHorz == BS_LEFT ? 0 : DT_CENTER;
    nFormat |= dwVert == BS_TOP ? 0 : dwVert == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER;
    RECT rcText = rcContent;
    if (bMultiLine)
        rcText = {x, y, x + sz.cx, y + sz.cy};
    else if (bPush)
        InflateRect(&rcText, -pMetrics->m_cxBorder, -pMetrics->m_cyBorder);
    if (SendMessageA(hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL)
        nFormat |= DT_HIDEPREFIX;
    DrawTextA(hDC, szText, -1, &rcText, nFormat);
    if (bFocus) {
        RECT rcFocus = rcContent;
        if (bPush) {
            InflateRect(&rcFocus, -pMetrics->m_cxBorder, -pMetrics->m_cyBorder);
        } else {
            rcFocus.top = std::max<LONG>(0, y - pMetrics->m_cyBorder);
            rcFocus.bottom = std::min<LONG>(rcClient.bottom, rcFocus.top + pMetrics->m_cyEdge + sz.cy);
            rcFocus.left = std::max<LONG>(0, x - pMetrics->m_cxBorder);
            rcFocus.right = std::min<LONG>(rcClient.right, rcFocus.left + pMetrics->m_cxEdge + sz.cx);
        }
        SetTextColor(hDC, 0);
        SetBkColor(hDC, 0xFFFFFF);
        DrawFocusRect(hDC, &rcFocus);
    }
    SelectObject(hDC, hOldFont);
    return pDib;
}

// Glyph and text go where the alignment styles put them, for check boxes,
// radio buttons and push buttons, single and multi-line.
TEST_P(ButtonSkinTest, GlyphAndTextFollowTheAlignment)
{
    CHostDialog host;
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.pszName);
        HWND hButton = host.Add("Button", c.pszText, c.dwStyle, 20, 20, c.cx, c.cy, 100);
        const int nState = 1; // PBS_NORMAL, CBS_UNCHECKEDNORMAL, RBS_UNCHECKEDNORMAL
        auto pExpected = ExpectedButton(hButton, nState, false);
        PumpUntil([&] { return Likeness(*Capture(hButton), *pExpected, nullptr, 0) > 0.999; }, 1000);
        auto pShown = Capture(hButton);
        double d = Likeness(*pShown, *pExpected, nullptr, 0);
        if (d <= 0.999) {
            SaveDib(*pShown, Name(std::string(c.pszName) + "-shown"));
            SaveDib(*pExpected, Name(std::string(c.pszName) + "-expected"));
        }
        EXPECT_GT(d, 0.999);
        DestroyWindow(hButton);
    }
}

// Wine keeps no keyboard-cue state (WM_QUERYUISTATE answers 0 whatever
// WM_UPDATEUISTATE said), so the window's answer is given here: a procedure
// put in front of the skin answers WM_QUERYUISTATE with g_nUiState.
LRESULT g_nUiState = 0;
class CUiStateAnswer {
public:
    explicit CUiStateAnswer(HWND hWnd) : m_hWnd(hWnd)
    {
        s_pfnNext = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CUiStateAnswer::Proc)));
    }
    ~CUiStateAnswer() { SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_pfnNext)); }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == WM_QUERYUISTATE)
            return g_nUiState;
        return CallWindowProcA(s_pfnNext, hWnd, nMsg, wParam, lParam);
    }
    HWND m_hWnd;
    static WNDPROC s_pfnNext;
};
WNDPROC CUiStateAnswer::s_pfnNext = nullptr;

// A focused button shows the focus rectangle only while the keyboard cues
// are on; hidden accelerators lose their underline.
TEST_P(ButtonSkinTest, FocusRectangleAndUnderlinesFollowTheKeyboardCues)
{
    CHostDialog host;
    const struct {
        const char* pszName;
        DWORD dwStyle;
    } kinds[] = {{"push", BS_PUSHBUTTON}, {"check", BS_AUTOCHECKBOX}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.pszName);
        HWND hButton = host.Add("Button", "&Focus", kind.dwStyle | WS_TABSTOP, 20, 20, 100, 30, 100);
        CUiStateAnswer answer(hButton);
        SetFocus(hButton);
        for (bool bHidden : {false, true}) {
            SCOPED_TRACE(bHidden ? "cues hidden" : "cues shown");
            g_nUiState = bHidden ? UISF_HIDEFOCUS | UISF_HIDEACCEL : 0;
            InvalidateRect(hButton, nullptr, FALSE);
            // The dialog makes a focused push button its default one.
            int nType = GetWindowLongA(hButton, GWL_STYLE) & BS_TYPEMASK;
            int nState = nType == BS_DEFPUSHBUTTON ? static_cast<int>(PBS_DEFAULTED) : 1; // normal
            auto pWith = ExpectedButton(hButton, nState, true);
            auto pWithout = ExpectedButton(hButton, nState, false);
            auto& pExpected = bHidden ? pWithout : pWith;
            PumpUntil([&] { return Likeness(*Capture(hButton), *pExpected, nullptr, 0) == 1.0; }, 1000);
            auto pShown = Capture(hButton);
            if (Likeness(*pShown, *pExpected, nullptr, 0) < 1.0)
                SaveDib(*pShown, Name(std::string("focus-") + kind.pszName + (bHidden ? "-hidden" : "-shown")));
            EXPECT_LT(Likeness(*pWith, *pWithout, nullptr, 0), 1.0);
            if (bHidden) {
                // No focus rectangle, and the "F" is not underlined.
                EXPECT_LT(Likeness(*pShown, *pWith, nullptr, 0), 1.0);
            }
            EXPECT_EQ(Likeness(*pShown, *pExpected, nullptr, 0), 1.0);
        }
        g_nUiState = 0;
        DestroyWindow(hButton);
    }
}

// Bitmap and icon buttons show their image centred in the content
// rectangle; without an image they show the part alone, and no focus
// rectangle even when focused.
TEST_P(ButtonSkinTest, ImageButtonsShowTheirImageCentred)
{
    CHostDialog host;
    const COLORREF clrImage = RGB(200, 30, 40);
    HDC hScreen = GetDC(nullptr);
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, 20, 12);
    HDC hMem = CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    RECT rcImage = {0, 0, 20, 12};
    HBRUSH hBrush = CreateSolidBrush(clrImage);
    FillRect(hMem, &rcImage, hBrush);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    // An icon of the same size and colour, with a colour bitmap.
    HBITMAP hMask = CreateBitmap(20, 12, 1, 1, nullptr);
    {
        HDC hMaskDC = CreateCompatibleDC(nullptr);
        HGDIOBJ hOldMask = SelectObject(hMaskDC, hMask);
        PatBlt(hMaskDC, 0, 0, 20, 12, BLACKNESS);
        SelectObject(hMaskDC, hOldMask);
        DeleteDC(hMaskDC);
    }
    ICONINFO info = {TRUE, 0, 0, hMask, hBitmap};
    HICON hIcon = CreateIconIndirect(&info);
    DeleteObject(hBrush);
    ASSERT_TRUE(hBitmap && hIcon);
    SIZE szIcon = CXTPSkinObjectButton::GetIconSize(hIcon);
    EXPECT_EQ(szIcon.cx, 20);
    EXPECT_EQ(szIcon.cy, 12);

    const struct {
        const char* pszName;
        DWORD dwStyle;
        UINT nType;
        HANDLE hImage;
    } cases[] = {{"bitmap", BS_BITMAP, IMAGE_BITMAP, hBitmap}, {"icon", BS_ICON, IMAGE_ICON, hIcon}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        HWND hButton = host.Add("Button", "", BS_PUSHBUTTON | c.dwStyle, 20, 20, 90, 40, 100);
        SendMessageA(hButton, BM_SETIMAGE, c.nType, reinterpret_cast<LPARAM>(c.hImage));
        InvalidateRect(hButton, nullptr, FALSE);
        Pump(100);
        RECT rc;
        GetClientRect(hButton, &rc);
        // The image's corners are where centring puts them, and no further.
        auto pShown = Capture(hButton);
        int x = (rc.right - 20) / 2, y = (rc.bottom - 12) / 2;
        EXPECT_EQ(Pixel(*pShown, x, y), clrImage);
        EXPECT_EQ(Pixel(*pShown, x + 19, y + 11), clrImage);
        EXPECT_NE(Pixel(*pShown, x - 1, y), clrImage);
        EXPECT_NE(Pixel(*pShown, x + 20, y + 11), clrImage);
        DestroyWindow(hButton);
    }

    // No image: the part alone, focused or not.
    HWND hEmpty = host.Add("Button", "", BS_PUSHBUTTON | BS_BITMAP, 20, 20, 90, 40, 100);
    SetFocus(hEmpty);
    Pump(100);
    int nType = GetWindowLongA(hEmpty, GWL_STYLE) & BS_TYPEMASK;
    EXPECT_GT(Likeness(*Capture(hEmpty), *ExpectedPart(hEmpty, BP_PUSHBUTTON,
                                                       nType == BS_DEFPUSHBUTTON ? PBS_DEFAULTED : PBS_NORMAL)),
              0.995);
    DestroyIcon(hIcon);
    DeleteObject(hBitmap);
    DeleteObject(hMask);
}

// WM_PRINTCLIENT draws the skinned button into the DC it carries.
TEST_P(ButtonSkinTest, PrintClientDrawsTheSkinnedButton)
{
    CHostDialog host;
    HWND hButton = host.Add("Button", "", BS_PUSHBUTTON, 20, 20, 90, 30, 100);
    auto pPrinted = Canvas(hButton, RGB(0, 0, 0));
    EXPECT_EQ(SendMessageA(hButton, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(pPrinted->GetDC()), PRF_CLIENT), 1);
    EXPECT_GT(Likeness(*pPrinted, *ExpectedPart(hButton, BP_PUSHBUTTON, PBS_NORMAL)), 0.995);
}

// A group box caption sits SM_CXBORDER + 8 pixels from the left edge, or
// ends SM_CXBORDER + 6 pixels before the right one with BS_RIGHT; it is as
// wide as the text and two edges, on the background the dialog gives
// buttons, and the frame starts half a line below the top.
TEST_P(ButtonSkinTest, GroupBoxCaptionPlacement)
{
    CHostDialog host;
    CXTPSkinThemeMetrics* pMetrics = skintest::Engine()->GetMetrics();
    for (DWORD dwAlign : {DWORD(0), DWORD(BS_RIGHT)}) {
        SCOPED_TRACE(dwAlign ? "right" : "left");
        // On a parent that answers with a colour of its own, unlike its
        // white background.
        HWND hGroup = host.Add("Button", "Group", BS_GROUPBOX | dwAlign, 20, 20, 200, 80, 100, 0, host.Panel());
        Pump(100);
        SIZE sz = TextExtent(hGroup, "Group");
        const int nWidth = sz.cx + 2 * pMetrics->m_cxEdge;
        const int nLeft = dwAlign ? 200 - pMetrics->m_cxBorder - 6 - nWidth : pMetrics->m_cxBorder + 8;
        // The caption's background shows on its first row, left and right of
        // the letters.
        auto pShown = Capture(hGroup);
        const COLORREF clrCaption = ParentBackground(hGroup, WM_CTLCOLORBTN);
        EXPECT_EQ(Pixel(*pShown, nLeft, 0), clrCaption);
        EXPECT_EQ(Pixel(*pShown, nLeft + nWidth - 1, 0), clrCaption);
        EXPECT_NE(Pixel(*pShown, nLeft - 1, 0), clrCaption);
        EXPECT_NE(Pixel(*pShown, nLeft + nWidth, 0), clrCaption);
        DestroyWindow(hGroup);
    }
}

// A theme change forgets the pushed state: the button shows the new theme's
// normal part, though the system still has it pushed.
TEST_P(ButtonSkinTest, ThemeChangeForgetsThePushedLook)
{
    CHostDialog host;
    HWND hButton = host.Add("Button", "", BS_PUSHBUTTON, 20, 20, 90, 30, 100);
    SendMessageA(hButton, BM_SETSTATE, TRUE, 0);
    auto pPressed = ExpectedPart(hButton, BP_PUSHBUTTON, PBS_PRESSED);
    EXPECT_TRUE(PumpUntil([&] { return Likeness(*Capture(hButton), *pPressed) > 0.995; }, 1500));
    const Theme other = GetParam() == Theme::Own ? Theme::Light : Theme::Own;
    ASSERT_TRUE(UseTheme(other));
    InvalidateRect(hButton, nullptr, FALSE);
    auto pNormal = ExpectedPart(hButton, BP_PUSHBUTTON, PBS_NORMAL);
    EXPECT_TRUE(PumpUntil([&] { return Likeness(*Capture(hButton), *pNormal) > 0.995; }, 1500));
    EXPECT_TRUE(SendMessageA(hButton, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageA(hButton, BM_SETSTATE, FALSE, 0);
    ASSERT_TRUE(UseTheme(GetParam()));
}

// A whole sheet of buttons for a person to look at.
TEST_P(ButtonSkinTest, SheetOfButtons)
{
    CHostDialog host;
    struct {
        const char* pszText;
        DWORD dwStyle;
        int nCheck;
        bool bEnabled;
    } buttons[] = {
        {"&Push", BS_PUSHBUTTON, 0, true},         {"&Default", BS_DEFPUSHBUTTON, 0, true},
        {"Disabled", BS_PUSHBUTTON, 0, false},     {"Check", BS_AUTOCHECKBOX, 1, true},
        {"Mixed", BS_AUTO3STATE, 2, true},         {"Off", BS_AUTOCHECKBOX, 0, false},
        {"Radio", BS_AUTORADIOBUTTON, 1, true},    {"Radio", BS_AUTORADIOBUTTON, 0, true},
        {"Like", BS_AUTOCHECKBOX | BS_PUSHLIKE, 1, true},
    };
    int i = 0;
    for (const auto& b : buttons) {
        HWND hButton = host.Add("Button", b.pszText, b.dwStyle, 20 + (i % 3) * 110, 20 + (i / 3) * 40, 100, 30);
        SendMessageA(hButton, BM_SETCHECK, b.nCheck, 0);
        EnableWindow(hButton, b.bEnabled);
        ++i;
    }
    host.Add("Button", "Group", BS_GROUPBOX, 20, 150, 320, 80);
    Pump(200);
    SaveWindow(host.Get(), Name("sheet"));
    auto pShown = Capture(host.Get());
    // Something of the theme shows: not all one colour.
    RECT rcAll = {0, 0, pShown->Width(), pShown->Height()};
    EXPECT_GT(InkBounds(*pShown, Pixel(*pShown, 5, pShown->Height() - 5), rcAll).right, 300);
}

INSTANTIATE_TEST_SUITE_P(Themes, ButtonSkinTest, ::testing::Values(Theme::Own, Theme::Light),
                         [](const ::testing::TestParamInfo<Theme>& info) { return ThemeName(info.param); });

} // namespace
