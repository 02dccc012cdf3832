// The interception of system functions, seen from real modules: this
// program, probe libraries loaded before and after the theme, COMCTL32 and
// USER32; the themed colours, brushes, edges and frame controls; the
// visual-styles answers; procedure addresses of the system classes.
#include "SkinTestSupport.h"

#include "Dib32.h"
#include "GuiObjects.h"
#include "TestSupport.h"
#include "ThemeTestSupport.h"
#include "XTPSkinApiHooks.h"
#include "XTPSkinModuleEnumerator.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"
#include "XTPSkinThemeSchema.h"
#include "XTPSkinUxThemeBinding.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <cstdio>
#include <set>
#include <string>

using namespace skintest;

namespace {

// One of the probe libraries beside this program, loaded on first use.
class CProbe {
public:
    // The library is loaded through this program's own LoadLibraryA import, so it arrives as any
    // library would while the engine is active. A failed load is recorded as a test failure, but
    // the object is still built, with a null handle.
    explicit CProbe(const char* pszName)
    {
        m_hModule = LoadLibraryA(pszName);
        EXPECT_NE(m_hModule, nullptr) << pszName;
    }
    // Only a library that actually loaded is freed, so a failed constructor leaves nothing for the
    // destructor to release.
    ~CProbe()
    {
        if (m_hModule)
            FreeLibrary(m_hModule);
    }
    // Exports are resolved with the real GetProcAddress, not the engine's, so each call reaches
    // the probe's own function. What that function returns then depends only on how the probe's
    // imports were patched. The pointer is cast through void* to the requested function type.
    template <typename Fn>
    Fn Get(const char* pszName) const
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(m_hModule, pszName)));
    }
    // Each wrapper calls a probe export of the same purpose. The probe makes the call through its
    // own import table, which shows whether the engine reached that module.
    DWORD GetSysColor(int nIndex) const { return Get<DWORD (*)(int)>("ProbeGetSysColor")(nIndex); }
    HBRUSH GetSysColorBrush(int nIndex) const { return Get<HBRUSH (*)(int)>("ProbeGetSysColorBrush")(nIndex); }
    int FillRect(HDC hDC, const RECT* pRect, HBRUSH hBrush) const
    {
        return Get<int (*)(HDC, const RECT*, HBRUSH)>("ProbeFillRect")(hDC, pRect, hBrush);
    }
    BOOL DeleteObject(HGDIOBJ hObject) const { return Get<BOOL (*)(HGDIOBJ)>("ProbeDeleteObject")(hObject); }
    HMODULE GetModuleHandle(const char* pszName) const
    {
        return Get<HMODULE (*)(const char*)>("ProbeGetModuleHandle")(pszName);
    }
    // Compared against the modules whose import slots hold replacements, to prove the probe was
    // patched.
    HMODULE Module() const { return m_hModule; }

private:
    HMODULE m_hModule;
};

// Every test starts with the own theme loaded. ThemeColor reads the engine's colour table.
// SystemColor goes through XTP_SKIN_REAL, so it keeps the system's answer while GetSysColor is
// patched.
class HooksTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test body from running when the theme fails to load.
    void SetUp() override { ASSERT_TRUE(LoadOwnTheme()); }
    static CXTPSkinThemeMetrics* Metrics() { return Engine()->GetMetrics(); }
    static COLORREF ThemeColor(int nIndex) { return Metrics()->m_clrTheme[nIndex]; }
    static COLORREF SystemColor(int nIndex) { return XTP_SKIN_REAL(GetSysColor)(nIndex); }
};

// A system colour index where the theme and the system differ.
const int kIndex = COLOR_BTNFACE;

// Libraries loaded before and after the theme both get the theme's colours and brushes while it is
// loaded. All of them return to the system's values after it is unloaded.
TEST_F(HooksTest, LibrariesLoadedBeforeAndAfterTheThemeSeeThemeColoursAndBrushes)
{
    // Unloading first means probe a is loaded while nothing is patched. Its later theme answers
    // then prove the patching reaches libraries that were already present.
    UnloadTheme();
    CProbe before("skin_probe_a.dll");
    EXPECT_EQ(before.GetSysColor(kIndex), SystemColor(kIndex));
    ASSERT_TRUE(LoadOwnTheme());
    // If the theme's face colour matched the system's, the equality checks below could not tell
    // which one answered.
    ASSERT_NE(ThemeColor(kIndex), SystemColor(kIndex));
    CProbe after("skin_probe_b.dll");
    for (const CProbe* pProbe : {&before, &after}) {
        EXPECT_EQ(pProbe->GetSysColor(kIndex), ThemeColor(kIndex));
        // The handle must be the engine's own theme brush, not just a brush of the same colour.
        EXPECT_EQ(pProbe->GetSysColorBrush(COLOR_WINDOW), Metrics()->m_brTheme[COLOR_WINDOW]);
        // Indexes outside the theme's colours are the system's.
        EXPECT_EQ(pProbe->GetSysColor(40), SystemColor(40));
    }
    // This program's own import answers the same way as both probes.
    EXPECT_EQ(GetSysColor(kIndex), ThemeColor(kIndex));
    UnloadTheme();
    EXPECT_EQ(before.GetSysColor(kIndex), SystemColor(kIndex));
    EXPECT_EQ(after.GetSysColor(kIndex), SystemColor(kIndex));
    EXPECT_EQ(GetSysColor(kIndex), SystemColor(kIndex));
}

// A library mapped with LOAD_LIBRARY_AS_DATAFILE is not an executable image, and its bytes must
// stay exactly as they are in the file.
TEST_F(HooksTest, ALibraryLoadedAsDataIsNotWrittenTo)
{
    // The file is read from the build directory named by the environment variable. Its raw bytes
    // are the reference for the mapped view.
    std::string strPath = tavtest::GetEnv("TAVMIO_BUILD_DIR") + "\\tests\\skin\\skin_probe_c.dll";
    std::string strFile = tavtest::ReadFileBytes(strPath);
    ASSERT_FALSE(strFile.empty()) << strPath;
    HMODULE hData = LoadLibraryExA(strPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hData, nullptr);
    // A data mapping holds the file as it is: an import slot written by the
    // patching would show as a difference.
    auto pView = reinterpret_cast<const char*>(reinterpret_cast<ULONG_PTR>(hData) & ~static_cast<ULONG_PTR>(3));
    // The handle of a data-file load carries flag bits in its low two bits, cleared above to get
    // the view's address. The region must span the whole file, or the comparison would read past
    // it.
    MEMORY_BASIC_INFORMATION mbi = {};
    VirtualQuery(pView, &mbi, sizeof(mbi));
    ASSERT_GE(mbi.RegionSize, strFile.size());
    // Any import slot rewritten by the patching would make the view differ from the file
    // somewhere.
    EXPECT_EQ(memcmp(pView, strFile.data(), strFile.size()), 0);
    FreeLibrary(hData);
}

TEST_F(HooksTest, CommonControlsFollowTheThemeWhileUser32KeepsItsOwnColours)
{
    // The upper 20 rows take the status text and the list view print. The lower 20 rows take the
    // caption.
    tavtest::CDib32 dib(120, 40);
    ASSERT_TRUE(dib.IsValid());
    RECT rc = {0, 0, 120, 20};
    // COMCTL32 paints status text with its imports of the colour functions.
    DrawStatusTextA(dib.GetDC(), &rc, "", SBT_NOBORDERS);
    // With empty text and no borders, DrawStatusText only fills the rectangle with the face
    // colour. The centre pixel shows which colour source COMCTL32 used.
    EXPECT_EQ(PixelAt(dib.GetDC(), 60, 10), ThemeColor(COLOR_BTNFACE));

    // A list view takes its colours from the system again at
    // WM_SYSCOLORCHANGE: then from the theme.
    InitCommonControls();
    // The parent window exists only to host the list view as a child.
    CTestWindow parent(AppClass());
    HWND hList = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 100, 40, parent,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hList, nullptr);
    // WM_SYSCOLORCHANGE makes the list view read its colours again through COMCTL32's imports,
    // which now return the theme's values.
    SendMessageA(hList, WM_SYSCOLORCHANGE, 0, 0);
    // Black is painted first, so a pixel the list leaves unpainted cannot pass for the window
    // colour.
    FillRect(dib.GetDC(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // PRF_ERASEBKGND makes the list paint its background into the DIB as well as its items.
    SendMessageA(hList, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.GetDC()), PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_EQ(PixelAt(dib.GetDC(), 90, 30), ThemeColor(COLOR_WINDOW));

    // USER32's own drawing asks for its colours inside itself.
    ASSERT_NE(ThemeColor(COLOR_ACTIVECAPTION), SystemColor(COLOR_ACTIVECAPTION));
    RECT rcCaption = {0, 20, 120, 40};
    // DrawCaption resolves its colours inside USER32 without going through any patched import. A
    // point inside rcCaption therefore keeps the system's active caption colour.
    DrawCaption(parent, dib.GetDC(), &rcCaption, DC_ACTIVE);
    EXPECT_EQ(PixelAt(dib.GetDC(), 119, 30), SystemColor(COLOR_ACTIVECAPTION));
}

// Theme brushes refuse deletion through every patched DeleteObject and remain usable afterwards.
// Other brushes are deleted normally, and colour-index brushes paint the theme's colours.
TEST_F(HooksTest, ThemeBrushesSurviveDeleteObjectAndColourIndexesPaintThemeColours)
{
    tavtest::CDib32 dib(20, 20);
    CProbe probe("skin_probe_a.dll");
    HBRUSH hBrush = GetSysColorBrush(COLOR_WINDOW);
    ASSERT_EQ(hBrush, Metrics()->m_brTheme[COLOR_WINDOW]);
    // The count is taken after the brush is obtained, so the checks below measure only the delete
    // attempts.
    long nGdi = tavtest::CountGdiObjects();
    // Both this program's import and the probe's must refuse. Otherwise one module could destroy a
    // brush that every module shares.
    EXPECT_FALSE(DeleteObject(hBrush));
    EXPECT_FALSE(probe.DeleteObject(hBrush));
    EXPECT_EQ(tavtest::CountGdiObjects(), nGdi);
    RECT rc = {0, 0, 10, 10};
    EXPECT_TRUE(FillRect(dib.GetDC(), &rc, hBrush));
    EXPECT_EQ(PixelAt(dib.GetDC(), 5, 5), ThemeColor(COLOR_WINDOW));

    // Brushes of anyone else are deleted as always.
    HBRUSH hOwn = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(tavtest::CountGdiObjects(), nGdi + 1);
    EXPECT_TRUE(probe.DeleteObject(hOwn));
    EXPECT_EQ(tavtest::CountGdiObjects(), nGdi);

    RECT rcIndex = {10, 10, 20, 20};
    // A brush value of a colour index plus one is the system's way to name a colour in FillRect.
    // COLOR_WINDOW is 5, so the value passed here is 6, and through the probe's import it paints
    // the theme's window colour.
    EXPECT_TRUE(probe.FillRect(dib.GetDC(), &rcIndex, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    EXPECT_EQ(PixelAt(dib.GetDC(), 15, 15), ThemeColor(COLOR_WINDOW));
    // This program's FillRect import treats an index brush the same way, here for the highlight
    // colour.
    EXPECT_TRUE(FillRect(dib.GetDC(), &rc, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(PixelAt(dib.GetDC(), 5, 5), ThemeColor(COLOR_HIGHLIGHT));
}

// The colours of the edge drawing, by role.
enum EdgeColour { Light, HighLight, Shadow, DkShadow, Face, Frame, Window };

// Each row holds a trace name, the DrawEdge edge and flags, and the expected role of each of the
// four bands of a two-pixel edge.
struct CEdgeRow {
    const char* pszName;
    UINT nEdge;
    UINT nFlags;
    // outer top-left, outer bottom-right, inner top-left, inner bottom-right
    EdgeColour arrColours[4];
};

// Soft, flat and mono rows swap or replace roles compared with the plain raised and sunken rows.
// Each row is checked against the theme metrics at run time.
const CEdgeRow kEdgeRows[] = {
    {"raised", EDGE_RAISED, BF_RECT, {Light, DkShadow, HighLight, Shadow}},
    {"sunken", EDGE_SUNKEN, BF_RECT, {Shadow, HighLight, DkShadow, Light}},
    {"etched", EDGE_ETCHED, BF_RECT, {Shadow, HighLight, HighLight, Shadow}},
    {"bump", EDGE_BUMP, BF_RECT, {Light, DkShadow, DkShadow, Light}},
    {"raised soft", EDGE_RAISED, BF_RECT | BF_SOFT, {HighLight, DkShadow, Light, Shadow}},
    {"sunken soft", EDGE_SUNKEN, BF_RECT | BF_SOFT, {DkShadow, HighLight, Shadow, Light}},
    {"flat", EDGE_RAISED, BF_RECT | BF_FLAT, {Shadow, Shadow, Face, Face}},
    {"mono", EDGE_SUNKEN, BF_RECT | BF_MONO, {Frame, Frame, Window, Window}},
};

// HighLight, Shadow and DkShadow come from the metrics' dedicated edge fields rather than the
// colour table. Any role not named in the switch falls to the window colour.
COLORREF EdgeColourValue(EdgeColour nColour)
{
    CXTPSkinThemeMetrics* pMetrics = Engine()->GetMetrics();
    switch (nColour) {
    case Light: return pMetrics->m_clrTheme[COLOR_3DLIGHT];
    case HighLight: return pMetrics->m_clrEdgeHighLight;
    case Shadow: return pMetrics->m_clrEdgeShadow;
    case DkShadow: return pMetrics->m_clrEdgeDkShadow;
    case Face: return pMetrics->m_clrTheme[COLOR_BTNFACE];
    case Frame: return pMetrics->m_clrTheme[COLOR_WINDOWFRAME];
    default: return pMetrics->m_clrTheme[COLOR_WINDOW];
    }
}

// Every edge kind is drawn on a 20×20 surface. Each band's pixels are compared with the theme
// colour of its role.
TEST_F(HooksTest, EdgesAreDrawnInTheThemeColours)
{
    const COLORREF kBackground = RGB(1, 2, 3);
    // Each row gets a fresh DIB painted in RGB(1,2,3), so an unpainted middle shows as that
    // colour.
    for (const CEdgeRow& row : kEdgeRows) {
        SCOPED_TRACE(row.pszName);
        tavtest::CDib32 dib(20, 20);
        RECT rcAll = {0, 0, 20, 20};
        HBRUSH hBack = CreateSolidBrush(kBackground);
        FillRect(dib.GetDC(), &rcAll, hBack);
        DeleteObject(hBack);
        RECT rc = {0, 0, 20, 20};
        // BF_ADJUST shrinks the rectangle by the edge width. Two bands on each side turn 0..20
        // into 2..18.
        EXPECT_TRUE(DrawEdge(dib.GetDC(), &rc, row.nEdge, row.nFlags | BF_ADJUST));
        EXPECT_EQ(rc.left, 2);
        EXPECT_EQ(rc.bottom, 18);
        HDC hDC = dib.GetDC();
        const COLORREF outerTL = EdgeColourValue(row.arrColours[0]), outerBR = EdgeColourValue(row.arrColours[1]);
        const COLORREF innerTL = EdgeColourValue(row.arrColours[2]), innerBR = EdgeColourValue(row.arrColours[3]);
        // Right and bottom first, then left and top over the rest.
        EXPECT_EQ(PixelAt(hDC, 0, 0), outerTL);
        EXPECT_EQ(PixelAt(hDC, 10, 0), outerTL);
        EXPECT_EQ(PixelAt(hDC, 0, 10), outerTL);
        // The top-right corner (19,0) takes the bottom-right colour, because the right side covers
        // its whole column.
        EXPECT_EQ(PixelAt(hDC, 19, 0), outerBR);
        EXPECT_EQ(PixelAt(hDC, 19, 10), outerBR);
        EXPECT_EQ(PixelAt(hDC, 10, 19), outerBR);
        // The bottom-left corner (0,19) takes the bottom-right colour too, because the left side
        // stops above the bottom row.
        EXPECT_EQ(PixelAt(hDC, 0, 19), outerBR);
        EXPECT_EQ(PixelAt(hDC, 1, 1), innerTL);
        EXPECT_EQ(PixelAt(hDC, 10, 1), innerTL);
        EXPECT_EQ(PixelAt(hDC, 18, 10), innerBR);
        EXPECT_EQ(PixelAt(hDC, 10, 18), innerBR);
        EXPECT_EQ(PixelAt(hDC, 10, 10), kBackground); // no middle asked
    }
}

// Partial sides, BF_MIDDLE, and flag combinations that DrawEdge rejects.
TEST_F(HooksTest, EdgeSidesMiddleAndImpossibleEdges)
{
    tavtest::CDib32 dib(20, 20);
    HDC hDC = dib.GetDC();
    RECT rc = {0, 0, 20, 20};
    // Only the sides asked for, the middle in the face colour.
    EXPECT_TRUE(DrawEdge(hDC, &rc, BDR_RAISEDOUTER, BF_LEFT | BF_BOTTOM | BF_MIDDLE | BF_ADJUST));
    // BDR_RAISEDOUTER is a single band, so only the requested sides move by one pixel: left 0→1
    // and bottom 20→19. Top and right stay where they were.
    EXPECT_EQ(rc.left, 1);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 20);
    EXPECT_EQ(rc.bottom, 19);
    // The raised outer band is light on the left and dark shadow on the bottom.
    EXPECT_EQ(PixelAt(hDC, 0, 5), EdgeColourValue(Light));
    EXPECT_EQ(PixelAt(hDC, 5, 19), EdgeColourValue(DkShadow));
    // The right column and the top row have no edge requested, so BF_MIDDLE fills them with the
    // face colour.
    EXPECT_EQ(PixelAt(hDC, 19, 5), EdgeColourValue(Face));
    EXPECT_EQ(PixelAt(hDC, 10, 0), EdgeColourValue(Face));
    // Raised and sunken in one pass is no edge.
    RECT rcBoth = {0, 0, 20, 20};
    // An outer band cannot be raised and sunken at once. The call fails instead of drawing
    // anything.
    EXPECT_FALSE(DrawEdge(hDC, &rcBoth, BDR_RAISEDOUTER | BDR_SUNKENOUTER, BF_RECT | BF_ADJUST));
    // A diagonal with a middle is not filled.
    RECT rcDiagonal = {0, 0, 20, 20};
    // BF_MIDDLE is not honoured for a diagonal, and the call reports failure.
    EXPECT_FALSE(DrawEdge(hDC, &rcDiagonal, EDGE_RAISED, BF_DIAGONAL_ENDBOTTOMRIGHT | BF_MIDDLE));
}

// The theme part drawn directly into a surface of the rectangle's size.
std::vector<uint32_t> DrawnPart(const char* pszClass, int nPart, int nState, int cx, int cy)
{
    // The part is drawn straight from the engine's theme class, as the reference image for patched
    // drawing.
    tavtest::CDib32 dib(cx, cy);
    RECT rc = {0, 0, cx, cy};
    Engine()->GetThemeClass(pszClass)->DrawThemeBackground(dib.GetDC(), nPart, nState, &rc);
    // GdiFlush makes pending GDI output reach the DIB bits before they are copied. The copy holds
    // cx*cy 32-bit pixels, row by row.
    GdiFlush();
    return std::vector<uint32_t>(dib.Bits(), dib.Bits() + cx * cy);
}

std::vector<uint32_t> DrawnFrameControl(UINT nType, UINT nState, int cx, int cy, BOOL* pbResult)
{
    // The drawing goes through this program's DrawFrameControl import, which is patched while a
    // theme is loaded. Its return value is passed back through pbResult.
    tavtest::CDib32 dib(cx, cy);
    RECT rc = {0, 0, cx, cy};
    *pbResult = DrawFrameControl(dib.GetDC(), &rc, nType, nState);
    GdiFlush();
    return std::vector<uint32_t>(dib.Bits(), dib.Bits() + cx * cy);
}

TEST_F(HooksTest, FrameControlsOfScrollBarsAndButtonsComeFromTheTheme)
{
    // Each row maps DFCS arrow and state bits to the theme state expected for the arrow button
    // part. For example, DFCS_SCROLLDOWN with DFCS_PUSHED must look like ABS_DOWNPRESSED.
    struct {
        UINT nState;
        int nThemeState;
    } arrows[] = {{DFCS_SCROLLUP, ABS_UPNORMAL},
                  {DFCS_SCROLLDOWN | DFCS_PUSHED, ABS_DOWNPRESSED},
                  {DFCS_SCROLLLEFT | DFCS_INACTIVE, ABS_LEFTDISABLED},
                  {DFCS_SCROLLRIGHT, ABS_RIGHTNORMAL}};
    // The patched frame control must match the theme part pixel for pixel.
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.nState);
        BOOL bResult = FALSE;
        std::vector<uint32_t> drawn = DrawnFrameControl(DFC_SCROLL, arrow.nState, 17, 17, &bResult);
        EXPECT_TRUE(bResult);
        EXPECT_EQ(drawn, DrawnPart("SCROLLBAR", SBP_ARROWBTN, arrow.nThemeState, 17, 17));
    }
    BOOL bResult = FALSE;
    std::vector<uint32_t> grip = DrawnFrameControl(DFC_SCROLL, DFCS_SCROLLSIZEGRIP, 17, 17, &bResult);
    EXPECT_TRUE(bResult);
    // The grip is drawn over the face colour.
    tavtest::CDib32 expected(17, 17);
    RECT rc = {0, 0, 17, 17};
    // The expected grip is built the same way: first the face brush, which is the theme's, then
    // the size box part drawn over it.
    FillRect(expected.GetDC(), &rc, GetSysColorBrush(COLOR_BTNFACE));
    Engine()->GetThemeClass("SCROLLBAR")->DrawThemeBackground(expected.GetDC(), SBP_SIZEBOX, 1, &rc);
    GdiFlush();
    EXPECT_EQ(grip, std::vector<uint32_t>(expected.Bits(), expected.Bits() + 17 * 17));

    // A push button: themed edges and the face.
    tavtest::CDib32 dib(30, 20);
    RECT rcButton = {0, 0, 30, 20};
    // DFCS_ADJUSTRECT shrinks the button by its two-pixel edge, as BF_ADJUST does for a raised
    // edge.
    EXPECT_TRUE(DrawFrameControl(dib.GetDC(), &rcButton, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
    EXPECT_EQ(rcButton.left, 2);
    EXPECT_EQ(rcButton.bottom, 18);
    EXPECT_EQ(PixelAt(dib.GetDC(), 0, 0), EdgeColourValue(Light));
    EXPECT_EQ(PixelAt(dib.GetDC(), 29, 19), EdgeColourValue(DkShadow));
    EXPECT_EQ(PixelAt(dib.GetDC(), 15, 10), EdgeColourValue(Face));

    // Anything else is the system's own.
    UnloadTheme();
    // The system's drawing of a caption close button is captured with no theme loaded. The same
    // call with a theme loaded must give identical pixels and the same result.
    BOOL bSystem = FALSE;
    std::vector<uint32_t> system = DrawnFrameControl(DFC_CAPTION, DFCS_CAPTIONCLOSE, 17, 17, &bSystem);
    ASSERT_TRUE(LoadOwnTheme());
    BOOL bThemed = FALSE;
    EXPECT_EQ(DrawnFrameControl(DFC_CAPTION, DFCS_CAPTIONCLOSE, 17, 17, &bThemed), system);
    EXPECT_EQ(bThemed, bSystem);
}

// While themed colours are on, the library name answers with a handle that only the engine
// understands. The real library stays reachable.
TEST_F(HooksTest, TheVisualStylesLibraryIsAnsweredFromTheThemeOnlyThroughItsName)
{
    CProbe probe("skin_probe_a.dll");
    // The value that GetModuleHandleA is expected to return for the library name. It is only
    // compared, never dereferenced here.
    const HMODULE hFake = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x021FFFF1));
    EXPECT_EQ(GetModuleHandleA("uxtheme.dll"), hFake);
    // The probe's import answers the same, and the name is matched regardless of case.
    EXPECT_EQ(probe.GetModuleHandle("UXTHEME.DLL"), hFake);

    using OpenThemeDataFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using DrawThemeBackgroundFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    using GetThemeColorFn = HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*);
    using BoolFn = BOOL(WINAPI*)();
    using NameFn = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
    // GetProcAddress on that handle goes through this program's patched import, which supplies the
    // theme's replacements by export name.
    auto pfnOpen = reinterpret_cast<OpenThemeDataFn>(reinterpret_cast<void*>(GetProcAddress(hFake, "OpenThemeData")));
    auto pfnDraw = reinterpret_cast<DrawThemeBackgroundFn>(
        reinterpret_cast<void*>(GetProcAddress(hFake, "DrawThemeBackground")));
    auto pfnColor = reinterpret_cast<GetThemeColorFn>(reinterpret_cast<void*>(GetProcAddress(hFake, "GetThemeColor")));
    auto pfnActive = reinterpret_cast<BoolFn>(reinterpret_cast<void*>(GetProcAddress(hFake, "IsThemeActive")));
    auto pfnName = reinterpret_cast<NameFn>(reinterpret_cast<void*>(GetProcAddress(hFake, "GetCurrentThemeName")));
    ASSERT_TRUE(pfnOpen && pfnDraw && pfnColor && pfnActive && pfnName);
    // Names outside the replacement set resolve to null rather than to any real function.
    EXPECT_EQ(GetProcAddress(hFake, "NoSuchFunction"), nullptr);

    // The theme handle is the engine's theme class object itself.
    HTHEME hTheme = pfnOpen(nullptr, L"Button");
    EXPECT_EQ(static_cast<void*>(hTheme), Engine()->GetThemeClass("BUTTON"));
    tavtest::CDib32 dib(75, 23);
    RECT rc = {0, 0, 75, 23};
    // Drawing through the replacement must match the class drawing directly, pixel for pixel.
    EXPECT_EQ(pfnDraw(hTheme, dib.GetDC(), BP_PUSHBUTTON, PBS_HOT, &rc, nullptr), S_OK);
    GdiFlush();
    EXPECT_EQ(std::vector<uint32_t>(dib.Bits(), dib.Bits() + 75 * 23),
              DrawnPart("BUTTON", BP_PUSHBUTTON, PBS_HOT, 75, 23));
    int nNotOurs = 0;
    // A pointer that is not one of the engine's theme classes is rejected with E_FAIL.
    EXPECT_EQ(pfnDraw(reinterpret_cast<HTHEME>(&nNotOurs), dib.GetDC(), 1, 1, &rc, nullptr), E_FAIL);
    COLORREF clr = 0;
    EXPECT_EQ(pfnColor(hTheme, BP_PUSHBUTTON, PBS_NORMAL, TMT_TEXTCOLOR, &clr), S_OK);
    EXPECT_EQ(clr, Engine()->GetThemeClass("BUTTON")->GetThemeColor(BP_PUSHBUTTON, PBS_NORMAL, TMT_TEXTCOLOR));
    // A property the class does not define gives E_FAIL.
    EXPECT_EQ(pfnColor(hTheme, BP_PUSHBUTTON, PBS_NORMAL, TMT_ACCENTCOLORHINT, &clr), E_FAIL);
    EXPECT_TRUE(pfnActive());
    using SysColorFn = COLORREF(WINAPI*)(HTHEME, int);
    using SysBoolFn = BOOL(WINAPI*)(HTHEME, int);
    auto pfnSysColor =
        reinterpret_cast<SysColorFn>(reinterpret_cast<void*>(GetProcAddress(hFake, "GetThemeSysColor")));
    auto pfnSysBool = reinterpret_cast<SysBoolFn>(reinterpret_cast<void*>(GetProcAddress(hFake, "GetThemeSysBool")));
    ASSERT_TRUE(pfnSysColor && pfnSysBool);
    // TMT_BTNFACE maps to the theme's COLOR_BTNFACE. An id below TMT_FIRSTCOLOR answers
    // (COLORREF)-1.
    EXPECT_EQ(pfnSysColor(hTheme, TMT_BTNFACE), ThemeColor(COLOR_BTNFACE));
    EXPECT_EQ(pfnSysColor(hTheme, TMT_FIRSTCOLOR - 1), static_cast<COLORREF>(-1));
    EXPECT_TRUE(pfnSysBool(hTheme, TMT_FLATMENUS)); // "FlatMenus" True in our package
    EXPECT_FALSE(pfnSysBool(hTheme, TMT_TRANSPARENT)); // not in it
    WCHAR szName[MAX_PATH] = {}, szColor[64] = {};
    // The current theme name is the path of the loaded package, compared without regard to case.
    EXPECT_EQ(pfnName(szName, MAX_PATH, szColor, 64, nullptr, 0), S_OK);
    char szPath[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, szName, -1, szPath, MAX_PATH, nullptr, nullptr);
    EXPECT_EQ(lstrcmpiA(szPath, themetest::OwnPackagePath().c_str()), 0) << szPath;

    // The real library keeps its real functions.
    HMODULE hReal = LoadLibraryA("uxtheme.dll");
    // LoadLibraryA of the same name returns the real module, distinct from the engine's handle.
    ASSERT_NE(hReal, nullptr);
    ASSERT_NE(hReal, hFake);
    FARPROC pfnReal = GetProcAddress(hReal, "OpenThemeData");
    ULONG_PTR nBase = 0;
    DWORD nSize = 0;
    // The real OpenThemeData lies inside the real module's image and differs from the replacement.
    ASSERT_TRUE(CXTPSkinModuleEnumerator::GetModuleInfo(hReal, nBase, nSize));
    ULONG_PTR nReal = reinterpret_cast<ULONG_PTR>(pfnReal);
    EXPECT_TRUE(nReal > nBase && nReal < nBase + nSize);
    EXPECT_NE(reinterpret_cast<void*>(pfnReal), reinterpret_cast<void*>(pfnOpen));
    FreeLibrary(hReal);

    // Other modules' intercepted functions are handed out as replacements,
    // ordinals and the rest as they are.
    HMODULE hUser32 = GetModuleHandleA("user32.dll");
    // For an intercepted function of another module, this program's GetProcAddress returns the
    // replacement. Calling it gives the theme's colour.
    FARPROC pfnGetSysColor = GetProcAddress(hUser32, "GetSysColor");
    EXPECT_NE(pfnGetSysColor, XTP_SKIN_REAL(GetProcAddress)(hUser32, "GetSysColor"));
    EXPECT_EQ(reinterpret_cast<DWORD(WINAPI*)(int)>(reinterpret_cast<void*>(pfnGetSysColor))(kIndex),
              ThemeColor(kIndex));
    // A function the engine does not intercept comes back exactly as the real lookup returns it.
    EXPECT_EQ(GetProcAddress(hUser32, "IsWindow"), XTP_SKIN_REAL(GetProcAddress)(hUser32, "IsWindow"));

    // Without themed colours the name is the real library's again.
    Engine()->SetOptions(SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES);
    // Dropping SKIN_OPTION_COLORS makes the library name resolve away from the engine's handle.
    // The next line restores all three options for the tests that follow.
    EXPECT_NE(GetModuleHandleA("uxtheme.dll"), hFake);
    Engine()->SetOptions(SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS);
}

TEST_F(HooksTest, TheVisualStylesBindingAsksTheSystemLibraryWhileTheThemeAnswersItsName)
{
    // The program's own lookups of the library get the theme's answers ...
    ASSERT_EQ(GetModuleHandleA("uxtheme.dll"), reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x021FFFF1)));
    // The program's own GetModuleHandleA answers the engine's handle, but LoadLibraryA still gives
    // the system library.
    HMODULE hReal = LoadLibraryA("uxtheme.dll");
    ASSERT_NE(hReal, nullptr);
    using NameFn = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
    using OpenFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using CloseFn = HRESULT(WINAPI*)(HTHEME);
    using ColorFn = HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*);
    using BoolFn = BOOL(WINAPI*)();
    // The functions are taken through the real GetProcAddress, so each one is the library's own
    // code.
    auto pfnName = reinterpret_cast<NameFn>(
        reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hReal, "GetCurrentThemeName")));
    auto pfnOpen =
        reinterpret_cast<OpenFn>(reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hReal, "OpenThemeData")));
    auto pfnClose =
        reinterpret_cast<CloseFn>(reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hReal, "CloseThemeData")));
    auto pfnColor =
        reinterpret_cast<ColorFn>(reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hReal, "GetThemeColor")));
    auto pfnActive =
        reinterpret_cast<BoolFn>(reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hReal, "IsThemeActive")));
    ASSERT_TRUE(pfnName && pfnOpen && pfnClose && pfnColor && pfnActive);

    // ... and the binding the system's: the prefix's active style, not ours.
    WCHAR szReal[MAX_PATH] = {}, szBound[MAX_PATH] = {}, szRealColor[64] = {}, szBoundColor[64] = {};
    // The environment must have a visual style active. Otherwise there is no real name to compare
    // with.
    ASSERT_EQ(pfnName(szReal, MAX_PATH, szRealColor, 64, nullptr, 0), S_OK) << "no active visual style here";
    // The binding's static calls must give the same name and colour scheme as the system library,
    // and not the own package's path.
    EXPECT_EQ(CXTPSkinUxThemeBinding::GetCurrentThemeName(szBound, MAX_PATH, szBoundColor, 64, nullptr, 0), S_OK);
    EXPECT_EQ(std::wstring(szBound), std::wstring(szReal));
    EXPECT_EQ(std::wstring(szBoundColor), std::wstring(szRealColor));
    char szPath[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, szBound, -1, szPath, MAX_PATH, nullptr, nullptr);
    EXPECT_NE(lstrcmpiA(szPath, themetest::OwnPackagePath().c_str()), 0) << szPath;
    EXPECT_EQ(CXTPSkinUxThemeBinding::IsThemeActive(), pfnActive());

    // A binding instance opens its handle through the system library. That handle is never one of
    // the engine's theme classes.
    CXTPSkinUxThemeBinding binding;
    ASSERT_EQ(binding.OpenThemeData(nullptr, L"Button"), S_OK);
    EXPECT_FALSE(Engine()->IsThemeClassHandle(binding.GetHandle())) << "a handle of the theme's replacement";
    HTHEME hTheme = pfnOpen(nullptr, L"Button");
    ASSERT_NE(hTheme, nullptr);
    // The two colours start with different values, so the equality check proves that both calls
    // wrote a result.
    COLORREF clrBound = 1, clrReal = 2;
    EXPECT_EQ(binding.GetThemeColor(BP_PUSHBUTTON, PBS_NORMAL, TMT_TEXTCOLOR, &clrBound),
              pfnColor(hTheme, BP_PUSHBUTTON, PBS_NORMAL, TMT_TEXTCOLOR, &clrReal));
    EXPECT_EQ(clrBound, clrReal);
    pfnClose(hTheme);
    // After CloseThemeData the handle is null, and further queries fail with E_FAIL.
    binding.CloseThemeData();
    EXPECT_EQ(binding.GetHandle(), nullptr);
    EXPECT_EQ(binding.GetThemeColor(BP_PUSHBUTTON, PBS_NORMAL, TMT_TEXTCOLOR, &clrBound), E_FAIL);
    FreeLibrary(hReal);
}

TEST_F(HooksTest, ClassesRegisteredWithAPatchedDefaultProcedureGetTheRealOne)
{
    // Taken from this program's import while it is patched.
    WNDPROC pfnImported = &DefWindowProcA;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = pfnImported;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavmioPlainDefault";
    ATOM atom = RegisterClassA(&wc);
    ASSERT_NE(atom, 0);
    WNDCLASSA registered = {};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "TavmioPlainDefault", &registered));
    // The engine registers the class with the real default procedure in place of its replacement.
    EXPECT_EQ(reinterpret_cast<void*>(registered.lpfnWndProc),
              reinterpret_cast<void*>(XTP_SKIN_REAL(DefWindowProcA)));
    // Unregistering lets a repeated run register the class again.
    UnregisterClassA("TavmioPlainDefault", GetModuleHandleA(nullptr));
}

TEST_F(HooksTest, MetricsQueriesGetTheThemeFontsAndFrames)
{
    CXTPSkinEngine* pEngine = Engine();
    // The SYSMETRICS class id selects the theme's system fonts in the schema.
    int nSysMetrics = pEngine->GetThemeClass("SYSMETRICS")->GetClassId();
    LOGFONTA lfCaption = {}, lfIcon = {};
    ASSERT_EQ(pEngine->GetSchema()->GetFont(nSysMetrics, 0, 0, TMT_CAPTIONFONT, lfCaption), S_OK);
    ASSERT_EQ(pEngine->GetSchema()->GetFont(nSysMetrics, 0, 0, TMT_ICONTITLEFONT, lfIcon), S_OK);

    NONCLIENTMETRICSA ncm = {};
    // The same byte count is passed both as cbSize and as the size parameter of the query.
    ncm.cbSize = 340;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &ncm, 0));
    // The nonclient caption font and the icon title font come from the theme schema.
    EXPECT_STREQ(ncm.lfCaptionFont.lfFaceName, lfCaption.lfFaceName);
    EXPECT_EQ(ncm.lfCaptionFont.lfHeight, lfCaption.lfHeight);
    LOGFONTA lf = {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0));
    EXPECT_EQ(lf.lfHeight, lfIcon.lfHeight);
    EXPECT_STREQ(lf.lfFaceName, lfIcon.lfFaceName);

    // A sizable window is sized by the theme's frame.
    RECT rc = {0, 0, 100, 100};
    // A sizable window gets the schema's borders. With borders of 8, 31, 8 and 8, the 100×100
    // client becomes -8, -31, 108, 108.
    EXPECT_TRUE(AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0));
    RECT rcBorders = pEngine->GetSchema()->GetFrameBorders(WS_OVERLAPPEDWINDOW, 0);
    EXPECT_EQ(rc.left, -rcBorders.left);
    EXPECT_EQ(rc.top, -rcBorders.top);
    EXPECT_EQ(rc.right, 100 + rcBorders.right);
    EXPECT_EQ(rc.bottom, 100 + rcBorders.bottom);
    // A fixed one by the system's frame with the theme's caption height.
    const DWORD dwFixed = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT rcSystem = {0, 0, 100, 100}, rcThemed = {0, 0, 100, 100};
    XTP_SKIN_REAL(AdjustWindowRectEx)(&rcSystem, dwFixed, FALSE, 0);
    EXPECT_TRUE(AdjustWindowRectEx(&rcThemed, dwFixed, FALSE, 0));
    CXTPSkinThemeMetrics* pMetrics = pEngine->GetMetrics();
    // A fixed frame keeps the system's borders, and only the caption height changes. For example,
    // a system top of -26, an OS caption of 23 and a theme caption of 30 give -26 + 23 - 30 = -33.
    EXPECT_EQ(rcThemed.top, rcSystem.top + pMetrics->m_cyOsCaption - pMetrics->m_cyCaption);
    EXPECT_EQ(rcThemed.left, rcSystem.left);
}

// What the system's window classes answer for their procedure, and whether
// the engine calls it a system procedure.
TEST(SystemProcedureTest, ProceduresOfTheSystemClassesAreRecognisedOnThisTarget)
{
    // Registers the common control classes, so the list view, progress and toolbar windows below
    // can be created.
    InitCommonControls();
    // Each row pairs a class with whether its procedure must count as a system one. AppClass is
    // this program's own class.
    struct {
        const char* pszClass;
        bool bSystem;
    } rows[] = {{"Button", true},          {"Edit", true},           {"ListBox", true},
                {"ComboBox", true},        {"Static", true},         {"ScrollBar", true},
                {"#32770", true},          {WC_LISTVIEWA, true},     {PROGRESS_CLASSA, true},
                {TOOLBARCLASSNAMEA, true}, {AppClass(), false}};
    for (const auto& row : rows) {
        HWND hWnd = CreateWindowExA(0, row.pszClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hWnd, nullptr) << row.pszClass;
        // The skin object has replaced the procedure: the one it found is
        // what the window had.
        CXTPSkinObject* pObject = Engine()->FindSkinObject(hWnd);
        // The skin object keeps the procedure the window had before it was replaced, so that is
        // what gets classified.
        ULONG_PTR nFound = pObject ? reinterpret_cast<ULONG_PTR>(pObject->GetPreviousProc()) : 0;
        WNDCLASSA wcA = {};
        WNDCLASSW wcW = {};
        // The class is looked up in this module first and among the system classes second, because
        // AppClass is registered locally.
        GetClassInfoA(GetModuleHandleA(nullptr), row.pszClass, &wcA) || GetClassInfoA(nullptr, row.pszClass, &wcA);
        WCHAR szWide[64];
        MultiByteToWideChar(CP_ACP, 0, row.pszClass, -1, szWide, 64);
        GetClassInfoW(GetModuleHandleA(nullptr), szWide, &wcW) || GetClassInfoW(nullptr, szWide, &wcW);
        ULONG_PTR nAnsi = reinterpret_cast<ULONG_PTR>(wcA.lpfnWndProc);
        ULONG_PTR nWide = reinterpret_cast<ULONG_PTR>(wcW.lpfnWndProc);
        // The addresses are printed for the record, with no effect on the result.
        printf("%-18s window %p  class A %p  class W %p  unicode %d\n", row.pszClass,
               reinterpret_cast<void*>(nFound), reinterpret_cast<void*>(nAnsi), reinterpret_cast<void*>(nWide),
               IsWindowUnicode(hWnd));
        EXPECT_EQ(IsSystemWindowProc(nFound) != FALSE, row.bSystem) << row.pszClass;
        // The procedure of the class's own character set is an address; the
        // other character set gets a procedure handle, 0xFFFFxxxx in the low
        // 32 bits also on 64-bit Wine, which counts as the system's whatever
        // it stands for.
        ULONG_PTR nOwn = IsWindowUnicode(hWnd) ? nWide : nAnsi;
        ULONG_PTR nOther = IsWindowUnicode(hWnd) ? nAnsi : nWide;
        // The class's own character set reports the same address that the skin object found.
        EXPECT_EQ(nOwn, nFound) << row.pszClass;
        // A value of the form 0xFFFFxxxx has 0xFFFF left after shifting by 16, for example
        // 0xFFFF0123. Such a procedure handle must count as a system procedure for every row.
        if ((nOther >> 16) == 0xFFFF)
            EXPECT_TRUE(IsSystemWindowProc(nOther)) << row.pszClass;
        else
            EXPECT_EQ(IsSystemWindowProc(nOther) != FALSE, row.bSystem) << row.pszClass;
        DestroyWindow(hWnd);
    }
    // The framework's procedure is the application's.
    EXPECT_FALSE(IsSystemWindowProc(reinterpret_cast<ULONG_PTR>(&AfxWndProc)));
    // A zero procedure is never a system one.
    EXPECT_FALSE(IsSystemWindowProc(0));
}

// Which modules of this process the patching reaches, for the record: this
// program, the probe library and COMCTL32 must be among them.
TEST_F(HooksTest, ThePatchesReachThisProgramCommonControlsAndLoadedLibraries)
{
    CProbe probe("skin_probe_a.dll");
    InitCommonControls();
    HMODULE hComCtl = GetModuleHandleA("comctl32.dll");
    ASSERT_NE(hComCtl, nullptr);
    std::set<void*> replacements;
    CXTPSkinApiHooks* pHooks = CXTPSkinApiHooks::GetInstance();
    // Each slot that has an entry contributes its replacement pointer to the set.
    for (int nSlot = 0; nSlot < xtpSkinSlotCount; ++nSlot) {
        if (CXTPSkinApiFunction* pEntry = pHooks->GetEntry(nSlot))
            replacements.insert(reinterpret_cast<void*>(pEntry->m_pfnReplacement));
    }
    std::set<HMODULE> reached;
    int nModules = 0;
    CXTPSkinModuleEnumerator modules;
    // Counts every module of the process, only for the printed summary.
    for (HMODULE hModule = modules.GetFirstModule(); hModule; hModule = modules.GetNextModule())
        ++nModules;
    // A module counts as reached when any of its import slots holds one of the replacements.
    for (const CImportSlot& slot : SnapshotImports()) {
        if (replacements.count(const_cast<void*>(slot.pValue)))
            reached.insert(slot.hModule);
    }
    std::string strReached, strOthers;
    for (HMODULE hModule = modules.GetFirstModule(); hModule; hModule = modules.GetNextModule())
        (reached.count(hModule) ? strReached : strOthers) += ModuleName(hModule) + " ";
    // Both lists are printed for the record. Only the checks below decide the result.
    printf("patched modules (%zu of %d): %s\nnot patched: %s\n", reached.size(), nModules, strReached.c_str(),
           strOthers.c_str());
    EXPECT_TRUE(reached.count(GetModuleHandleA(nullptr)));
    EXPECT_TRUE(reached.count(probe.Module()));
    EXPECT_TRUE(reached.count(hComCtl));
    // Also where a module takes KERNEL32's functions from KERNELBASE, as
    // Wine's COMCTL32 does for LoadLibraryW: the libraries it loads are
    // patched as they come.
    const void* pfnLoadLibraryW = reinterpret_cast<void*>(pHooks->GetEntry(xtpSkinSlot_LoadLibraryW)->m_pfnReplacement);
    // COMCTL32 must hold the LoadLibraryW replacement in one of its own slots, so the libraries it
    // loads are patched as they arrive.
    bool bComCtlLoadLibrary = false;
    for (const CImportSlot& slot : SnapshotImports())
        bComCtlLoadLibrary = bComCtlLoadLibrary || (slot.hModule == hComCtl && slot.pValue == pfnLoadLibraryW);
    EXPECT_TRUE(bComCtlLoadLibrary);
    // The system's own modules are left alone.
    for (const char* pszModule : {"user32.dll", "gdi32.dll", "kernel32.dll"})
        EXPECT_FALSE(reached.count(GetModuleHandleA(pszModule))) << pszModule;
}

} // namespace
