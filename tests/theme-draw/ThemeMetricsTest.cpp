// Theme metrics: system colours, brushes, caption and scroll bar sizes and
// caption fonts, with and without the theme's SysMetrics values.
#include "DrawTestSupport.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeMetrics.h"

#include <gtest/gtest.h>

#include <vssym32.h>

#include <cstddef>
#include <string>

using namespace drawtest;

namespace {

// The colours a theme gets for the system colours it does not set, by system
// colour index, as the program's look defines them (red, green, blue).
const COLORREF g_arrDefaultColors[XTP_SKINMETRICS_COLORS] = {
    RGB(192, 192, 192), RGB(58, 110, 165),  RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(180, 180, 180), RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
    RGB(192, 192, 192),
};

COLORREF BrushColor(HBRUSH hBrush)
{
    LOGBRUSH lb = {};
    // A null handle, a failed lookup or a brush that is not solid gives (COLORREF)-2. An RGB value
    // always has a zero top byte, so this result never equals a theme colour, and it also differs
    // from the -1 that QuerySysColor returns out of range.
    if (!hBrush || GetObjectA(hBrush, sizeof(lb), &lb) != sizeof(lb) || lb.lbStyle != BS_SOLID)
        return (COLORREF)-2;
    return lb.lbColor;
}

LOGFONTA FontOf(HFONT hFont)
{
    // Zero-initialised, so a failed GetObjectA leaves an empty face name and a zero height. Those
    // then fail the comparisons against the system fonts.
    LOGFONTA lf = {};
    GetObjectA(hFont, sizeof(lf), &lf);
    return lf;
}

NONCLIENTMETRICSA SystemNonClientMetrics()
{
    NONCLIENTMETRICSA ncm = {};
    // Only the caption and menu fonts are read, so the layout without iPaddedBorderWidth is
    // enough. It is also the size that SPI_GETNONCLIENTMETRICS takes on every system.
    ncm.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    return ncm;
}

class ThemeMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine is a single shared instance, so each test sees whatever theme and options the
        // previous one left; TearDown exists because of this.
        m_pEngine = CXTPSkinEngine::GetInstance();
        m_pMetrics = m_pEngine->GetMetrics();
        ASSERT_NE(m_pMetrics, nullptr);
    }
    void TearDown() override
    {
        // Restores all three options and drops the filters. Otherwise ThemeWithSysMetricsValues,
        // which clears SKIN_OPTION_METRICS, and ColoursPassTheFilters, which adds a filter, would
        // change the results of later tests.
        m_pEngine->SetOptions(SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS);
        m_pEngine->RemoveColorFilters();
    }
    // Every colour has a brush of that colour, and the derived members agree.
    void ExpectBrushesMatchColours()
    {
        for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
            EXPECT_EQ(BrushColor(m_pMetrics->m_brTheme[i]), m_pMetrics->m_clrTheme[i]) << "colour " << i;
            // Each per-colour brush counts as a metrics brush, while m_brushFace below does not,
            // even though it has the BtnFace colour.
            EXPECT_TRUE(m_pMetrics->IsMetricsBrush(m_pMetrics->m_brTheme[i]));
            // QuerySysColor maps property TMT_FIRSTCOLOR + i to slot i of m_clrTheme.
            EXPECT_EQ(m_pEngine->QuerySysColor(TMT_FIRSTCOLOR + i), m_pMetrics->m_clrTheme[i]);
        }
        EXPECT_EQ(BrushColor(m_pMetrics->m_brushFace), m_pMetrics->m_clrTheme[COLOR_BTNFACE]);
        EXPECT_FALSE(m_pMetrics->IsMetricsBrush(m_pMetrics->m_brushFace));
        EXPECT_EQ(m_pMetrics->m_clrEdgeLight, m_pMetrics->m_clrTheme[COLOR_3DLIGHT]);
        EXPECT_EQ(m_pMetrics->m_clrEdgeHighLight, m_pMetrics->m_clrTheme[COLOR_3DHIGHLIGHT]);
        EXPECT_EQ(m_pMetrics->m_clrEdgeShadow, m_pMetrics->m_clrTheme[COLOR_3DSHADOW]);
        EXPECT_EQ(m_pMetrics->m_clrEdgeDkShadow, m_pMetrics->m_clrTheme[COLOR_3DDKSHADOW]);
        EXPECT_EQ(m_pMetrics->m_brushTabControl, nullptr);
    }
    void ExpectSystemSizes(int nCaptionExtra)
    {
        // nCaptionExtra is 1 while theme metrics apply and 0 with the metrics option off. The
        // m_cyOs* heights stay at the plain system values in both cases.
        EXPECT_EQ(m_pMetrics->m_cyCaption, GetSystemMetrics(SM_CYCAPTION) + nCaptionExtra);
        EXPECT_EQ(m_pMetrics->m_cySmallCaption, GetSystemMetrics(SM_CYSMCAPTION) + nCaptionExtra);
        EXPECT_EQ(m_pMetrics->m_cyOsCaption, GetSystemMetrics(SM_CYCAPTION));
        EXPECT_EQ(m_pMetrics->m_cyOsSmallCaption, GetSystemMetrics(SM_CYSMCAPTION));
        EXPECT_EQ(m_pMetrics->m_cxVScroll, GetSystemMetrics(SM_CXVSCROLL));
        EXPECT_EQ(m_pMetrics->m_cyHScroll, GetSystemMetrics(SM_CYHSCROLL));
        EXPECT_EQ(m_pMetrics->m_cxEdge, GetSystemMetrics(SM_CXEDGE));
        EXPECT_EQ(m_pMetrics->m_cyBorder, GetSystemMetrics(SM_CYBORDER));
        NONCLIENTMETRICSA ncm = SystemNonClientMetrics();
        EXPECT_STREQ(FontOf(m_pMetrics->m_hCaptionFont).lfFaceName, ncm.lfCaptionFont.lfFaceName);
        EXPECT_EQ(FontOf(m_pMetrics->m_hCaptionFont).lfHeight, ncm.lfCaptionFont.lfHeight);
        EXPECT_STREQ(FontOf(m_pMetrics->m_hMenuFont).lfFaceName, ncm.lfMenuFont.lfFaceName);
    }

    CXTPSkinEngine* m_pEngine = nullptr;
    CXTPSkinThemeMetrics* m_pMetrics = nullptr;
};

TEST_F(ThemeMetrics, WithoutAThemeTheSystemColoursAndNoBrushes)
{
    CThemeFolder theme;
    ASSERT_TRUE(theme.Load("[SysMetrics]\nBtnFace = 1 2 3"));
    // hOld is the BtnFace brush of the theme just loaded; after the unload it must no longer count
    // as a metrics brush.
    HBRUSH hOld = m_pMetrics->m_brTheme[COLOR_BTNFACE];
    EXPECT_TRUE(m_pMetrics->IsMetricsBrush(hOld));
    // An empty path unloads the theme and returns false. After that the colours are the system's
    // and every brush slot is null.
    EXPECT_FALSE(m_pEngine->LoadTheme("", nullptr));
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
        EXPECT_EQ(m_pMetrics->m_clrTheme[i], GetSysColor(i)) << "colour " << i;
        EXPECT_EQ(m_pMetrics->m_brTheme[i], nullptr);
    }
    EXPECT_FALSE(m_pMetrics->IsMetricsBrush(hOld));
    EXPECT_FALSE(m_pMetrics->IsMetricsBrush(GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_EQ(m_pEngine->QuerySysColor(TMT_FIRSTCOLOR + COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
    // One index below the first colour and one past the last both give -1.
    EXPECT_EQ(m_pEngine->QuerySysColor(TMT_FIRSTCOLOR - 1), (COLORREF)-1);
    EXPECT_EQ(m_pEngine->QuerySysColor(TMT_FIRSTCOLOR + XTP_SKINMETRICS_COLORS), (COLORREF)-1);
}

TEST_F(ThemeMetrics, ThemeWithoutSysMetricsValues)
{
    // Colours from the built-in table, sizes and fonts from the system.
    CThemeFolder theme;
    // The theme has a [Button] value but no [SysMetrics] section, so every colour comes from the
    // default table.
    ASSERT_TRUE(theme.Load("[Button]\nTextColor = 1 2 3"));
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
        EXPECT_EQ(m_pMetrics->m_clrTheme[i], g_arrDefaultColors[i]) << "colour " << i;
        EXPECT_EQ(CXTPSkinThemeMetrics::GetDefaultColor(i), g_arrDefaultColors[i]) << "colour " << i;
    }
    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_INFOBK], RGB(255, 255, 225));
    // Captions are still one pixel taller than the system's even without any theme size.
    ExpectSystemSizes(1);
    ExpectBrushesMatchColours();
}

TEST_F(ThemeMetrics, ThemeWithSysMetricsValues)
{
    CThemeFolder theme;
    ASSERT_TRUE(theme.Load(R"([SysMetrics]
CaptionBarHeight = 18
SmCaptionBarHeight = 14
ScrollbarWidth = 21
ScrollbarHeight = 0
CaptionFont = Tahoma, 9, Bold
SmallCaptionFont = Courier New, 7
BtnFace = 1 2 3
ActiveCaption = 10 20 30
[Globals]
Window = 40 50 60)"));
    // The theme's 18 plus the same one-pixel extra gives 19; the small caption follows the same
    // rule, 14 + 1 = 15.
    EXPECT_EQ(m_pMetrics->m_cyCaption, 19);
    EXPECT_EQ(m_pMetrics->m_cySmallCaption, 15);
    EXPECT_EQ(m_pMetrics->m_cyOsCaption, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(m_pMetrics->m_cxVScroll, 21);
    // ScrollbarWidth sets the horizontal scroll width as well as the vertical one.
    EXPECT_EQ(m_pMetrics->m_cxHScroll, 21);
    EXPECT_EQ(m_pMetrics->m_cyHScroll, GetSystemMetrics(SM_CYHSCROLL)) << "a height of 0 is ignored";
    EXPECT_EQ(m_pMetrics->m_cyVScroll, GetSystemMetrics(SM_CYVSCROLL));
    HDC hScreen = GetDC(nullptr);
    int nDpi = GetDeviceCaps(hScreen, LOGPIXELSY);
    ReleaseDC(nullptr, hScreen);
    LOGFONTA lf = FontOf(m_pMetrics->m_hCaptionFont);
    // Face names come back upper-cased.
    EXPECT_STREQ(lf.lfFaceName, "TAHOMA");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // The size is in points, so at 96 dpi 9 points becomes -MulDiv(9, 96, 72) = -12.
    EXPECT_EQ(lf.lfHeight, -MulDiv(9, nDpi, 72));
    lf = FontOf(m_pMetrics->m_hSmCaptionFont);
    EXPECT_STREQ(lf.lfFaceName, "COURIER NEW");
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    // The theme sets no menu font, so the system's is kept.
    EXPECT_STREQ(FontOf(m_pMetrics->m_hMenuFont).lfFaceName, SystemNonClientMetrics().lfMenuFont.lfFaceName);

    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_BTNFACE], RGB(1, 2, 3));
    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_ACTIVECAPTION], RGB(10, 20, 30));
    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_WINDOW], RGB(40, 50, 60)) << "Globals count for SysMetrics";
    // MENU is slot 4 of the default table, (192, 192, 192).
    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_MENU], RGB(192, 192, 192)) << "the default";
    ExpectBrushesMatchColours();

    // Without the metrics option: sizes and fonts of the system, colours
    // still of the theme.
    m_pEngine->SetOptions(SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS);
    // Clearing the metrics option takes effect at once. The caption extra goes with it, giving an
    // extra of 0, while the theme colours stay.
    ExpectSystemSizes(0);
    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_BTNFACE], RGB(1, 2, 3));
    ExpectBrushesMatchColours();
}

TEST_F(ThemeMetrics, BrushesChangeOnlyWithTheirColour)
{
    CThemeFolder first, second;
    ASSERT_TRUE(first.Load("[SysMetrics]\nBtnFace = 1 2 3\nWindow = 4 5 6"));
    HBRUSH before[XTP_SKINMETRICS_COLORS];
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++)
        before[i] = m_pMetrics->m_brTheme[i];

    // The same values again: every brush handed out stays valid.
    m_pEngine->GetMetrics()->RefreshMetrics();
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++)
        EXPECT_EQ(m_pMetrics->m_brTheme[i], before[i]) << "colour " << i;

    // Another theme that changes one colour: only that brush is new.
    ASSERT_TRUE(second.Load("[SysMetrics]\nBtnFace = 7 8 9\nWindow = 4 5 6"));
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
        if (i != COLOR_BTNFACE) {
            EXPECT_EQ(m_pMetrics->m_brTheme[i], before[i]) << "colour " << i;
        }
    }
    // The untouched WINDOW brush is still a live GDI brush after the second theme loads.
    EXPECT_EQ(GetObjectType(before[COLOR_WINDOW]), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(BrushColor(m_pMetrics->m_brTheme[COLOR_BTNFACE]), RGB(7, 8, 9));
    ExpectBrushesMatchColours();
}

// A filter that swaps red and blue.
class CSwapFilter : public CXTPSkinColorFilter {
public:
    // Red and blue trade places; for example, (10, 20, 30) becomes (30, 20, 10).
    void ApplyColorFilter(COLORREF& clr) override { clr = RGB(GetBValue(clr), GetGValue(clr), GetRValue(clr)); }
};

TEST_F(ThemeMetrics, ColoursPassTheFilters)
{
    // The filter is added before the theme loads, so the colours worked out at load time pass
    // through it.
    m_pEngine->AddColorFilter(new CSwapFilter);
    CThemeFolder theme;
    ASSERT_TRUE(theme.Load("[SysMetrics]\nWindow = 10 20 30"));
    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_WINDOW], RGB(30, 20, 10));
    // The default ACTIVECAPTION of (0, 0, 128) is swapped to (128, 0, 0), so table defaults are
    // filtered as well as theme values.
    EXPECT_EQ(m_pMetrics->m_clrTheme[COLOR_ACTIVECAPTION], RGB(128, 0, 0)) << "defaults too";
    // The brushes are built from the filtered colours, not the raw ones.
    ExpectBrushesMatchColours();
}

}  // namespace
