// Hostile and broken theme data that once got through: bitmap masks past the
// end of a resource, image counts and margins near the integer limits,
// rectangles of any size from callers, images that decode into huge bitmaps,
// image names that leave the theme folder, and allocation failures. Each ends
// in a clean failure or in exactly the pixels that can be seen, in bounded
// memory and without a leak.
#include "AllocationFailure.h"
#include "DrawTestSupport.h"
#include "ThemeTestSupport.h"
#include "XTPSkinBitmap.h"
#include "XTPSkinEngine.h"
#include "XTPSkinPngBitmap.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeFile.h"
#include "XTPSkinThemeImage.h"
#include "XTPSkinThemeSchema.h"

#include <gtest/gtest.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace themetest;
using drawtest::CCanvas;
using drawtest::CImage;
using drawtest::CThemeFolder;
using drawtest::ExpectPixels;
using drawtest::Opaque;

namespace {

const uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF, MAGENTA = 0xFF00FF,
               GREY = 0x808080, YELLOW = 0xFFFF00;
const size_t MB = 1024 * 1024;

// Bytes that end exactly at the end of a readable page, with a page that
// cannot be read after them: a read past the end faults at once.
class CGuardedBytes {
public:
    explicit CGuardedBytes(const Bytes& data)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        size_t nPage = info.dwPageSize;
        size_t nReadable = (data.size() + nPage - 1) / nPage * nPage;
        m_pBase = static_cast<BYTE*>(VirtualAlloc(nullptr, nReadable + nPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD dwOld = 0;
        VirtualProtect(m_pBase + nReadable, nPage, PAGE_NOACCESS, &dwOld);
        m_pData = m_pBase + nReadable - data.size();
        memcpy(m_pData, data.data(), data.size());
        m_nSize = static_cast<DWORD>(data.size());
    }
    ~CGuardedBytes() { VirtualFree(m_pBase, 0, MEM_RELEASE); }
    CGuardedBytes(const CGuardedBytes&) = delete;
    CGuardedBytes& operator=(const CGuardedBytes&) = delete;
    const BYTE* Data() const { return m_pData; }
    DWORD Size() const { return m_nSize; }

private:
    BYTE* m_pBase = nullptr;
    BYTE* m_pData = nullptr;
    DWORD m_nSize = 0;
};

// A packed DIB with colour masks and a header of nHeaderSize bytes, 1 x 1.
Bytes MaskedDib(DWORD nHeaderSize, WORD nBitCount, size_t nTotal)
{
    BITMAPINFOHEADER header = {};
    header.biSize = nHeaderSize;
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = nBitCount;
    header.biCompression = BI_BITFIELDS;
    Bytes dib(reinterpret_cast<const char*>(&header), sizeof(header));
    dib.resize(nTotal, '\x7F');
    return dib;
}

TEST(ThemeHostile, BitmapMasksAreReadOnlyInsideTheData)
{
    // Headers of 41 to 51 bytes pass the size checks, but the three masks
    // are the 12 bytes after the first 40: the data ends before them.
    struct {
        const char* pszName;
        Bytes dib;
        bool bLoads;
        bool bFileLoads;  // the system's loader knows no 48-byte header
    } cases[] = {
        {"41-byte header, 32 bits, 45 bytes", MaskedDib(41, 32, 45), false, false},
        {"44-byte header, 16 bits, 48 bytes", MaskedDib(44, 16, 48), false, false},
        {"51-byte header, 32 bits, 55 bytes", MaskedDib(51, 32, 55), false, false},
        {"40-byte header, masks cut", MaskedDib(40, 32, 51), false, false},
        {"40-byte header, masks and pixel", MaskedDib(40, 32, 56), true, true},
        {"40-byte header, 16 bits, masks and row", MaskedDib(40, 16, 56), true, true},
        {"48-byte header, masks and pixel", MaskedDib(48, 32, 56), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGuardedBytes guarded(c.dib);
        BOOL bAlpha = FALSE;
        HBITMAP hBitmap = CreateBitmapFromPackedDib(guarded.Data(), guarded.Size(), &bAlpha);
        EXPECT_EQ(hBitmap != nullptr, c.bLoads);
        if (hBitmap)
            DeleteObject(hBitmap);

        // The same bytes as a BMP file: checked before the system reads it.
        CTempFolder folder;
        Bytes file = MakeBmpFile(MakePackedDib(1, 1, 32, {0})).substr(0, 14) + c.dib;
        DWORD nOffBits = static_cast<DWORD>(file.size() - 4);
        memcpy(&file[10], &nOffBits, 4);
        ASSERT_TRUE(WriteBytes(folder.File("masks.bmp"), file));
        hBitmap = LoadBitmapFile(folder.File("masks.bmp").c_str(), &bAlpha);
        EXPECT_EQ(hBitmap != nullptr, c.bFileLoads) << "as a file";
        if (hBitmap)
            DeleteObject(hBitmap);
    }
}

TEST(ThemeHostile, SmallFilesThatDecodeIntoHugeImagesAreRefused)
{
    CTempFolder folder;
    Bytes huge = MakeFlatPng(8000, 8000);
    EXPECT_LT(huge.size(), 300 * 1024u) << "a small file";
    struct {
        const char* pszName;
        Bytes png;
        bool bLoads;
    } cases[] = {
        {"8000 x 8000", huge, false},
        {"2049 x 2048, just over the budget", MakeFlatPng(2049, 2048), false},
        {"16384 x 257", MakeFlatPng(16384, 257), false},
        {"2048 x 2048 with alpha, the largest allowed", MakeFlatPng(2048, 2048, 6), true},
        {"16384 x 256", MakeFlatPng(16384, 256), true},
    };
    // The first image loaded brings objects the system keeps.
    ASSERT_TRUE(WriteBytes(folder.File("big.png"), MakeFlatPng(2, 2, 6)));
    CXTPSkinThemeImage().LoadFromFile(folder.File("big.png").c_str());
    long nGdiBefore = CountGdiObjects();
    ASSERT_GE(nGdiBefore, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteBytes(folder.File("big.png"), c.png));
        size_t nBefore = GetPrivateBytes();
        CXTPSkinThemeImage image;
        EXPECT_EQ(image.LoadFromFile(folder.File("big.png").c_str()) != FALSE, c.bLoads);
        // What a loaded image keeps is bounded by the budget: 16 MB.
        size_t nAfter = GetPrivateBytes();
        EXPECT_LT(nAfter > nBefore ? nAfter - nBefore : 0, (c.bLoads ? 17 : 1) * MB);
    }
    EXPECT_EQ(CountGdiObjects(), nGdiBefore);
}

TEST(ThemeHostile, ImagesOfOneThemeShareABudget)
{
    // As many of the largest images as the budget holds load; the next one
    // does not, and is not decoded again.
    const int nFit = static_cast<int>(XTP_MAX_THEME_IMAGE_BYTES / (XTP_MAX_IMAGE_PIXELS * 4));
    ASSERT_GE(nFit, 2);
    CThemeFolder theme;
    std::string strIni = "[Button]\n";
    Bytes png = MakeFlatPng(2048, 2048);
    for (int i = 0; i <= nFit; i++)
        ASSERT_TRUE(WriteBytes(theme.Path() + "\\big" + std::to_string(i) + ".png", png));
    ASSERT_TRUE(theme.Load(strIni));
    CXTPSkinThemeClass* pButton = theme.Class("BUTTON");
    size_t nBefore = GetPrivateBytes();
    for (int i = 0; i < nFit; i++)
        EXPECT_NE(pButton->GetImage(("BIG" + std::to_string(i) + ".PNG").c_str()), nullptr) << i;
    std::string strLast = "BIG" + std::to_string(nFit) + ".PNG";
    EXPECT_EQ(pButton->GetImage(strLast.c_str()), nullptr);
    size_t nAfter = GetPrivateBytes();
    EXPECT_LT(nAfter - nBefore, XTP_MAX_THEME_IMAGE_BYTES + 8 * MB);
    // Another class of the same theme meets the same budget.
    EXPECT_EQ(theme.Class("EDIT")->GetImage(strLast.c_str()), nullptr);
    // A new load of the theme starts afresh.
    ASSERT_TRUE(theme.Load(strIni));
    EXPECT_NE(theme.Class("BUTTON")->GetImage(strLast.c_str()), nullptr);
}

TEST(ThemeHostile, ImageNamesStayInsideTheFolder)
{
    // A bitmap outside the theme folder, beside it and above it, and one in
    // a folder of the theme.
    CTempFolder outer;
    CTempFolder themeFolder(outer.Path());
    Bytes bmp = MakeBmpFile(MakePackedDib(2, 2, 24, std::vector<uint32_t>(4, 0x336699)));
    ASSERT_TRUE(WriteBytes(outer.File("x.bmp"), bmp));
    ASSERT_TRUE(CreateDirectoryA(themeFolder.File("sub").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(themeFolder.File("sub\\pic.bmp"), bmp));
    ASSERT_TRUE(WriteBytes(themeFolder.File("pic.bmp"), bmp));
    ASSERT_TRUE(WriteBytes(themeFolder.File("theme.ini"), "[Globals]\r\n"));
    std::string strOuterName = outer.Path().substr(outer.Path().find_last_of('\\') + 1);
    std::string strAbsolute = outer.File("x.bmp");

    struct {
        std::string strName;
        bool bLoads;
    } cases[] = {
        {"pic.bmp", true},
        {"PIC.BMP", true},
        {"sub\\pic.bmp", true},
        {"sub/pic.bmp", true},
        {"..\\x.bmp", false},
        {"../x.bmp", false},
        {"sub\\..\\..\\x.bmp", false},
        {"sub\\..\\pic.bmp", false},
        {".\\pic.bmp", false},
        {"..\\..\\" + strOuterName + "\\x.bmp", false},
        {strAbsolute, false},
        {strAbsolute.substr(2), false},                 // \path from the root of the drive
        {strAbsolute.substr(0, 2) + "x.bmp", false},    // Z:x.bmp, drive-relative
        {"\\\\?\\" + strAbsolute, false},
        {"\\\\.\\" + strAbsolute, false},
        {"\\\\localhost\\share\\x.bmp", false},
        {"pic.bmp:stream", false},
        {"pic.bmp::$DATA", false},
        {"pic.bmp.", false},
        {"pic.bmp ", false},
        {"..", false},
        {"sub\\", false},
        {"sub\\\\pic.bmp", false},
        {"CON", false},
        {"nul.bmp", false},
        {"Com1.bmp", false},
        {"LPT9", false},
        {"aux .bmp", false},
        {"CONOUT$", false},
        {"pic*.bmp", false},
        {"pic?.bmp", false},
        {"con1.bmp", true},  // not a device name: no such file either
        {"console.bmp", true},
    };
    ASSERT_TRUE(WriteBytes(themeFolder.File("con1.bmp"), bmp));
    ASSERT_TRUE(WriteBytes(themeFolder.File("console.bmp"), bmp));
    CXTPSkinThemeFile file;
    ASSERT_TRUE(file.Open(themeFolder.Path().c_str(), "theme.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strName);
        EXPECT_EQ(CXTPSkinThemeFile::IsNameInsideFolder(c.strName.c_str()) != FALSE, c.bLoads);
        std::unique_ptr<CXTPSkinThemeImage> pImage(file.LoadImage(c.strName.c_str()));
        EXPECT_EQ(pImage != nullptr, c.bLoads);
    }
}

// Draws with the engine's current theme into a canvas.
BOOL Draw(CThemeFolder& theme, CCanvas& canvas, const char* pszClass, int nPart, int nState, const RECT& rc)
{
    return theme.Class(pszClass)->DrawThemeBackground(canvas.GetDC(), nPart, nState, &rc);
}

// A theme of one part per drawing mode, for the geometry tests.
class ThemeGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 4 x 4 with 1-pixel margins: corner, edges and centre of their own
        // colours; the centre is the transparent colour.
        m_frame = CImage(4, 4, Opaque(GREY));
        m_frame.Fill(1, 0, 3, 1, Opaque(RED));      // top edge
        m_frame.Fill(0, 1, 1, 3, Opaque(GREEN));    // left edge
        m_frame.Fill(1, 1, 3, 3, Opaque(MAGENTA));  // centre
        m_frame.At(0, 0) = Opaque(YELLOW);
        m_theme.AddBmp("FRAME.BMP", m_frame);
        m_tile = CImage(4, 3);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 4; x++)
                m_tile.At(x, y) = Opaque(static_cast<uint32_t>(0x102030 + x * 0x200000 + y * 0x2000));
        m_theme.AddBmp("TILE.BMP", m_tile);
        CImage quad(2, 2);
        quad.At(0, 0) = Opaque(RED);
        quad.At(1, 0) = Opaque(GREEN);
        quad.At(0, 1) = Opaque(BLUE);
        quad.At(1, 1) = Opaque(WHITE);
        m_theme.AddBmp("QUAD.BMP", quad);
        // 8 x 8: stretched over the whole drawing range, the system's own
        // arithmetic overflows (size times size).
        CImage alpha(8, 8, 0x80FF0000);
        alpha.Fill(4, 4, 8, 8, 0xFF0000FF);
        m_theme.AddBmp("ALPHA.BMP", alpha, 32);
        CImage glyph(4, 4, Opaque(BLUE));
        glyph.At(2, 2) = Opaque(WHITE);
        m_theme.AddBmp("GLYPH.BMP", glyph);
        ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = quad.bmp
[Button.RadioButton]
ImageFile = tile.bmp
SizingType = Tile
[Button.CheckBox]
ImageFile = frame.bmp
SizingMargins = 1, 1, 1, 1
Transparent = True
[Button.GroupBox]
ImageFile = alpha.bmp
[Button.UserButton]
ImageFile = glyph.bmp
SizingType = TrueSize
[Toolbar.Button]
BgType = BorderFill
BorderSize = 2147483647
BorderColor = 0 0 255
FillColor = 255 0 0
[Toolbar.DropDownButton]
ImageFile = quad.bmp
GlyphType = ImageGlyph
GlyphImageFile = glyph.bmp
ContentMargins = -2147483647, 2147483647, -2147483647, 2147483647
[Edit.EditText]
ImageFile = frame.bmp
SizingMargins = 2147483647, 1, 1, 1
[Edit.Caret]
ImageFile = frame.bmp
SizingMargins = 1, 1, 2147483647, 1
[Spin.Up]
ImageFile = tile.bmp
ImageCount = 2147483647
ImageLayout = Vertical
SizingMargins = 1, 1, 1, 1
[Spin.Down]
ImageFile = tile.bmp
ImageCount = 2147483647
[Spin.UpHorz]
ImageFile = quad.bmp
ImageSelectType = Size
GlyphType = ImageGlyph
ImageCount = 2147483647
ImageFile1 = glyph.bmp
ImageFile2 = glyph.bmp)"));
    }

    CThemeFolder m_theme;
    CImage m_frame, m_tile;
};

const LONG BIG = 1 << 27;  // the drawing range

TEST_F(ThemeGeometry, HugeRectanglesDrawWhatCanBeSeen)
{
    const RECT rcFromOrigin = {0, 0, INT_MAX, INT_MAX}, rcAround = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // The blended colour of the alpha image's top left pixel, as an ordinary
    // rectangle shows it.
    CCanvas reference(40, 30);
    ASSERT_TRUE(Draw(m_theme, reference, "Button", BP_GROUPBOX, 0, RECT{0, 0, 40, 30}));
    uint32_t clrBlended = reference.At(0, 0);
    ASSERT_NE(clrBlended, reference.Background());
    struct {
        const char* pszName;
        const char* pszClass;
        int nPart;
        RECT rc;
        std::function<uint32_t(int, int)> expected;
    } cases[] = {
        {"stretched from the origin: the top left pixel", "Button", BP_PUSHBUTTON, rcFromOrigin,
         [](int, int) { return RED; }},
        {"stretched around the origin: the bottom right pixel", "Button", BP_PUSHBUTTON, rcAround,
         [](int, int) { return WHITE; }},
        {"tiled from the origin", "Button", BP_RADIOBUTTON, rcFromOrigin,
         [&](int x, int y) { return m_tile.At(x % 4, y % 3); }},
        {"tiled from the far end of the range", "Button", BP_RADIOBUTTON, rcAround,
         [&](int x, int y) { return m_tile.At((x + BIG) % 4, (y + BIG) % 3); }},
        {"transparent centre, margins at the origin", "Button", BP_CHECKBOX, rcFromOrigin,
         [](int x, int y) { return x == 0 && y == 0 ? YELLOW : y == 0 ? RED : x == 0 ? GREEN : 0x203040; }},
        {"alpha, stretched from the origin", "Button", BP_GROUPBOX, rcFromOrigin,
         [&](int, int) { return clrBlended; }},
        {"alpha, stretched around the origin: the bottom right pixel", "Button", BP_GROUPBOX, rcAround,
         [](int, int) { return BLUE; }},
        {"true size, centred on the origin", "Button", BP_USERBUTTON, rcAround,
         [](int x, int y) { return x < 2 && y < 2 ? (x == 0 && y == 0 ? WHITE : BLUE) : 0x203040; }},
        {"border of any width", "Toolbar", TP_BUTTON, rcAround, [](int, int) { return BLUE; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CCanvas canvas(40, 30);
        EXPECT_TRUE(Draw(m_theme, canvas, c.pszClass, c.nPart, 0, c.rc));
        ExpectPixels(canvas, c.expected);
    }
}

TEST_F(ThemeGeometry, ValuesNearTheIntegerLimitsDrawNothingWrong)
{
    // Sizing margins that overflow when added and image counts that leave
    // no row to a frame draw nothing; content margins near the limits place
    // the glyph where they say (outside the rectangle, perhaps), and nothing
    // wraps.
    enum { NOTHING, INSIDE, ANYWHERE };
    struct {
        const char* pszName;
        const char* pszClass;
        int nPart;
        int nState;
        int nDraws;
    } cases[] = {
        {"left margin 2147483647 + right 1", "Edit", EP_EDITTEXT, 0, NOTHING},
        {"top margin 1 + bottom 2147483647", "Edit", EP_CARET, 0, NOTHING},
        {"2147483647 frames stacked", "Spin", SPNP_UP, 1, NOTHING},
        {"2147483647 frames side by side, last state", "Spin", SPNP_DOWN, INT_MAX, NOTHING},
        {"glyph by size among 2147483647 frames", "Spin", SPNP_UPHORZ, 3, NOTHING},
        {"glyph in content margins near the limits", "Toolbar", TP_DROPDOWNBUTTON, 0, ANYWHERE},
    };
    const RECT rects[] = {{4, 4, 36, 26}, {0, 0, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                          {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX}, {INT_MIN, 5, INT_MIN + 10, 20},
                          {30, 20, 10, 5}};
    for (const auto& c : cases) {
        for (const RECT& rc : rects) {
            SCOPED_TRACE(std::string(c.pszName) + ", rectangle " + std::to_string(rc.left) + "," +
                         std::to_string(rc.top) + "," + std::to_string(rc.right) + "," + std::to_string(rc.bottom));
            CCanvas canvas(40, 30);
            m_theme.Class(c.pszClass)->DrawThemeBackground(canvas.GetDC(), c.nPart, c.nState, &rc);
            RECT rcChanged = canvas.ChangedBounds();
            if (c.nDraws == NOTHING) {
                EXPECT_TRUE(IsRectEmpty(&rcChanged));
            }
            RECT rcInside;
            if (c.nDraws == INSIDE && IntersectRect(&rcInside, &rcChanged, &rc)) {
                EXPECT_TRUE(EqualRect(&rcInside, &rcChanged)) << "drawn outside the rectangle";
            }
        }
    }
    // The rectangle in its own (clamped) size and the text inside any.
    SIZE size = {};
    RECT rcAround = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_TRUE(m_theme.Class("Button")->GetThemePartSize(BP_PUSHBUTTON, 0, &rcAround, TS_DRAW, &size));
    EXPECT_EQ(size.cx, 2 * BIG);
    EXPECT_EQ(size.cy, 2 * BIG);
    CCanvas canvas(40, 30);
    EXPECT_TRUE(m_theme.Class("Button")->DrawThemeText(canvas.GetDC(), BP_PUSHBUTTON, 0, "text", DT_SINGLELINE,
                                                        &rcAround));
}

TEST_F(ThemeGeometry, WhatCannotBeSeenDoesNotChangeWhatCan)
{
    // Drawn whole into a large canvas, and into a small window onto it or
    // through a clip region: the pixels that can be seen are the same.
    struct {
        const char* pszName;
        const char* pszClass;
        int nPart;
    } parts[] = {
        {"stretched", "Button", BP_PUSHBUTTON},
        {"tiled", "Button", BP_RADIOBUTTON},
        {"margins and a transparent colour", "Button", BP_CHECKBOX},
        {"alpha", "Button", BP_GROUPBOX},
    };
    const RECT rcWhole = {3, 2, 57, 40};
    for (const auto& part : parts) {
        for (bool bMirrored : {false, true}) {
            SCOPED_TRACE(std::string(part.pszName) + (bMirrored ? ", right to left" : ""));
            CCanvas whole(60, 44);
            whole.SetMirrored(bMirrored);
            ASSERT_TRUE(Draw(m_theme, whole, part.pszClass, part.nPart, 0, rcWhole));
            CImage picture = whole.Pixels();
            if (!bMirrored) {
                for (POINT pt : {POINT{0, 0}, POINT{20, 10}, POINT{35, 25}, POINT{50, 36}}) {
                    SCOPED_TRACE("window at " + std::to_string(pt.x) + "," + std::to_string(pt.y));
                    CCanvas window(24, 17);
                    RECT rc = rcWhole;
                    OffsetRect(&rc, -pt.x, -pt.y);
                    ASSERT_TRUE(Draw(m_theme, window, part.pszClass, part.nPart, 0, rc));
                    ExpectPixels(window, [&](int x, int y) {
                        return x + pt.x < 60 && y + pt.y < 44 ? picture.At(x + pt.x, y + pt.y) : 0x203040;
                    });
                }
            }
            for (RECT rcClip : {RECT{10, 5, 30, 20}, RECT{0, 30, 60, 44}, RECT{45, 0, 52, 44}}) {
                SCOPED_TRACE("clipped to " + std::to_string(rcClip.left) + "," + std::to_string(rcClip.top));
                CCanvas clipped(60, 44);
                clipped.SetMirrored(bMirrored);
                HRGN hClip = CreateRectRgnIndirect(&rcClip);
                SelectClipRgn(clipped.GetDC(), hClip);
                DeleteObject(hClip);
                ASSERT_TRUE(Draw(m_theme, clipped, part.pszClass, part.nPart, 0, rcWhole));
                SelectClipRgn(clipped.GetDC(), nullptr);
                // A right-to-left context mirrors its clip region too.
                RECT rcSeen = rcClip;
                if (bMirrored)
                    rcSeen = RECT{60 - rcClip.right, rcClip.top, 60 - rcClip.left, rcClip.bottom};
                ExpectPixels(clipped, [&](int x, int y) {
                    POINT pt = {x, y};
                    return PtInRect(&rcSeen, pt) ? picture.At(x, y) : 0x203040;
                });
            }
        }
    }
}

// Numbers that break arithmetic: limits, their neighbours, small values.
const long long g_arrEdgeNumbers[] = {0, 1, 2, 3, -1, -2, 7, 255, 256, 65535, 65536, INT_MAX, INT_MAX - 1, INT_MIN,
                                      INT_MIN + 1, 1LL << 27, -(1LL << 27), (1LL << 27) + 1, 1 << 30, -(1 << 30)};

long long EdgeNumber(CRandom& rnd)
{
    return rnd.Below(4) ? rnd.Pick(g_arrEdgeNumbers) : static_cast<int>(rnd.Next()) % 100;
}

TEST(ThemeHostile, FuzzBitmapHeaders)
{
    // Headers built field by field from values that mean something to the
    // loaders, with the data cut anywhere; every read past the end faults.
    const DWORD sizes[] = {0, 12, 16, 39, 40, 41, 44, 51, 52, 56, 64, 108, 124, 125, 0xFFFFFFFF};
    const WORD bits[] = {0, 1, 2, 4, 8, 15, 16, 24, 32, 48, 64};
    const DWORD compressions[] = {BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS, BI_JPEG, BI_PNG, 6, 0xFFFFFFFF};
    const DWORD colours[] = {0, 1, 2, 16, 255, 256, 257, 0x10000, 0xFFFFFFFF};
    // Two passes alike: the first also makes what the system keeps after
    // first use, the second must give back all it takes.
    auto pass = [&]() {
        CRandom rnd(20261212);
        int nLoaded = 0;
        for (int i = 0; i < 3000; i++) {
            BITMAPINFOHEADER header = {};
            header.biSize = rnd.Pick(sizes);
            header.biWidth = static_cast<LONG>(rnd.Below(3) ? 1 + rnd.Below(8) : EdgeNumber(rnd));
            header.biHeight = static_cast<LONG>(rnd.Below(3) ? static_cast<int>(rnd.Below(17)) - 8 : EdgeNumber(rnd));
            header.biPlanes = static_cast<WORD>(rnd.Below(4) ? 1 : rnd.Next());
            header.biBitCount = rnd.Pick(bits);
            header.biCompression = rnd.Pick(compressions);
            header.biSizeImage = static_cast<DWORD>(rnd.Below(2) ? 0 : EdgeNumber(rnd));
            header.biClrUsed = rnd.Pick(colours);
            Bytes dib(reinterpret_cast<const char*>(&header), sizeof(header));
            dib += tavtest::PatternBytes(rnd.Below(2) ? rnd.Below(64) : rnd.Below(4096), static_cast<unsigned>(i));
            if (rnd.Below(3) == 0)
                dib.resize(rnd.Below(dib.size() + 1));
            CGuardedBytes guarded(dib);
            BOOL bAlpha = FALSE;
            HBITMAP hBitmap = CreateBitmapFromPackedDib(guarded.Data(), guarded.Size(), &bAlpha);
            if (hBitmap) {
                nLoaded++;
                BITMAP bm = {};
                EXPECT_NE(GetObjectA(hBitmap, sizeof(bm), &bm), 0);
                DeleteObject(hBitmap);
            }
        }
        return nLoaded;
    };
    int nLoaded = pass();
    long nGdiBefore = CountGdiObjects();
    ASSERT_GE(nGdiBefore, 0);
    EXPECT_EQ(pass(), nLoaded);
    printf("fuzz: 3000 bitmap headers, %d loaded\n", nLoaded);
    EXPECT_GT(nLoaded, 0);
    EXPECT_EQ(CountGdiObjects(), nGdiBefore);
}

TEST(ThemeHostile, FuzzDrawingValuesAndRectangles)
{
    // Parts whose drawing values come from the edge numbers, drawn into
    // rectangles of any size, mirrored or not: no crash, no hang, no leak.
    CThemeFolder theme;
    CImage frame(6, 12, Opaque(GREY));
    frame.Fill(0, 6, 6, 12, Opaque(BLUE));
    frame.At(2, 2) = frame.At(3, 9) = Opaque(MAGENTA);
    theme.AddBmp("FRAME.BMP", frame);
    CImage alpha(4, 8, 0x80402010);
    alpha.At(1, 1) = 0xFF00FF00;
    theme.AddBmp("ALPHA.BMP", alpha, 32);
    theme.AddBmp("SOLID.BMP", CImage(3, 3, Opaque(RED)));
    const char* const images[] = {"frame.bmp", "alpha.bmp", "solid.bmp", "missing.bmp"};
    struct {
        const char* pszClass;
        int nParts;
    } classes[] = {{"Button", 5}, {"Toolbar", 6}, {"Tab", 10}, {"Progress", 4}, {"ScrollBar", 10}, {"Spin", 4}};
    // Two passes alike, as in the bitmap fuzz loop.
    int nDraws = 0;
    auto pass = [&]() {
    CRandom rnd(20261213);
    for (int nRound = 0; nRound < 6; nRound++) {
        std::string strIni;
        for (const auto& cls : classes) {
            for (int nPart = 1; nPart <= cls.nParts; nPart++) {
                auto number = [&]() { return std::to_string(EdgeNumber(rnd)); };
                strIni += "[" + std::string(cls.pszClass) + "." + GetThemePartName(GetClassId(cls.pszClass), nPart) + "]\n";
                strIni += "ImageFile = " + std::string(rnd.Pick(images)) + "\n";
                strIni += "ImageCount = " + number() + "\n";
                strIni += std::string("ImageLayout = ") + (rnd.Below(2) ? "Vertical" : "Horizontal") + "\n";
                strIni += "SizingMargins = " + number() + ", " + number() + ", " + number() + ", " + number() + "\n";
                strIni += "ContentMargins = " + number() + ", " + number() + ", " + number() + ", " + number() + "\n";
                strIni += std::string("SizingType = ") + (rnd.Below(3) == 0 ? "Tile" : rnd.Below(2) ? "TrueSize" : "Stretch") + "\n";
                strIni += std::string("BgType = ") + (rnd.Below(5) == 0 ? "BorderFill" : "ImageFile") + "\n";
                strIni += "BorderSize = " + number() + "\nBorderColor = 1 2 3\nFillColor = 4 5 6\n";
                strIni += std::string("Transparent = ") + (rnd.Below(2) ? "True" : "False") + "\n";
                strIni += std::string("BorderOnly = ") + (rnd.Below(4) ? "False" : "True") + "\n";
                strIni += std::string("MirrorImage = ") + (rnd.Below(2) ? "True" : "False") + "\n";
                strIni += "TrueSizeStretchMark = " + number() + "\n";
                strIni += std::string("VAlign = ") + (rnd.Below(2) ? "Bottom" : "Center") + "\n";
                if (rnd.Below(2)) {
                    strIni += std::string("GlyphType = ImageGlyph\nGlyphImageFile = ") + rnd.Pick(images) + "\n";
                    strIni += std::string("GlyphTransparent = ") + (rnd.Below(2) ? "True" : "False") + "\n";
                    if (rnd.Below(2))
                        strIni += std::string("ImageSelectType = Size\nImageFile1 = ") + rnd.Pick(images) +
                                  "\nImageFile2 = " + rnd.Pick(images) + "\n";
                }
            }
        }
        ASSERT_TRUE(theme.Load(strIni));
        for (const auto& cls : classes) {
            CXTPSkinThemeClass* pClass = theme.Class(cls.pszClass);
            for (int nPart = 1; nPart <= cls.nParts; nPart++) {
                for (int k = 0; k < 4; k++) {
                    CCanvas canvas(24, 16);
                    canvas.SetMirrored(rnd.Below(3) == 0);
                    RECT rc;
                    if (rnd.Below(3)) {
                        rc = RECT{static_cast<LONG>(rnd.Below(30)) - 3, static_cast<LONG>(rnd.Below(20)) - 3, 0, 0};
                        rc.right = rc.left + static_cast<LONG>(rnd.Below(30)) - 2;
                        rc.bottom = rc.top + static_cast<LONG>(rnd.Below(20)) - 2;
                    } else {
                        rc = RECT{static_cast<LONG>(EdgeNumber(rnd)), static_cast<LONG>(EdgeNumber(rnd)),
                                  static_cast<LONG>(EdgeNumber(rnd)), static_cast<LONG>(EdgeNumber(rnd))};
                    }
                    int nState = rnd.Below(4) ? static_cast<int>(rnd.Below(6)) : static_cast<int>(EdgeNumber(rnd));
                    pClass->DrawThemeBackground(canvas.GetDC(), nPart, nState, &rc);
                    SIZE size;
                    pClass->GetThemePartSize(nPart, nState, &rc, static_cast<int>(rnd.Below(3)), &size);
                    pClass->DrawThemeText(canvas.GetDC(), nPart, nState, "Text", DT_SINGLELINE, &rc);
                    nDraws++;
                }
            }
        }
    }
    theme.Load("[Globals]");
    };
    pass();
    long nGdiBefore = CountGdiObjects();
    ASSERT_GE(nGdiBefore, 0);
    size_t nBytesBefore = GetPrivateBytes();
    pass();
    printf("fuzz: %d draws of parts with edge values\n", nDraws);
    EXPECT_EQ(CountGdiObjects(), nGdiBefore);
    size_t nBytesAfter = GetPrivateBytes();
    EXPECT_LT(nBytesAfter > nBytesBefore ? nBytesAfter - nBytesBefore : 0, 8 * MB);
}

// Reading a theme as the engine's LoadTheme does: open, schema, parse. An
// exhausted heap must make one of them fail, never throw.
bool ReadTheme(const char* pszPath, const char* pszIni)
{
    CXTPSkinThemeFile file;
    if (!file.Open(pszPath, pszIni))
        return false;
    std::unique_ptr<CXTPSkinThemeSchema> pSchema(file.CreateSchema());
    return pSchema && pSchema->ParseIni(&file) == 0 && pSchema->GetValueCount() > 0;
}

TEST(ThemeHostile, AllocationFailuresFailTheLoadOrTheDraw)
{
    // Every allocation of reading a theme, and of drawing with it, fails in
    // turn: reading fails (the program then draws as the system does) or
    // drawing draws less; nothing throws and nothing is lost.
    CThemeFolder theme;
    theme.AddBmp("PIC.BMP", CImage(6, 6, Opaque(GREEN)));
    theme.AddBmp("ALPHA.BMP", CImage(3, 3, 0x80402010), 32);
    ASSERT_TRUE(WriteBytes(theme.Path() + "\\glyph.png", MakeFlatPng(4, 4, 6)));
    ASSERT_TRUE(theme.Load(R"([Globals]
TextColor = 1 2 3
[SysMetrics]
CaptionFont = Tahoma, 8, Bold
[Button.PushButton]
ImageFile = pic.bmp
SizingMargins = 1, 1, 1, 1
Transparent = True
GlyphType = ImageGlyph
GlyphImageFile = glyph.png
[Button.RadioButton]
ImageFile = alpha.bmp
SizingType = Tile)"));
    const std::string strFolder = theme.Path(), strOwn = OwnPackagePath();
    ASSERT_FALSE(strOwn.empty()) << "vista.cjstyles is not built beside the program";

    struct {
        const char* pszName;
        const char* pszPath;
        const char* pszIni;
    } packages[] = {{"folder", strFolder.c_str(), "TEST.INI"}, {"module", strOwn.c_str(), nullptr}};
    for (const auto& package : packages) {
        SCOPED_TRACE(package.pszName);
        long nAllocations = 0;
        {
            CAllocationFailure counter(-1);
            ASSERT_TRUE(ReadTheme(package.pszPath, package.pszIni));
            nAllocations = counter.Count();
        }
        ASSERT_GT(nAllocations, 20);
        // Every one of the first 50, then about a hundred more spread over
        // the rest.
        int nFailed = 0, nRuns = 0;
        long nStep = std::max(1L, (nAllocations - 50) / 100);
        for (long n = 0; n < nAllocations; n += n < 50 ? 1 : nStep) {
            bool bRead = true;
            {
                CAllocationFailure failure(n);
                bRead = ReadTheme(package.pszPath, package.pszIni);
            }
            nFailed += bRead ? 0 : 1;
            nRuns++;
        }
        printf("%s package: %ld allocations; %d of %d readings with one of them failing failed\n", package.pszName,
               nAllocations, nFailed, nRuns);
        EXPECT_GT(nFailed, 0);
    }

    // Drawing with a theme the engine has loaded; the class handle comes
    // from the engine before the allocations fail.
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    CCanvas canvas(20, 20);
    const RECT rc = {0, 0, 20, 20};
    auto draw = [&](long nFailAt) {
        EXPECT_TRUE(pEngine->LoadTheme(strFolder.c_str(), "TEST.INI"));
        CXTPSkinThemeClass* pButton = pEngine->GetThemeClass("BUTTON");
        CAllocationFailure failure(nFailAt);
        SIZE size;
        pButton->DrawThemeBackground(canvas.GetDC(), BP_PUSHBUTTON, 0, &rc);
        pButton->DrawThemeBackground(canvas.GetDC(), BP_RADIOBUTTON, 0, &rc);
        pButton->DrawThemeText(canvas.GetDC(), BP_PUSHBUTTON, 0, "text", 0, &rc);
        pButton->GetThemePartSize(BP_PUSHBUTTON, 0, &rc, TS_TRUE, &size);
        pButton->GetThemeColor(BP_PUSHBUTTON, 0, TMT_TEXTCOLOR, 0);
        return failure.Count();
    };
    long nAllocations = draw(-1);
    ASSERT_GT(nAllocations, 5);
    long nGdiBefore = CountGdiObjects();
    ASSERT_GE(nGdiBefore, 0);
    for (long n = 0; n < nAllocations; n++) {
        SCOPED_TRACE("drawing, allocation " + std::to_string(n) + " fails");
        draw(n);
    }
    printf("drawing: %ld allocations, each failed once\n", nAllocations);
    EXPECT_EQ(CountGdiObjects(), nGdiBefore);
}

}  // namespace
