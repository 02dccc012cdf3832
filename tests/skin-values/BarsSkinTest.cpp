// Tab controls, headers and tool bars under the skin: tab parts in order
// and the selected tab enlarged, push-button tabs, header sort arrows and
// text insets, disabled tool bar images, and hot items under the real
// pointer.
#include "ValuesTestSupport.h"

#include "XTPSkinEngine.h"
#include "XTPSkinObjectHeader.h"
#include "XTPSkinObjectTab.h"
#include "XTPSkinObjectToolBar.h"
#include "XTPSkinThemeClass.h"

#include <gtest/gtest.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace valuestest;

namespace {

class BarsSkin : public ::testing::TestWithParam<EPackage> {
protected:
    void SetUp() override { ASSERT_TRUE(LoadPackage(GetParam())); }
    template <typename T>
    T* Skin(HWND hWnd)
    {
        return dynamic_cast<T*>(skintest::Engine()->FindSkinObject(hWnd));
    }
};

RECT ItemRect(HWND hWnd, UINT nMsg, int nItem)
{
    RECT rc = {};
    SendMessageA(hWnd, nMsg, nItem, reinterpret_cast<LPARAM>(&rc));
    return rc;
}

HWND AddTabs(CHost& host, DWORD dwStyle, int nCount, int x = 10, int y = 10)
{
    HWND hWnd = host.Add(WC_TABCONTROLA, dwStyle, x, y, 300, 100);
    for (int i = 0; i < nCount; i++) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>("");
        SendMessageA(hWnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(hWnd, TCM_SETITEMSIZE, 0, MAKELPARAM(60, 22));
    return hWnd;
}

// The tabs' parts where each shows: the selected tab whole and 2 pixels
// larger on every side, the others where the selected one leaves them.
void ExpectTabs(HWND hWnd, const std::vector<int>& parts, const std::vector<int>& states, const char* pszClass,
                bool bEnlarge)
{
    auto picture = Capture(hWnd);
    int nSel = static_cast<int>(SendMessageA(hWnd, TCM_GETCURSEL, 0, 0));
    RECT rcSel = ItemRect(hWnd, TCM_GETITEMRECT, std::max(nSel, 0));
    if (bEnlarge)
        InflateRect(&rcSel, 2, 2);
    for (size_t i = 0; i < parts.size(); i++) {
        SCOPED_TRACE("tab " + std::to_string(i));
        RECT rc = ItemRect(hWnd, TCM_GETITEMRECT, static_cast<int>(i));
        bool bSelected = static_cast<int>(i) == nSel;
        if (bSelected)
            rc = rcSel;
        auto underSelected = [&](int x, int y) {
            POINT pt = {x, y};
            return !bSelected && nSel >= 0 && PtInRect(&rcSel, pt);
        };
        EXPECT_TRUE(MatchPart(*picture, rc, ThemeClass(pszClass), parts[i], states[i], underSelected).Matches());
    }
}

} // namespace

// Three tabs: left edge, middle and right edge parts; the last one, when
// selected, is an ordinary tab. The selected tab lies on top, 2 pixels
// larger; a tab under the pointer is HOT.
TEST_P(BarsSkin, TabPartsInOrderAndSelectedEnlarged)
{
    CHost host;
    struct {
        int nSel;
        std::vector<int> parts;
        std::vector<int> states;
    } cases[] = {
        {0, {TABP_TOPTABITEMLEFTEDGE, TABP_TOPTABITEM, TABP_TOPTABITEMRIGHTEDGE}, {TIS_SELECTED, TIS_NORMAL, TIS_NORMAL}},
        {1, {TABP_TOPTABITEMLEFTEDGE, TABP_TOPTABITEM, TABP_TOPTABITEMRIGHTEDGE}, {TIS_NORMAL, TIS_SELECTED, TIS_NORMAL}},
        {2, {TABP_TOPTABITEMLEFTEDGE, TABP_TOPTABITEM, TABP_TOPTABITEM}, {TIS_NORMAL, TIS_NORMAL, TIS_SELECTED}},
    };
    HWND hWnd = AddTabs(host, 0, 3);
    auto* pSkin = Skin<CXTPSkinObjectTab>(hWnd);
    ASSERT_NE(pSkin, nullptr);
    for (const auto& item : cases) {
        SCOPED_TRACE("selected " + std::to_string(item.nSel));
        SendMessageA(hWnd, TCM_SETCURSEL, item.nSel, 0);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(pSkin->GetItemPart(i), item.parts[i]);
        ExpectTabs(hWnd, item.parts, item.states, "TAB", true);
    }
    Screenshot(host.Get(), "values-tab-" + PackageName(GetParam()));

    RECT rcFirst = ItemRect(hWnd, TCM_GETITEMRECT, 0);
    MouseMove(hWnd, {(rcFirst.left + rcFirst.right) / 2, (rcFirst.top + rcFirst.bottom) / 2});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotItem == 0; }));
    ExpectTabs(hWnd, cases[2].parts, {TIS_HOT, TIS_NORMAL, TIS_SELECTED}, "TAB", true);
    MouseMove(host.Get(), {400, 300});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotItem == -1; }));
}

// TCS_BUTTONS: push buttons of the "BUTTON" class, pressed for the
// selection, and no pane below them.
TEST_P(BarsSkin, ButtonTabsHaveNoPane)
{
    CHost host;
    HWND hWnd = AddTabs(host, TCS_BUTTONS, 3);
    SendMessageA(hWnd, TCM_SETCURSEL, 1, 0);
    ExpectTabs(hWnd, {BP_PUSHBUTTON, BP_PUSHBUTTON, BP_PUSHBUTTON}, {PBS_NORMAL, PBS_PRESSED, PBS_NORMAL}, "BUTTON",
               false);
    auto picture = Capture(hWnd);
    uint32_t clrBody = PixelOf(*picture, 150, 70);
    for (int y = 40; y < 100; y++) {
        for (int x = 0; x < 300; x++)
            ASSERT_EQ(PixelOf(*picture, x, y), clrBody) << x << ", " << y;
    }
}

// Without a selection the tabs are still drawn where they are.
TEST_P(BarsSkin, TabsWithoutSelectionAreDrawn)
{
    CHost host;
    HWND hWnd = AddTabs(host, 0, 3);
    SendMessageA(hWnd, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ExpectTabs(hWnd, {TABP_TOPTABITEMLEFTEDGE, TABP_TOPTABITEM, TABP_TOPTABITEMRIGHTEDGE},
               {TIS_NORMAL, TIS_NORMAL, TIS_NORMAL}, "TAB", false);
}

namespace {

HWND AddHeader(CHost& host, const std::vector<std::pair<int, int>>& items, const char* pszText, int y = 10)
{
    HWND hWnd = host.Add(WC_HEADERA, HDS_BUTTONS, 10, y, 500, 24);
    for (size_t i = 0; i < items.size(); i++) {
        HDITEMA item = {};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<char*>(pszText);
        item.cxy = items[i].first;
        item.fmt = items[i].second | HDF_STRING;
        SendMessageA(hWnd, HDM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    return hWnd;
}

// Bounds of the pixels of one colour inside rc.
RECT BoundsOf(const tavtest::CDib32& picture, const RECT& rc, uint32_t clr)
{
    RECT bounds = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = rc.top; y < rc.bottom; y++) {
        for (int x = rc.left; x < rc.right; x++) {
            if (PixelOf(picture, x, y) == clr) {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
        }
    }
    return bounds;
}

int TextWidth(HWND hWnd, const char* pszText)
{
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(SendMessageA(hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = hFont ? SelectObject(hDC, hFont) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32A(hDC, pszText, lstrlenA(pszText), &size);
    if (hOld)
        SelectObject(hDC, hOld);
    DeleteDC(hDC);
    return size.cx;
}

} // namespace

// A sort arrow 9 pixels (plus six edge widths) after the text, pointing
// the way the format says, never closer than 12 pixels to the item's
// right edge.
TEST_P(BarsSkin, HeaderSortArrows)
{
    CHost host;
    struct {
        const char* pszName;
        int nWidth;
        int fmt;
    } cases[] = {{"down", 160, HDF_SORTDOWN}, {"up", 160, HDF_SORTUP}, {"down-narrow", 50, HDF_SORTDOWN}};
    int y = 10;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.pszName);
        HWND hWnd = AddHeader(host, {{item.nWidth, item.fmt}}, "Name", y);
        y += 30;
        auto picture = Capture(hWnd);
        RECT rc = ItemRect(hWnd, HDM_GETITEMRECT, 0);
        int x = rc.left + TextWidth(hWnd, "Name") + 6 * GetSystemMetrics(SM_CXEDGE) + 9;
        if (x + 9 > rc.right - 3)
            x = std::max<int>(rc.right - 12, rc.left + 6);
        RECT arrow = BoundsOf(*picture, rc, Rgb(ThemeColor(COLOR_BTNSHADOW)));
        EXPECT_EQ(arrow.left, x - 4);
        EXPECT_EQ(arrow.right, x + 5);
        EXPECT_EQ(arrow.bottom - arrow.top, 5);
        // The wide end of the triangle: at the top for a downward arrow.
        int yWide = item.fmt == HDF_SORTDOWN ? arrow.top : arrow.bottom - 1;
        int yTip = item.fmt == HDF_SORTDOWN ? arrow.bottom - 1 : arrow.top;
        uint32_t clrShadow = Rgb(ThemeColor(COLOR_BTNSHADOW));
        EXPECT_EQ(PixelOf(*picture, x - 4, yWide), clrShadow);
        EXPECT_NE(PixelOf(*picture, x - 4, yTip), clrShadow);
        EXPECT_EQ(PixelOf(*picture, x, yTip), clrShadow);
    }
    Screenshot(host.Get(), "values-header-" + PackageName(GetParam()));
}

// Text insets by alignment: 9 pixels at the aligned side and 6 at the
// other for left and right text.
TEST_P(BarsSkin, HeaderTextInsets)
{
    CHost host;
    HWND hWnd = AddHeader(host, {{150, HDF_LEFT}, {150, HDF_RIGHT}, {150, HDF_CENTER}}, "Wide");
    auto picture = Capture(hWnd);
    uint32_t clrText = Rgb(ThemeColor(COLOR_BTNTEXT));
    int nWidth = TextWidth(hWnd, "Wide");
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        RECT rc = ItemRect(hWnd, HDM_GETITEMRECT, i);
        RECT text = BoundsOf(*picture, rc, clrText);
        ASSERT_LT(text.left, text.right);
        if (i == 0) {
            EXPECT_GE(text.left, rc.left + 9);
            EXPECT_LE(text.left, rc.left + 9 + 2);
        } else if (i == 1) {
            EXPECT_LE(text.right, rc.right - 9);
            EXPECT_GE(text.right, rc.right - 9 - 3);
            EXPECT_GE(text.left, rc.right - 9 - nWidth - 1);
        } else {
            int nCenter = (rc.left + 6 + rc.right - 6) / 2;
            EXPECT_NEAR((text.left + text.right) / 2, nCenter, 2);
        }
    }
}

// Items under the real pointer are HOT, and PRESSED while the button holds
// them.
TEST_P(BarsSkin, HeaderItemsFollowThePointer)
{
    CHost host;
    HWND hWnd = AddHeader(host, {{120, HDF_LEFT}, {120, HDF_LEFT}}, "");
    auto* pSkin = Skin<CXTPSkinObjectHeader>(hWnd);
    ASSERT_NE(pSkin, nullptr);
    CXTPSkinThemeClass* pClass = ThemeClass("HEADER");
    RECT rc = ItemRect(hWnd, HDM_GETITEMRECT, 1);
    ASSERT_TRUE(StatesDiffer(pClass, HP_HEADERITEM, HIS_HOT, HIS_NORMAL, rc));
    MouseMove(hWnd, {(rc.left + rc.right) / 2, 12});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotItem == 1; }));
    EXPECT_TRUE(MatchPart(*Capture(hWnd), rc, pClass, HP_HEADERITEM, HIS_HOT).Matches());
    EXPECT_TRUE(MatchPart(*Capture(hWnd), ItemRect(hWnd, HDM_GETITEMRECT, 0), pClass, HP_HEADERITEM, HIS_NORMAL)
                    .Matches());
    MouseDown();
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_bPressed != FALSE; }));
    if (StatesDiffer(pClass, HP_HEADERITEM, HIS_HOT, HIS_PRESSED, rc)) {
        EXPECT_TRUE(MatchPart(*Capture(hWnd), rc, pClass, HP_HEADERITEM, HIS_PRESSED).Matches());
    }
    Screenshot(host.Get(), "values-header-pressed-" + PackageName(GetParam()));
    MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !pSkin->m_bPressed; }));
    MouseMove(host.Get(), {400, 300});
    ASSERT_TRUE(WaitFor([&] { return pSkin->m_nHotItem == -1; }));
}

namespace {

// A tool bar with a 16 x 16 image list whose one image is a black 10 x 10
// square on a transparent ground.
struct CToolBar {
    HWND hWnd = nullptr;
    HIMAGELIST hImages = nullptr;
    CToolBar(CHost& host, const std::vector<TBBUTTON>& buttons, int y = 10)
    {
        hWnd = host.Add(TOOLBARCLASSNAMEA, TBSTYLE_FLAT | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 10, y,
                        400, 40);
        SendMessageA(hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        hImages = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
        tavtest::CDib32 image(16, 16);
        RECT rcAll = {0, 0, 16, 16}, rcSquare = {3, 3, 13, 13};
        HBRUSH hMagenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(image.GetDC(), &rcAll, hMagenta);
        FillRect(image.GetDC(), &rcSquare, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DeleteObject(hMagenta);
        HBITMAP hBitmap = CreateCompatibleBitmap(image.GetDC(), 16, 16);
        HDC hDC = CreateCompatibleDC(image.GetDC());
        HGDIOBJ hOld = SelectObject(hDC, hBitmap);
        BitBlt(hDC, 0, 0, 16, 16, image.GetDC(), 0, 0, SRCCOPY);
        SelectObject(hDC, hOld);
        DeleteDC(hDC);
        ImageList_AddMasked(hImages, hBitmap, RGB(255, 0, 255));
        DeleteObject(hBitmap);
        SendMessageA(hWnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hImages));
        SendMessageA(hWnd, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        SendMessageA(hWnd, TB_AUTOSIZE, 0, 0);
    }
    ~CToolBar()
    {
        if (IsWindow(hWnd))
            DestroyWindow(hWnd);
        ImageList_Destroy(hImages);
    }
};

TBBUTTON Button(int nImage, int nCommand, BYTE fsState, INT_PTR iString = -1)
{
    TBBUTTON button = {};
    button.iBitmap = nImage;
    button.idCommand = nCommand;
    button.fsState = fsState;
    button.fsStyle = BTNS_BUTTON;
    button.iString = iString;
    return button;
}

} // namespace

// A disabled button without a disabled image list shows its image
// embossed: the shape in the shadow colour, and the highlight colour one
// pixel down and right of it. An enabled one shows the image itself.
TEST_P(BarsSkin, ToolBarDisabledImageEmbossed)
{
    std::printf("common controls %#lx\n", static_cast<unsigned long>(skintest::Engine()->GetComCtlVersion()));
    CHost host;
    CToolBar bar(host, {Button(0, 1, TBSTATE_ENABLED), Button(0, 2, 0)});
    auto picture = Capture(bar.hWnd);
    Screenshot(host.Get(), "values-toolbar-" + PackageName(GetParam()));
    RECT rcEnabled = ItemRect(bar.hWnd, TB_GETITEMRECT, 0);
    RECT rcDisabled = ItemRect(bar.hWnd, TB_GETITEMRECT, 1);

    RECT black = BoundsOf(*picture, rcEnabled, 0x000000);
    EXPECT_EQ(black.right - black.left, 10);
    EXPECT_EQ(black.bottom - black.top, 10);
    EXPECT_EQ(BoundsOf(*picture, rcDisabled, 0x000000).left, INT_MAX) << "no black in the disabled button";

    uint32_t clrShadow = Rgb(ThemeColor(COLOR_BTNSHADOW));
    uint32_t clrLight = Rgb(ThemeColor(COLOR_BTNHIGHLIGHT));
    RECT shadow = BoundsOf(*picture, rcDisabled, clrShadow);
    ASSERT_EQ(shadow.right - shadow.left, 10);
    ASSERT_EQ(shadow.bottom - shadow.top, 10);
    // Same place in both buttons.
    EXPECT_EQ(shadow.left - rcDisabled.left, black.left - rcEnabled.left);
    EXPECT_EQ(shadow.top - rcDisabled.top, black.top - rcEnabled.top);
    for (int i = 1; i <= 10; i++) {
        EXPECT_EQ(PixelOf(*picture, shadow.right, shadow.top + i), clrLight) << "right of the shape, " << i;
        EXPECT_EQ(PixelOf(*picture, shadow.left + i, shadow.bottom), clrLight) << "below the shape, " << i;
    }
}

// The hot button under the real pointer is drawn HOT; a button text longer
// than any fixed buffer is read whole and drawn.
TEST_P(BarsSkin, ToolBarHotButtonAndLongText)
{
    CHost host;
    std::string strLong(300, 'W');
    strLong += '\0';
    CToolBar bar(host, {Button(I_IMAGENONE, 1, TBSTATE_ENABLED), Button(I_IMAGENONE, 2, TBSTATE_ENABLED)});
    CToolBar textBar(host, {}, 60);
    INT_PTR iString = SendMessageA(textBar.hWnd, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(strLong.c_str()));
    TBBUTTON text = Button(I_IMAGENONE, 3, TBSTATE_ENABLED, iString);
    SendMessageA(textBar.hWnd, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(SendMessageA(textBar.hWnd, TB_GETBUTTONTEXTA, 3, 0), 300);
    CXTPSkinThemeClass* pClass = ThemeClass("TOOLBAR");
    RECT rc = ItemRect(bar.hWnd, TB_GETITEMRECT, 1);
    auto* pSkin = Skin<CXTPSkinObjectToolBar>(bar.hWnd);
    ASSERT_NE(pSkin, nullptr);

    MouseMove(bar.hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    ASSERT_TRUE(WaitFor([&] { return SendMessageA(bar.hWnd, TB_GETHOTITEM, 0, 0) == 1; }));
    EXPECT_EQ(pSkin->GetButtonState(1), TS_HOT);
    auto picture = Capture(bar.hWnd);
    EXPECT_TRUE(MatchPart(*picture, rc, pClass, TP_BUTTON, TS_HOT).Matches());
    // The other button is not drawn hot.
    EXPECT_GT(MatchPart(*picture, ItemRect(bar.hWnd, TB_GETITEMRECT, 0), pClass, TP_BUTTON, TS_HOT, nullptr, false)
                  .nDiffer,
              0);
    auto textPicture = Capture(textBar.hWnd);
    RECT rcText = ItemRect(textBar.hWnd, TB_GETITEMRECT, 0);
    rcText.right = std::min<LONG>(rcText.right, textPicture->Width());
    rcText.bottom = std::min<LONG>(rcText.bottom, textPicture->Height());
    EXPECT_LT(BoundsOf(*textPicture, rcText, Rgb(ThemeColor(COLOR_BTNTEXT))).left, INT_MAX);
    MouseMove(host.Get(), {400, 300});
}

INSTANTIATE_TEST_SUITE_P(Packages, BarsSkin, ::testing::Values(EPackage::Own, EPackage::Light),
                         [](const ::testing::TestParamInfo<EPackage>& info) { return PackageParamName(info.param); });
