// Drawing of theme parts, pixel by pixel, from small themes written for each
// test: stretching, tiling, sizing margins, true-size placement, transparent
// colours, alpha blending, mirroring, frames by state, glyphs, border fills,
// text, part sizes and colour filters.
#include "DrawTestSupport.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeIds.h"
#include "XTPSkinThemeImage.h"

#include <gtest/gtest.h>

#include <uxtheme.h>
#include <vssym32.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace drawtest;

namespace {

// Canvas colours as 0xRRGGBB, the form CCanvas::At returns. Images take them through Opaque, and
// image pixels are masked with 0xFFFFFF before they are compared with canvas pixels.
const uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF, YELLOW = 0xFFFF00,
               MAGENTA = 0xFF00FF, GREY = 0x808080;

// A pixel colour that differs for every (x, y, seed) of a small image.
uint32_t Unique(int x, int y, int nSeed = 0)
{
    // Red follows x and the seed, green follows y only, and blue mixes all three, each masked to a
    // byte. Unique(1, 0) is red 37, green 7, blue 5 + 40 = 45, giving 0x25072D; Unique(0, 0) is
    // 0x000728.
    return static_cast<uint32_t>(((x * 37 + nSeed * 11) & 255) << 16 | ((y * 53 + 7) & 255) << 8 |
                                 ((x * 5 + y * 17 + nSeed * 29 + 40) & 255));
}

// Every pixel is opaque and, in a small image, has its own colour, so a pixel drawn from the wrong
// source position shows up as a wrong colour.
CImage UniqueImage(int nWidth, int nHeight, int nSeed = 0)
{
    CImage image(nWidth, nHeight);
    for (int y = 0; y < nHeight; y++)
        for (int x = 0; x < nWidth; x++)
            image.At(x, y) = Opaque(Unique(x, y, nSeed));
    return image;
}

// Rectangles are compared as this text so that a failing EXPECT_EQ prints both sides readably; an
// empty ChangedBounds gives "(0,0,0,0)".
std::string RectText(const RECT& rc)
{
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom) + ")";
}

// Each test gets its own CThemeFolder, whose destructor unloads the theme, so a theme and its
// files do not outlast the test that wrote them.
class ThemeDraw : public ::testing::Test {
protected:
    // Looks the class up by name on each call and passes the address of the by-value rectangle, so
    // a case can reuse one RECT. The BOOL result is returned as is, so cases can expect TRUE or
    // FALSE.
    BOOL Draw(CCanvas& canvas, const char* pszClass, int nPart, int nState, RECT rc)
    {
        return m_theme.Class(pszClass)->DrawThemeBackground(canvas.GetDC(), nPart, nState, &rc);
    }
    CThemeFolder m_theme;
};

// One theme, three ways of filling a rectangle. PushButton has no SizingType and stretches,
// RadioButton tiles whole, and CheckBox tiles between SizingMargins, whose four values read here
// as left, right, top, bottom (2 across, 1 down).
TEST_F(ThemeDraw, StretchAndTile)
{
    // Four colours, one per quarter, so each stretched block tells which source pixel it came
    // from.
    CImage quad(2, 2);
    quad.At(0, 0) = Opaque(RED);
    quad.At(1, 0) = Opaque(GREEN);
    quad.At(0, 1) = Opaque(BLUE);
    quad.At(1, 1) = Opaque(WHITE);
    m_theme.AddBmp("QUAD.BMP", quad);
    CImage tile = UniqueImage(4, 3);
    m_theme.AddBmp("TILE.BMP", tile);
    // A 16 x 4 centre and edges of one row or column around it.
    CImage grid = UniqueImage(20, 6, 1);
    m_theme.AddBmp("GRID.BMP", grid);
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = quad.bmp
[Button.RadioButton]
ImageFile = tile.bmp
SizingType = Tile
[Button.CheckBox]
ImageFile = grid.bmp
SizingType = Tile
SizingMargins = 2, 2, 1, 1)"));

    {
        SCOPED_TRACE("stretched three times across and twice down");
        CCanvas canvas(10, 6);
        // A 6 x 4 rectangle from a 2 x 2 picture: each source pixel covers 3 x 2 canvas pixels. At
        // x = 5, y = 2 the source is ((5 - 2) / 3, (2 - 1) / 2) = (1, 0), green; pixels outside
        // the rectangle must stay background.
        EXPECT_TRUE(Draw(canvas, "Button", BP_PUSHBUTTON, 0, RECT{2, 1, 8, 5}));
        ExpectPixels(canvas, [&](int x, int y) {
            if (x < 2 || x >= 8 || y < 1 || y >= 5)
                return canvas.Background();
            return quad.At((x - 2) / 3, (y - 1) / 2);
        });
    }
    {
        SCOPED_TRACE("tiled whole, the last tiles cut");
        CCanvas canvas(12, 9);
        // 10 x 7 of 4 x 3 tiles from the rectangle's top left. Columns 1 to 8 hold two whole
        // tiles, and columns 9 and 10 the first two tile columns, (9 - 1) % 4 = 0 and (10 - 1) % 4
        // = 1. The seventh row restarts the tile at its row 0.
        EXPECT_TRUE(Draw(canvas, "Button", BP_RADIOBUTTON, 0, RECT{1, 1, 11, 8}));
        ExpectPixels(canvas, [&](int x, int y) {
            if (x < 1 || x >= 11 || y < 1 || y >= 8)
                return canvas.Background();
            return tile.At((x - 1) % 4, (y - 1) % 3);
        });
    }
    {
        SCOPED_TRACE("edges and centre tiled between the margins: 16, 16 and 8 pixels");
        CCanvas canvas(44, 10);
        // 44 x 10 from 20 x 6. The 2-column side edges and the 1-row top and bottom edges are
        // copied, and the 16 x 4 centre repeats over the 40 x 8 middle. For x = 20, sx = 2 + 18 %
        // 16 = 4; x = 43 takes source column 19; the last row takes source row 5.
        EXPECT_TRUE(Draw(canvas, "Button", BP_CHECKBOX, 0, RECT{0, 0, 44, 10}));
        ExpectPixels(canvas, [&](int x, int y) {
            int sx = x < 2 ? x : x >= 42 ? x - 42 + 18 : 2 + (x - 2) % 16;
            int sy = y < 1 ? y : y >= 9 ? 5 : 1 + (y - 1) % 4;
            return grid.At(sx, sy);
        });
    }
}

// Nine-grid drawing: corners stay at their source size while edges and centre fill what remains,
// and margins as large as the destination leave only corners.
TEST_F(ThemeDraw, SizingMarginsKeepTheCorners)
{
    // With margins of 3, each of the nine pieces is 3 x 3. In this 9 x 9 image the red byte
    // differs for each column and the green byte for each row, so every pixel's colour names its
    // position.
    CImage nine = UniqueImage(9, 9);
    m_theme.AddBmp("NINE.BMP", nine);
    // 10-pixel corners of one colour each around yellow edges.
    CImage big(30, 30, Opaque(YELLOW));
    big.Fill(0, 0, 10, 10, Opaque(RED));
    big.Fill(20, 0, 30, 10, Opaque(GREEN));
    big.Fill(0, 20, 10, 30, Opaque(BLUE));
    big.Fill(20, 20, 30, 30, Opaque(WHITE));
    m_theme.AddBmp("BIG.BMP", big);
    // Margins top 3 and bottom 4 around one middle row.
    CImage rows(4, 8, Opaque(GREY));
    rows.Fill(0, 0, 4, 3, Opaque(RED));
    rows.Fill(0, 4, 4, 8, Opaque(BLUE));
    m_theme.AddBmp("ROWS.BMP", rows);
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = nine.bmp
SizingMargins = 3, 3, 3, 3
[Button.RadioButton]
ImageFile = big.bmp
SizingMargins = 10, 10, 10, 10
[Button.CheckBox]
ImageFile = rows.bmp
SizingMargins = 0, 0, 3, 4)"));

    {
        SCOPED_TRACE("corners as they are, edges and centre from their own pieces");
        CCanvas canvas(20, 15);
        EXPECT_TRUE(Draw(canvas, "Button", BP_PUSHBUTTON, 0, RECT{0, 0, 20, 15}));
        // Band gives 0 for the first three pixels, 2 for the last three and 1 between, for the
        // canvas (size 20 or 15) and the picture (size 9) alike.
        auto Band = [](int n, int nSize) { return n < 3 ? 0 : n >= nSize - 3 ? 2 : 1; };
        for (int y = 0; y < 15; y++) {
            for (int x = 0; x < 20; x++) {
                int bx = Band(x, 20), by = Band(y, 15);
                uint32_t clr = canvas.At(x, y);
                if (bx != 1 && by != 1) {
                    // A right corner pixel maps back by 20 - 9 = 11 and a bottom one by 15 - 9 =
                    // 6: canvas (17, 12) reads source (6, 6), the first pixel of the bottom-right
                    // corner.
                    int sx = bx == 0 ? x : x - 11, sy = by == 0 ? y : y - 6;
                    ASSERT_EQ(clr, nine.At(sx, sy) & 0xFFFFFF) << "corner pixel " << x << "," << y;
                    continue;
                }
                // An edge or the centre: some pixel of the same piece.
                std::set<uint32_t> piece;
                // Edges and centre are only checked to come from the right piece, not from a
                // particular pixel of it, so how the piece is scaled is left open.
                for (int sy = 0; sy < 9; sy++)
                    for (int sx = 0; sx < 9; sx++)
                        if (Band(sx, 9) == bx && Band(sy, 9) == by)
                            piece.insert(nine.At(sx, sy) & 0xFFFFFF);
                ASSERT_EQ(piece.count(clr), 1u) << "pixel " << x << "," << y << " from another piece";
            }
        }
    }
    {
        SCOPED_TRACE("30 x 30 with margins of 10 into 20 x 20: only the corners");
        CCanvas canvas(20, 20);
        // Margins of 10 on each side take all 20 pixels both ways, so the edges and the centre get
        // no room and the yellow band never shows; each quarter is the matching 10 x 10 corner.
        EXPECT_TRUE(Draw(canvas, "Button", BP_RADIOBUTTON, 0, RECT{0, 0, 20, 20}));
        ExpectPixels(canvas, [](int x, int y) { return y < 10 ? (x < 10 ? RED : GREEN) : (x < 10 ? BLUE : WHITE); });
    }
    {
        SCOPED_TRACE("margins 3 and 4 into a height of 5: 2 and 4 rows, overlapping by one");
        CCanvas canvas(4, 5);
        // Rows 0 to 2 are red, row 3 grey and rows 4 to 7 blue. Margins of 3 and 4 need 7 rows but
        // get 5, and only row 0 is expected red, rows 1 to 4 blue, and no grey at all.
        EXPECT_TRUE(Draw(canvas, "Button", BP_CHECKBOX, 0, RECT{0, 0, 4, 5}));
        ExpectPixels(canvas, [](int, int y) { return y == 0 ? RED : BLUE; });
    }
}

// TrueSize draws the 16 x 16 box at its own size and ignores the margins; the cases show where it
// lands. Settings in [Button] apply to every part, and each part section adds one value.
TEST_F(ThemeDraw, TrueSizePlacement)
{
    CImage box(16, 16, Opaque(GREEN));
    box.Fill(0, 0, 16, 1, Opaque(RED));
    box.Fill(0, 0, 1, 16, Opaque(RED));
    m_theme.AddBmp("BOX.BMP", box);
    ASSERT_TRUE(m_theme.Load(R"([Button]
ImageFile = box.bmp
SizingType = TrueSize
SizingMargins = 4, 4, 4, 4
[Button.RadioButton]
TrueSizeStretchMark = 1
[Button.CheckBox]
VAlign = Bottom
[Button.GroupBox]
VAlign = Top
[Button.UserButton]
VAlign = Center)"));

    // rcExpected is the bounding box of the pixels that differ from the background; bOwnSize marks
    // cases where the box is drawn unscaled, so its pixels can be checked.
    struct Case {
        int nPart;
        RECT rc;
        RECT rcExpected;
        bool bOwnSize;
    } cases[] = {
        {BP_PUSHBUTTON, {0, 0, 10, 40}, {0, 12, 16, 28}, true},  // left clamped, centred down
        {BP_RADIOBUTTON, {0, 0, 10, 40}, {0, 12, 10, 28}, false},  // shrunk to the width
        {BP_RADIOBUTTON, {0, 0, 30, 40}, {7, 12, 23, 28}, true},  // fits: own size
        {BP_CHECKBOX, {5, 5, 45, 35}, {17, 19, 33, 35}, true},  // on the bottom edge
        {BP_GROUPBOX, {5, 5, 45, 35}, {17, 12, 33, 28}, true},  // top still centres
        {BP_USERBUTTON, {5, 5, 45, 35}, {17, 12, 33, 28}, true},
        {BP_PUSHBUTTON, {3, 3, 9, 9}, {3, 3, 19, 19}, true},  // clamped both ways
    };
    // A 10-wide rectangle keeps the box 16 wide from its left edge and centres it down, (40 - 16)
    // / 2 = 12. In 30 x 40 it centres across too, (30 - 16) / 2 = 7. Bottom puts it at 35 - 16 =
    // 19 in {5, 5, 45, 35}, while Top and Center both give 5 + (30 - 16) / 2 = 12.
    // TrueSizeStretchMark narrows the 10-wide case to 10.
    for (const Case& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.nPart) + " in " + RectText(c.rc));
        CCanvas canvas(50, 50);
        EXPECT_TRUE(Draw(canvas, "Button", c.nPart, 0, c.rc));
        RECT rcDrawn = canvas.ChangedBounds();
        EXPECT_EQ(RectText(rcDrawn), RectText(c.rcExpected));
        if (c.bOwnSize) {
            // Drawn pixel for pixel: the margins play no part.
            EXPECT_EQ(canvas.At(rcDrawn.left, rcDrawn.top), RED);
            // The red lines are one pixel thick, so green one pixel in from the corner shows no
            // stretching; the bottom-right pixel is green because the box has no red there.
            EXPECT_EQ(canvas.At(rcDrawn.left + 1, rcDrawn.top + 1), GREEN);
            EXPECT_EQ(canvas.At(rcDrawn.right - 1, rcDrawn.bottom - 1), GREEN);
        }
    }
}

// Transparent colours drop the pixels of one colour from a 24-bit picture. That is magenta unless
// TransparentColor names another, none with Transparent = False, and none in an image that has
// alpha.
TEST_F(ThemeDraw, TransparentColours)
{
    // Magenta and green holes in a picture.
    CImage holes = UniqueImage(6, 4);
    holes.At(1, 1) = Opaque(MAGENTA);
    holes.At(4, 2) = Opaque(MAGENTA);
    holes.At(2, 3) = Opaque(GREEN);
    m_theme.AddBmp("HOLES.BMP", holes);
    // The 32-bit copy differs in one pixel of alpha 0x80. That pixel alone makes it an image with
    // alpha, while its magenta and green pixels stay opaque.
    m_theme.AddBmp("HOLES32.BMP", [&] {
        CImage alpha = holes;
        alpha.At(0, 0) = 0x80402010;  // one pixel partly transparent: the image has alpha
        return alpha;
    }(), 32);
    m_theme.AddBmp("ALLMAGENTA.BMP", CImage(6, 4, Opaque(MAGENTA)));
    ASSERT_TRUE(m_theme.Load(R"([Button]
ImageFile = holes.bmp
Transparent = True
[Button.RadioButton]
TransparentColor = 0 255 0
[Button.CheckBox]
Transparent = False
[Button.GroupBox]
ImageFile = allmagenta.bmp
[Button.UserButton]
ImageFile = holes32.bmp)"));

    // holes lists the colours expected to be left as background; rc is either 6 x 4 or 12 x 8.
    struct Case {
        const char* pszName;
        int nPart;
        std::set<uint32_t> holes;  // colours left out
        RECT rc;
    } cases[] = {
        {"magenta by default", BP_PUSHBUTTON, {MAGENTA}, {1, 1, 7, 5}},
        {"magenta, stretched twice", BP_PUSHBUTTON, {MAGENTA}, {1, 1, 13, 9}},
        {"a colour of the theme", BP_RADIOBUTTON, {GREEN}, {1, 1, 7, 5}},
        {"not transparent", BP_CHECKBOX, {}, {1, 1, 7, 5}},
        {"alpha images ignore it", BP_USERBUTTON, {}, {1, 1, 7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CCanvas canvas(14, 10);
        EXPECT_TRUE(Draw(canvas, "Button", c.nPart, 0, c.rc));
        // 12 x 8 is twice 6 x 4 both ways, so the factor taken from the width, 1 or 2, serves the
        // height too.
        int nScale = (c.rc.right - c.rc.left) / 6;
        ExpectPixels(canvas, [&](int x, int y) {
            if (x < c.rc.left || x >= c.rc.right || y < c.rc.top || y >= c.rc.bottom)
                return canvas.Background();
            int sx = (x - c.rc.left) / nScale, sy = (y - c.rc.top) / nScale;
            uint32_t clr = holes.At(sx, sy) & 0xFFFFFF;
            if (c.holes.count(clr))
                return canvas.Background();
            if (c.nPart == BP_USERBUTTON && sx == 0 && sy == 0)
                return canvas.At(x, y);  // blended, checked elsewhere
            return clr;
        });
    }
    {
        SCOPED_TRACE("a frame all of the transparent colour draws nothing");
        CCanvas canvas(14, 10);
        // Every pixel of ALLMAGENTA is the default transparent colour inherited from [Button], so
        // the draw still returns TRUE but changes no pixel and the bounds stay empty.
        EXPECT_TRUE(Draw(canvas, "Button", BP_GROUPBOX, 0, RECT{1, 1, 13, 9}));
        EXPECT_EQ(RectText(canvas.ChangedBounds()), RectText(RECT{0, 0, 0, 0}));
    }
}

// 32-bit images are premultiplied on loading and blended over the canvas; a pixel of alpha 0 must
// leave the canvas untouched even though its colour bytes are white.
TEST_F(ThemeDraw, PremultipliedAlphaBlending)
{
    // Alpha 255, 128, 0 and 64 over the canvas colour.
    CImage alpha(4, 1);
    alpha.At(0, 0) = 0xFFC08040;
    alpha.At(1, 0) = 0x80FF8000;
    alpha.At(2, 0) = 0x00FFFFFF;
    alpha.At(3, 0) = 0x40FFFFFF;
    m_theme.AddBmp("ALPHA.BMP", alpha, 32);
    // Three frames: wholly transparent, opaque, partly transparent.
    CImage mixed(4, 3, 0x00000000);
    mixed.Fill(0, 1, 4, 2, 0xFF336699);
    mixed.Fill(0, 2, 4, 3, 0x80336699);
    m_theme.AddBmp("MIXED.BMP", mixed, 32);
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = alpha.bmp
[Button.RadioButton]
ImageFile = mixed.bmp
ImageCount = 3
ImageLayout = Vertical)"));
    // The blend checks below assume the alpha path; this stops the test early if loading did not
    // see the alpha channel.
    ASSERT_TRUE(m_theme.Class("Button")->GetImage("ALPHA.BMP")->HasAlpha());

    // Premultiplied on loading (truncated), then blended: s + (255 - a) * d / 255.
    auto Blend = [](uint32_t clrSrc, uint32_t clrDest) {
        uint32_t a = clrSrc >> 24, clr = 0;
        for (int nShift = 0; nShift < 24; nShift += 8) {
            // 0x80FF8000 over the default background 0x203040 has a = 128. Red is 255 * 128 / 255
            // = 128 plus 127 * 32 / 255 = 15, giving 143; green is 64 + 23 = 87; blue is 0 + 31 =
            // 31. The result is 0x8F571F.
            uint32_t s = ((clrSrc >> nShift) & 255) * a / 255, d = (clrDest >> nShift) & 255;
            clr |= (s + (255 - a) * d / 255) << nShift;
        }
        return clr;
    };
    // At scale 3 each source pixel is stretched over a 3 x 3 block, canvas column x reading source
    // pixel x / nScale; each channel may differ from the formula by one.
    for (int nScale : {1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(nScale));
        CCanvas canvas(4 * nScale, nScale);
        EXPECT_TRUE(Draw(canvas, "Button", BP_PUSHBUTTON, 0, RECT{0, 0, 4 * nScale, nScale}));
        for (int x = 0; x < 4 * nScale; x++) {
            for (int y = 0; y < nScale; y++) {
                uint32_t clrWant = Blend(alpha.At(x / nScale, 0), canvas.Background()), clr = canvas.At(x, y);
                for (int nShift = 0; nShift < 24; nShift += 8)
                    EXPECT_NEAR(int((clr >> nShift) & 255), int((clrWant >> nShift) & 255), 1)
                        << "pixel " << x << " channel " << nShift / 8;
            }
        }
        // Opaque and wholly transparent pixels exactly.
        EXPECT_EQ(canvas.At(0, 0), 0xC08040u);
        // The third source pixel, alpha 0 with white bytes, starts at column 2 * nScale and must
        // leave the background exactly.
        EXPECT_EQ(canvas.At(2 * nScale, 0), canvas.Background());
    }
    {
        SCOPED_TRACE("a wholly transparent frame draws nothing, an opaque one is filled");
        CCanvas canvas(8, 4);
        ASSERT_TRUE(m_theme.Class("Button")->GetImage("MIXED.BMP") != nullptr);
        // States 1, 2 and 3 pick the rows of alpha 0, 255 and 128 in turn, each row stretched over
        // the 8 x 4 rectangle.
        EXPECT_TRUE(Draw(canvas, "Button", BP_RADIOBUTTON, 1, RECT{0, 0, 8, 4}));
        EXPECT_EQ(RectText(canvas.ChangedBounds()), RectText(RECT{0, 0, 0, 0}));
        EXPECT_TRUE(Draw(canvas, "Button", BP_RADIOBUTTON, 2, RECT{0, 0, 8, 4}));
        ExpectPixels(canvas, [](int, int) { return 0x336699u; });
        EXPECT_TRUE(Draw(canvas, "Button", BP_RADIOBUTTON, 3, RECT{0, 0, 8, 4}));
        // The half-transparent frame is drawn over the opaque fill left by state 2, so the blend's
        // destination is 0x336699, not the background.
        uint32_t clrHalf = Blend(0x80336699, 0x336699);
        for (int nShift = 0; nShift < 24; nShift += 8)
            EXPECT_NEAR(int((canvas.At(3, 2) >> nShift) & 255), int((clrHalf >> nShift) & 255), 1);
    }
}

// SoftwareAlphaBlend is compared pixel for pixel with the system's AlphaBlend over identical
// canvases, with a tolerance of one and the alpha bytes included.
TEST(ThemeBlend, SoftwareBlendMatchesTheSystem)
{
    // A source of every alpha level and a destination of varied colours,
    // blended 1:1 and stretched, left to right and mirrored, also where the
    // destination reaches past the canvas or spans the whole drawing range
    // (the software blend works on what can be seen only). The system's
    // AlphaBlend is called itself, so a failing system call cannot hide
    // behind the fallback.
    BITMAPINFO info = {};
    // A negative height makes the DIB top-down, so pSource[i] is column i % 16 of row i / 16.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pvBits = nullptr;
    HBITMAP hSource = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pvBits, nullptr, 0);
    uint32_t* pSource = static_cast<uint32_t*>(pvBits);
    // Pixel i has alpha i, so all 256 levels occur once, and its channels are premultiplied with
    // truncation, as AC_SRC_ALPHA expects. Pixel 128 holds Unique(0, 8) = 0x00AFB0, stored as
    // 0x80005758.
    for (int i = 0; i < 256; i++) {
        uint32_t a = static_cast<uint32_t>(i), c = Unique(i % 16, i / 16);
        uint32_t r = ((c >> 16) & 255) * a / 255, g = ((c >> 8) & 255) * a / 255, b = (c & 255) * a / 255;
        pSource[i] = a << 24 | r << 16 | g << 8 | b;
    }
    HDC hSourceDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hSourceDC, hSource);
    // Over the whole drawing range the canvas sees the middle source pixel
    // only; the system's AlphaBlend cannot stretch that far (its arithmetic
    // overflows), so it draws that pixel over the canvas for the reference.
    const LONG BIG = 1 << 27;
    // rcDest goes to the software blend. rcSystemDest and rcSystemSrc give the system call its
    // reference drawing and equal rcDest and the whole source except in the last case.
    struct {
        RECT rcDest, rcSystemDest, rcSystemSrc;
    } cases[] = {
        {{2, 3, 18, 19}, {2, 3, 18, 19}, {0, 0, 16, 16}},
        {{1, 1, 33, 25}, {1, 1, 33, 25}, {0, 0, 16, 16}},
        {{-30, -20, 50, 40}, {-30, -20, 50, 40}, {0, 0, 16, 16}},
        {{10, 8, 90, 70}, {10, 8, 90, 70}, {0, 0, 16, 16}},
        {{-BIG, -BIG, BIG, BIG}, {0, 0, 36, 28}, {8, 8, 9, 9}},
    };
    // The cases cover 1:1, stretching by 2 across and 1.5 down, an 80 x 60 destination starting
    // off the canvas's top left, one running past its right and bottom edges, and the whole range,
    // each on unmirrored and mirrored canvases.
    for (bool bMirrored : {false, true}) {
        for (const auto& c : cases) {
            const RECT &rcDest = c.rcDest, &rcRef = c.rcSystemDest, &rcRefSrc = c.rcSystemSrc;
            SCOPED_TRACE(std::string(bMirrored ? "mirrored, " : "") + RectText(rcDest));
            CCanvas system(36, 28), software(36, 28);
            for (CCanvas* pCanvas : {&system, &software}) {
                // Both canvases get the same varied background through SetPixel, before mirroring
                // is set, so the pattern sits at the same device pixels in both.
                for (int y = 0; y < 28; y++)
                    for (int x = 0; x < 36; x++)
                        SetPixel(pCanvas->GetDC(), x, y, Unique(x, y, 3));
                pCanvas->SetMirrored(bMirrored);
            }
            RECT rcSrc = {0, 0, 16, 16};
            // Constant alpha 255 with AC_SRC_ALPHA, so only each source pixel's own alpha weighs
            // the blend.
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            ASSERT_TRUE(AlphaBlend(system.GetDC(), rcRef.left, rcRef.top, rcRef.right - rcRef.left,
                                   rcRef.bottom - rcRef.top, hSourceDC, rcRefSrc.left, rcRefSrc.top,
                                   rcRefSrc.right - rcRefSrc.left, rcRefSrc.bottom - rcRefSrc.top, blend));
            // The software blend always gets the whole 16 x 16 source and rcDest as it is,
            // including the 2^28-wide one.
            EXPECT_TRUE(SoftwareAlphaBlend(software.GetDC(), rcDest, hSourceDC, rcSrc));
            int nCount = 0;
            std::string strDiff = DescribeDifferences(system.Pixels(), software.Pixels(), 1, &nCount);
            EXPECT_EQ(nCount, 0) << strDiff;
        }
    }
    // The source bitmap is taken out of the DC before both are deleted, because GDI does not
    // delete a bitmap that is still selected into a context.
    SelectObject(hSourceDC, hOld);
    DeleteDC(hSourceDC);
    DeleteObject(hSource);
}

// MaskTransparentBlt is compared, with no tolerance, to the system's TransparentBlt at 1:1 and at
// twice the size, and it must leave the context's text and background colours as it found them.
TEST(ThemeBlend, MaskTransparencyMatchesTheSystem)
{
    CCanvas source(6, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++)
            SetPixel(source.GetDC(), x, y, (x + y) % 3 ? Unique(x, y) : RGB(255, 0, 255));
    for (RECT rcDest : {RECT{1, 1, 7, 5}, RECT{0, 0, 12, 8}}) {
        SCOPED_TRACE(RectText(rcDest));
        CCanvas system(12, 8), mask(12, 8);
        RECT rcSrc = {0, 0, 6, 4};
        // The system's TransparentBlt itself, so that a failing call cannot
        // hide behind the fallback.
        ASSERT_TRUE(TransparentBlt(system.GetDC(), rcDest.left, rcDest.top, rcDest.right - rcDest.left,
                                   rcDest.bottom - rcDest.top, source.GetDC(), 0, 0, 6, 4, RGB(255, 0, 255)));
        // Colours of the destination's own that the mask method must give back.
        SetBkColor(mask.GetDC(), RGB(12, 34, 56));
        SetTextColor(mask.GetDC(), RGB(65, 43, 21));
        EXPECT_TRUE(MaskTransparentBlt(mask.GetDC(), rcDest, source.GetDC(), rcSrc, RGB(255, 0, 255)));
        EXPECT_EQ(DescribeDifferences(system.Pixels(), mask.Pixels()), "");
        // GDI uses a context's text and background colours when blitting between monochrome and
        // colour bitmaps, so these checks expect any such colours set by the mask method to be put
        // back.
        EXPECT_EQ(GetBkColor(mask.GetDC()), RGB(12, 34, 56));
        EXPECT_EQ(GetTextColor(mask.GetDC()), RGB(65, 43, 21));
    }
}

// A mirrored context must get the horizontal reflection of the unmirrored drawing. That holds for
// 24-bit, 32-bit and transparent-colour images with margins and for strips of frames. Where
// MirrorImage = False applies to the state or class, both drawings must instead match.
TEST_F(ThemeDraw, MirroredForRightToLeft)
{
    // Asymmetric pictures, drawn with margins at whole multiples of their
    // size so that stretching is the same in both directions.
    CImage picture = UniqueImage(6, 4);
    picture.At(2, 2) = Opaque(MAGENTA);
    m_theme.AddBmp("PIC24.BMP", picture);
    CImage picture32 = picture;
    picture32.At(3, 1) = 0x80402010;
    m_theme.AddBmp("PIC32.BMP", picture32, 32);
    // Three 6 x 4 frames side by side; the 32-bit copy gets one half-transparent pixel in the
    // middle frame.
    CImage strip = UniqueImage(18, 4, 2);  // three frames side by side
    m_theme.AddBmp("STRIP24.BMP", strip);
    CImage strip32 = strip;
    strip32.At(8, 2) = 0x80402010;
    m_theme.AddBmp("STRIP32.BMP", strip32, 32);
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = pic24.bmp
SizingMargins = 1, 1, 1, 1
[Button.RadioButton]
ImageFile = pic32.bmp
SizingMargins = 1, 1, 1, 1
[Button.CheckBox]
ImageFile = pic24.bmp
SizingMargins = 1, 1, 1, 1
Transparent = True
[Button.GroupBox]
ImageFile = strip24.bmp
ImageCount = 3
[Button.UserButton]
ImageFile = strip32.bmp
ImageCount = 3
[Button.PushButton(Hot)]
MirrorImage = False
[Button.RadioButton(UncheckedHot)]
MirrorImage = False
[Button.CheckBox(UncheckedHot)]
MirrorImage = False
[Toolbar]
MirrorImage = False
ImageCount = 3
[Toolbar.Button]
ImageFile = strip24.bmp
[Toolbar.DropDownButton]
ImageFile = strip32.bmp)"));

    // The rectangles sit in the middle of the canvas, the margins' share of
    // the pictures is symmetric, and the edges and frames are stretched
    // twice.
    const RECT rcMargins = {3, 1, 13, 7}, rcFrames = {2, 1, 14, 9};
    // nState 1 is the normal state, and 2 is PBS_HOT, RBS_UNCHECKEDHOT and CBS_UNCHECKEDHOT in
    // vssym32.h, whose sections turn mirroring off. rcMargins leaves 3 columns on each side of the
    // 16-wide canvas and rcFrames leaves 2. The 4 x 2 centre of a 6 x 4 picture becomes 8 x 4, and
    // a 6 x 4 frame becomes 12 x 8.
    struct Case {
        const char* pszName;
        const char* pszClass;
        int nPart, nState;
        bool bMirrored;
        RECT rc;
    } cases[] = {
        {"margins", "Button", BP_PUSHBUTTON, 1, true, rcMargins},
        {"margins, alpha", "Button", BP_RADIOBUTTON, 1, true, rcMargins},
        {"margins, transparent colour", "Button", BP_CHECKBOX, 1, true, rcMargins},
        {"frames side by side", "Button", BP_GROUPBOX, 2, true, rcFrames},
        {"frames side by side, alpha", "Button", BP_USERBUTTON, 2, true, rcFrames},
        {"not mirrored: margins", "Button", BP_PUSHBUTTON, 2, false, rcMargins},
        {"not mirrored: margins, alpha", "Button", BP_RADIOBUTTON, 2, false, rcMargins},
        {"not mirrored: margins, transparent colour", "Button", BP_CHECKBOX, 2, false, rcMargins},
        {"not mirrored: frames side by side", "Toolbar", TP_BUTTON, 2, false, rcFrames},
        {"not mirrored: frames side by side, alpha", "Toolbar", TP_DROPDOWNBUTTON, 2, false, rcFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const RECT& rc = c.rc;
        CCanvas leftToRight(16, 10), rightToLeft(16, 10);
        rightToLeft.SetMirrored(true);
        // Twice in a row: the second draw finds the image as the first left it.
        for (int nPass = 0; nPass < 2; nPass++) {
            EXPECT_TRUE(Draw(leftToRight, c.pszClass, c.nPart, c.nState, rc));
            EXPECT_TRUE(Draw(rightToLeft, c.pszClass, c.nPart, c.nState, rc));
        }
        CImage ltr = leftToRight.Pixels(), rtl = rightToLeft.Pixels();
        CImage want = ltr;
        // Mirrored cases reverse each row of the unmirrored picture, column x taking column 15 -
        // x; otherwise the right-to-left canvas must show the left-to-right picture unchanged,
        // within one per channel.
        if (c.bMirrored) {
            for (int y = 0; y < 10; y++)
                for (int x = 0; x < 16; x++)
                    want.At(x, y) = ltr.At(15 - x, y);
        }
        // Without this, two blank canvases would agree trivially.
        EXPECT_NE(DescribeDifferences(ltr, CImage(16, 10, leftToRight.Background())), "") << "nothing drawn";
        EXPECT_EQ(DescribeDifferences(rtl, want, 1), "");
    }
}

// The cases expect state n to draw frame n - 1 while n runs from 1 to the image count, and state 0
// and states past the count to draw frame 0.
TEST_F(ThemeDraw, StateChoosesTheFrame)
{
    // Frames of one colour each, with a marker pixel that keeps them from
    // being filled as areas of one colour.
    const uint32_t colours[] = {RED, GREEN, BLUE, YELLOW};
    // across holds four 20 x 20 frames side by side and down three 13 x 13 frames stacked; each
    // frame has a white marker at its own (5, 5).
    CImage across(80, 20), down(13, 39);
    for (int i = 0; i < 4; i++) {
        across.Fill(i * 20, 0, i * 20 + 20, 20, Opaque(colours[i]));
        across.At(i * 20 + 5, 5) = Opaque(WHITE);
    }
    for (int i = 0; i < 3; i++) {
        down.Fill(0, i * 13, 13, i * 13 + 13, Opaque(colours[i]));
        down.At(5, i * 13 + 5) = Opaque(WHITE);
    }
    m_theme.AddBmp("ACROSS.BMP", across);
    m_theme.AddBmp("DOWN.BMP", down);
    m_theme.AddBmp("FLAT.BMP", CImage(4, 3, Opaque(GREEN)));
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = across.bmp
ImageCount = 4
ImageLayout = Horizontal
[Button.RadioButton]
ImageFile = down.bmp
ImageCount = 3
ImageLayout = Vertical
[Button.CheckBox]
ImageFile = across.bmp
ImageCount = 0
[Button.GroupBox]
ImageFile = flat.bmp
[Button.UserButton]
ImageFile = flat.bmp
ImageCount = 4
ImageLayout = Vertical)"));

    struct Case {
        int nPart, nState;
        RECT rc;
        uint32_t clrFrame;
    } cases[] = {
        {BP_PUSHBUTTON, 3, {0, 0, 20, 20}, BLUE},   {BP_PUSHBUTTON, 4, {0, 0, 20, 20}, YELLOW},
        {BP_PUSHBUTTON, 5, {0, 0, 20, 20}, RED},    {BP_PUSHBUTTON, 0, {0, 0, 20, 20}, RED},
        {BP_RADIOBUTTON, 2, {0, 0, 13, 13}, GREEN}, {BP_RADIOBUTTON, 3, {0, 0, 13, 13}, BLUE},
        {BP_RADIOBUTTON, 4, {0, 0, 13, 13}, RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.nPart) + " state " + std::to_string(c.nState));
        CCanvas canvas(c.rc.right, c.rc.bottom);
        // Each rectangle is the frame's own size, so the frame is drawn 1:1 and its marker lands
        // at canvas (5, 5).
        EXPECT_TRUE(Draw(canvas, "Button", c.nPart, c.nState, c.rc));
        ExpectPixels(canvas, [&](int x, int y) { return x == 5 && y == 5 ? WHITE : c.clrFrame; });
    }
    {
        SCOPED_TRACE("an image count of 0 counts as 1: the whole strip");
        CCanvas canvas(80, 20);
        // Drawn 1:1 over 80 x 20, state 2 still gives every column of the strip, all four frames
        // together.
        EXPECT_TRUE(Draw(canvas, "Button", BP_CHECKBOX, 2, RECT{0, 0, 80, 20}));
        ExpectPixels(canvas, [&](int x, int y) { return across.At(x, y); });
    }
    {
        SCOPED_TRACE("frames of no rows draw nothing, though the image is one colour");
        CCanvas canvas(8, 8);
        EXPECT_TRUE(Draw(canvas, "Button", BP_GROUPBOX, 0, RECT{0, 0, 8, 8}));  // finds the area
        canvas.Clear();
        // FLAT.BMP is 3 rows high, too few for four stacked frames to get a row each, so state 1
        // draws nothing yet returns TRUE. The GroupBox draw of the same image comes first so that
        // its one-colour area is already found, and Clear resets the canvas between the two.
        EXPECT_TRUE(Draw(canvas, "Button", BP_USERBUTTON, 1, RECT{0, 0, 8, 8}));
        EXPECT_EQ(RectText(canvas.ChangedBounds()), RectText(RECT{0, 0, 0, 0}));
    }
}

// A glyph image over the part's background is centred in the content rectangle, its frame picked
// by state and its transparent colour left out; or a glyph is chosen by size from several files.
TEST_F(ThemeDraw, GlyphsOverTheBackground)
{
    m_theme.AddBmp("BACK.BMP", CImage(20, 40, Opaque(GREY)));
    // Two 6 x 6 glyph frames with a magenta corner.
    CImage glyph(6, 12, Opaque(RED));
    glyph.Fill(0, 6, 6, 12, Opaque(BLUE));
    glyph.At(0, 0) = glyph.At(0, 6) = Opaque(MAGENTA);
    m_theme.AddBmp("GLYPH.BMP", glyph);
    m_theme.AddBmp("G4.BMP", CImage(4, 4, Opaque(RED)));
    m_theme.AddBmp("G8.BMP", CImage(8, 8, Opaque(GREEN)));
    m_theme.AddBmp("G12.BMP", CImage(12, 12, Opaque(BLUE)));
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = back.bmp
ImageCount = 2
ImageLayout = Vertical
GlyphType = ImageGlyph
GlyphImageFile = glyph.bmp
GlyphTransparent = True
ContentMargins = 2, 6, 1, 3
[Button.RadioButton]
ImageFile = back.bmp
GlyphType = ImageGlyph
ImageSelectType = Size
ImageFile1 = g4.bmp
ImageFile2 = g8.bmp
ImageFile3 = g12.bmp
[Button.CheckBox]
ImageFile = back.bmp
ImageCount = 0
GlyphType = ImageGlyph
GlyphImageFile = glyph.bmp)"));

    {
        SCOPED_TRACE("centred in the content rectangle, frame by state, transparent corner");
        CCanvas canvas(30, 24);
        RECT rc = {2, 2, 22, 22};  // content (4, 3, 16, 19): glyph at (7, 8)
        // ContentMargins read left 2, right 6, top 1, bottom 3, so content runs from 4 to 16
        // across and 3 to 19 down. The glyph starts at 4 + (12 - 6) / 2 = 7 and 3 + (16 - 6) / 2 =
        // 8. State 2 takes the blue frame, whose magenta corner GlyphTransparent leaves grey.
        EXPECT_TRUE(Draw(canvas, "Button", BP_PUSHBUTTON, 2, rc));
        ExpectPixels(canvas, [&](int x, int y) {
            if (x < 2 || x >= 22 || y < 2 || y >= 22)
                return canvas.Background();
            if (x >= 7 && x < 13 && y >= 8 && y < 14)
                return x == 7 && y == 8 ? GREY : BLUE;
            return GREY;
        });
    }
    // The largest of the 4, 8 and 12-pixel glyphs that fits the square is expected, or the
    // smallest when none fits: 20 and 12 take 12, 10 takes 8, 3 takes 4.
    struct SizeCase {
        int nSize;
        uint32_t clrGlyph;
        int nGlyph;
    } sizes[] = {{20, BLUE, 12}, {12, BLUE, 12}, {10, GREEN, 8}, {3, RED, 4}};
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE("the largest glyph that fits " + std::to_string(c.nSize));
        CCanvas canvas(20, 20);
        EXPECT_TRUE(Draw(canvas, "Button", BP_RADIOBUTTON, 0, RECT{0, 0, c.nSize, c.nSize}));
        // For size 3 and glyph 4, (3 - 4) / 2 truncates to 0, so the checks read (2, 2) and (0,
        // 0); for size 10 the glyph starts at (10 - 8) / 2 = 1 and the centre check reads (5, 5).
        int nLeft = (c.nSize - c.nGlyph) / 2, nTop = std::max(0, (c.nSize - c.nGlyph) / 2);
        EXPECT_EQ(canvas.At(nLeft + c.nGlyph / 2, nTop + c.nGlyph / 2), c.clrGlyph);
        EXPECT_EQ(canvas.At(nLeft, nTop), c.clrGlyph);
    }
    {
        SCOPED_TRACE("an image count of 0 draws the background but no glyph");
        CCanvas canvas(20, 20);
        // An image count of 0 stretches the whole 20 x 40 grey background over 20 x 20, and no red
        // or blue glyph pixel may appear.
        EXPECT_TRUE(Draw(canvas, "Button", BP_CHECKBOX, 1, RECT{0, 0, 20, 20}));
        ExpectPixels(canvas, [](int, int) { return GREY; });
    }
}

// A border fill is a border of BorderSize pixels in BorderColor around FillColor, with settings
// inherited from [Button]; the other background types draw nothing here.
TEST_F(ThemeDraw, BorderFills)
{
    ASSERT_TRUE(m_theme.Load(R"([Button]
BgType = BorderFill
BorderSize = 2
BorderColor = 255 0 0
FillColor = 0 0 255
[Button.RadioButton]
BorderColor = 0 0 0
[Button.CheckBox]
BorderOnly = True
[Button.GroupBox]
BorderSize = 0
[Button.UserButton]
BorderSize = 5
[Toolbar.Button]
BgType = BorderFill
BorderSize = 2
FillColor = 0 0 255
[Toolbar.DropDownButton]
BgType = None
[Toolbar.SplitButton]
BgType = Gradient)"));
    // Black counts as a colour; only a missing value is none.
    enum Expect { FULL, BLACK_RING, RING, FILL, NOTHING };
    // nBorder is the width the expectation treats as border; cases expected without a border use
    // 0.
    struct Case {
        const char* pszClass;
        int nPart;
        Expect expect;
        int nBorder;
    } cases[] = {
        {"Button", BP_PUSHBUTTON, FULL, 2},      {"Button", BP_RADIOBUTTON, BLACK_RING, 2},
        {"Button", BP_CHECKBOX, RING, 2},        {"Button", BP_GROUPBOX, FILL, 0},
        {"Button", BP_USERBUTTON, FULL, 5},      {"Toolbar", TP_BUTTON, FILL, 0},
        {"Toolbar", TP_DROPDOWNBUTTON, NOTHING, 0}, {"Toolbar", TP_SPLITBUTTON, NOTHING, 0},
    };
    const RECT rc = {1, 1, 11, 7};  // 10 x 6: a border of 5 leaves nothing of the fill
    // UserButton's 5-pixel border covers the 6-row rectangle from both sides, so all of it is red.
    // Toolbar.Button has a size but no BorderColor and is expected blue to its edges. BgType None
    // and Gradient leave the canvas untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszClass) + " part " + std::to_string(c.nPart));
        CCanvas canvas(12, 8);
        EXPECT_TRUE(Draw(canvas, c.pszClass, c.nPart, 0, rc));
        ExpectPixels(canvas, [&](int x, int y) {
            if (c.expect == NOTHING || x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom)
                return canvas.Background();
            bool bBorder = x < rc.left + c.nBorder || x >= rc.right - c.nBorder || y < rc.top + c.nBorder ||
                           y >= rc.bottom - c.nBorder;
            if (bBorder)
                return c.expect == BLACK_RING ? 0u : RED;
            return c.expect == RING ? canvas.Background() : BLUE;
        });
    }
}

// BorderOnly leaves the centre piece undrawn for Button.PushButton and Window.Caption, while for
// Window.FrameLeft the centre is expected to be drawn.
TEST_F(ThemeDraw, BorderOnlyLeavesOutTheCentre)
{
    CImage frame(6, 6, Opaque(RED));
    frame.Fill(2, 2, 4, 4, Opaque(BLUE));
    frame.At(0, 0) = Opaque(GREEN);  // not one colour
    m_theme.AddBmp("FRAME.BMP", frame);
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = frame.bmp
SizingMargins = 2, 2, 2, 2
BorderOnly = True
[Window.FrameLeft]
ImageFile = frame.bmp
SizingMargins = 2, 2, 2, 2
BorderOnly = True
[Window.Caption]
ImageFile = frame.bmp
SizingMargins = 2, 2, 2, 2
BorderOnly = True)"));
    struct Case {
        const char* pszClass;
        int nPart;
        bool bCentre;
    } cases[] = {{"Button", BP_PUSHBUTTON, false}, {"Window", WP_FRAMELEFT, true}, {"Window", WP_CAPTION, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszClass) + " part " + std::to_string(c.nPart));
        CCanvas canvas(10, 10);
        EXPECT_TRUE(Draw(canvas, c.pszClass, c.nPart, 0, RECT{0, 0, 10, 10}));
        // The 2 x 2 blue centre stretched to 6 x 6 covers (5, 5); the top edge at (5, 0) and the
        // green corner at (0, 0) must be drawn in every case.
        EXPECT_EQ(canvas.At(5, 5), c.bCentre ? BLUE : canvas.Background());
        EXPECT_EQ(canvas.At(5, 0), RED);
        EXPECT_EQ(canvas.At(0, 0), GREEN);
    }
}

// A missing file or missing name gives FALSE and draws nothing. With ImageSelectType = Dpi, a
// named but missing IMAGEFILE1 fails instead of falling back, while an unnamed one falls back to
// ImageFile.
TEST_F(ThemeDraw, MissingBitmaps)
{
    m_theme.AddBmp("HERE.BMP", CImage(4, 4, Opaque(RED)));
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = gone.bmp
[Button.RadioButton]
BgType = ImageFile
[Button.CheckBox]
ImageSelectType = Dpi
ImageFile1 = gone.bmp
ImageFile = here.bmp
[Button.GroupBox]
ImageSelectType = Dpi
ImageFile = here.bmp)"));
    struct Case {
        int nPart;
        BOOL bResult;
        bool bDrawn;
    } cases[] = {
        {BP_PUSHBUTTON, FALSE, false},  // the file does not exist
        {BP_RADIOBUTTON, FALSE, false},  // no name
        {BP_CHECKBOX, FALSE, false},  // IMAGEFILE1 is named but missing
        {BP_GROUPBOX, TRUE, true},  // IMAGEFILE1 unnamed: IMAGEFILE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.nPart));
        CCanvas canvas(6, 6);
        EXPECT_EQ(Draw(canvas, "Button", c.nPart, 0, RECT{1, 1, 5, 5}), c.bResult);
        EXPECT_EQ(canvas.At(2, 2), c.bDrawn ? RED : canvas.Background());
    }
    CCanvas canvas(6, 6);
    // A null rectangle makes the call return FALSE.
    EXPECT_FALSE(m_theme.Class("Button")->DrawThemeBackground(canvas.GetDC(), BP_GROUPBOX, 0, nullptr));
}

// GetThemePartSize by kind, on a 30 x 20 strip of two stacked 30 x 10 frames.
TEST_F(ThemeDraw, PartSizes)
{
    m_theme.AddBmp("STRIP.BMP", CImage(30, 20, Opaque(RED)));  // two frames of 30 x 10
    ASSERT_TRUE(m_theme.Load(R"([Button]
ImageFile = strip.bmp
ImageCount = 2
ImageLayout = Vertical
[Button.RadioButton]
SizingType = TrueSize
[Button.CheckBox]
UniformSizing = True
[Button.GroupBox]
BgType = BorderFill
[Button.UserButton]
ImageFile = gone.bmp)"));
    // Sizes start at this sentinel so the checks show whether a call wrote them; TS_MIN and the
    // FALSE cases are expected to leave it.
    const SIZE unset = {-7, -7};
    const RECT rc100 = {0, 0, 100, 20};
    struct Case {
        int nPart;
        const RECT* pRect;
        int nKind;
        BOOL bResult;
        SIZE size;
    } cases[] = {
        {BP_PUSHBUTTON, nullptr, TS_TRUE, TRUE, {30, 10}},
        {BP_PUSHBUTTON, &rc100, TS_TRUE, TRUE, {30, 10}},
        {BP_PUSHBUTTON, nullptr, TS_DRAW, TRUE, {0, 0}},
        {BP_PUSHBUTTON, &rc100, TS_DRAW, TRUE, {100, 20}},
        {BP_PUSHBUTTON, &rc100, TS_MIN, TRUE, unset},
        {BP_RADIOBUTTON, &rc100, TS_DRAW, TRUE, {30, 10}},
        {BP_CHECKBOX, &rc100, TS_DRAW, TRUE, {60, 20}},
        {BP_GROUPBOX, &rc100, TS_TRUE, FALSE, unset},
        {BP_USERBUTTON, &rc100, TS_TRUE, FALSE, unset},
    };
    // TS_TRUE gives the frame size with or without a rectangle. TS_DRAW gives the rectangle's
    // size, or 0 x 0 without one; TrueSize instead reports the frame. UniformSizing scales the
    // frame by one factor both ways: 20 / 10 allows 2, less than 100 / 30, giving 60 x 20.
    for (const Case& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.nPart) + " kind " + std::to_string(c.nKind));
        SIZE size = unset;
        EXPECT_EQ(m_theme.Class("Button")->GetThemePartSize(c.nPart, 0, c.pRect, c.nKind, &size), c.bResult);
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
    }
}

// DrawThemeText is compared pixel for pixel with plain DrawTextA drawn as the settings imply. That
// covers the text colour, the left and right CaptionMargins (5 and 3), DT_CENTER for
// ContentAlignment = Center, and a shadow offset by (2, 1).
TEST_F(ThemeDraw, Text)
{
    ASSERT_TRUE(m_theme.Load(R"([Button]
TextColor = 200 0 0
CaptionMargins = 5, 3, 9, 9
[Button.RadioButton]
ContentAlignment = Center
[Button.CheckBox]
TextShadowType = Single
TextShadowOffset = 2, 1
TextShadowColor = 0 0 200
[Button.GroupBox]
TextShadowType = Single
TextShadowOffset = 0, 0
TextShadowColor = 0 0 200
[Toolbar.Button]
ContentAlignment = Right)"));
    struct Case {
        const char* pszClass;
        int nPart;
        UINT nAddFlags;
        bool bShadow;
        COLORREF clrText;
        int nLeft, nRight;
    } cases[] = {
        {"Button", BP_PUSHBUTTON, 0, false, RGB(200, 0, 0), 5, 3},
        {"Button", BP_RADIOBUTTON, DT_CENTER, false, RGB(200, 0, 0), 5, 3},
        {"Button", BP_CHECKBOX, 0, true, RGB(200, 0, 0), 5, 3},
        {"Button", BP_GROUPBOX, 0, false, RGB(200, 0, 0), 5, 3},
        // No values: the context's own text colour, no margins, RIGHT not used.
        {"Toolbar", TP_BUTTON, 0, false, RGB(0, 120, 0), 0, 0},
    };
    const RECT rc = {2, 2, 98, 22};
    const char* pszText = "Tavmio Ag";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszClass) + " part " + std::to_string(c.nPart));
        CCanvas ours(100, 24), reference(100, 24);
        // The context's own text colour, which parts without TextColor are expected to keep.
        SetTextColor(ours.GetDC(), RGB(0, 120, 0));
        EXPECT_TRUE(m_theme.Class(c.pszClass)->DrawThemeText(ours.GetDC(), c.nPart, 0, pszText,
                                                             DT_SINGLELINE | DT_VCENTER, &rc));
        // The theme's text colour is expected to stay selected in the context after the call.
        EXPECT_EQ(GetTextColor(ours.GetDC()), c.clrText);

        HDC hDC = reference.GetDC();
        SetBkMode(hDC, TRANSPARENT);
        // The reference rectangle is the part rectangle narrowed by the left and right caption
        // margins only.
        RECT rcText = {rc.left + c.nLeft, rc.top, rc.right - c.nRight, rc.bottom};
        UINT nFlags = DT_SINGLELINE | DT_VCENTER | c.nAddFlags;
        // The shadow goes first, so the text drawn after it covers it where they overlap.
        // GroupBox's shadow at offset (0, 0) is expected to leave no trace.
        if (c.bShadow) {
            SetTextColor(hDC, RGB(0, 0, 200));
            RECT rcShadow = rcText;
            OffsetRect(&rcShadow, 2, 1);
            DrawTextA(hDC, pszText, -1, &rcShadow, nFlags);
        }
        SetTextColor(hDC, c.clrText);
        DrawTextA(hDC, pszText, -1, &rcText, nFlags);
        EXPECT_EQ(DescribeDifferences(ours.Pixels(), reference.Pixels()), "");
        EXPECT_NE(DescribeDifferences(ours.Pixels(), CImage(100, 24, ours.Background())), "") << "no text drawn";
    }
}

// A filter that swaps red and blue.
class CSwapFilter : public CXTPSkinColorFilter {
public:
    // Swaps the red and blue bytes of the COLORREF in place, so RGB(10, 20, 30) becomes RGB(30,
    // 20, 10).
    void ApplyColorFilter(COLORREF& clr) override { clr = RGB(GetBValue(clr), GetGValue(clr), GetRValue(clr)); }
};

// A colour filter added to the engine is expected to change image pixels and border-fill colours
// alike, while the transparent pixel is still left out.
TEST_F(ThemeDraw, ColourFilters)
{
    CImage picture = UniqueImage(4, 3);
    picture.At(1, 1) = Opaque(0x00FF80);  // left out: the transparent colour
    m_theme.AddBmp("PIC.BMP", picture);
    m_theme.AddBmp("FLAT.BMP", CImage(4, 3, Opaque(0x102030)));
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = pic.bmp
Transparent = True
TransparentColor = 0 255 128
[Button.RadioButton]
ImageFile = flat.bmp
[Button.CheckBox]
BgType = BorderFill
BorderColor = 10 20 30
FillColor = 40 50 60)"));
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    // The engine instance is shared, so the filter stays in force until RemoveColorFilters. Every
    // check before that is an EXPECT, which does not leave the test, so the removal is reached.
    pEngine->AddColorFilter(new CSwapFilter);
    // Does the same on 0xRRGGBB: 0x102030 becomes 0x302010.
    auto Swap = [](uint32_t clr) { return (clr & 0xFF) << 16 | (clr & 0xFF00) | (clr >> 16 & 0xFF); };
    CCanvas canvas(4, 3);
    EXPECT_TRUE(Draw(canvas, "Button", BP_PUSHBUTTON, 0, RECT{0, 0, 4, 3}));
    ExpectPixels(canvas, [&](int x, int y) {
        return x == 1 && y == 1 ? canvas.Background() : Swap(picture.At(x, y) & 0xFFFFFF);
    });
    canvas.Clear();
    EXPECT_TRUE(Draw(canvas, "Button", BP_RADIOBUTTON, 0, RECT{0, 0, 4, 3}));
    ExpectPixels(canvas, [&](int, int) { return Swap(0x102030); });
    canvas.Clear();
    EXPECT_TRUE(Draw(canvas, "Button", BP_CHECKBOX, 0, RECT{0, 0, 4, 3}));
    // BorderColor 10 20 30 is 0x0A141E, swapped to 0x1E140A; FillColor 40 50 60 is 0x28323C,
    // swapped to 0x3C3228. With no BorderSize the border is expected one pixel wide.
    ExpectPixels(canvas, [&](int x, int y) { return x == 0 || x == 3 || y == 0 || y == 2 ? 0x1E140Au : 0x3C3228u; });
    pEngine->RemoveColorFilters();
}

// The image's list of one-colour areas, read through GetSolidAreas after drawing, is checked per
// frame and per sizing piece.
TEST_F(ThemeDraw, AreasOfOneColourAreFoundOnce)
{
    CImage framed(6, 12, Opaque(RED));  // frame 0 one colour; frame 1 with edges
    framed.Fill(0, 6, 6, 12, Opaque(GREEN));
    framed.Fill(2, 8, 4, 10, Opaque(BLUE));
    framed.At(0, 6) = Opaque(WHITE);  // a corner, which is not tested
    m_theme.AddBmp("FRAMED.BMP", framed);
    m_theme.AddBmp("ACROSS.BMP", framed);
    m_theme.AddBmp("PIC.BMP", UniqueImage(6, 6));
    CImage mixed(4, 3, 0x00000000);
    mixed.Fill(0, 1, 4, 2, 0xFF336699);
    mixed.Fill(0, 2, 4, 3, 0x80336699);
    m_theme.AddBmp("MIXED.BMP", mixed, 32);
    ASSERT_TRUE(m_theme.Load(R"([Button.PushButton]
ImageFile = framed.bmp
ImageCount = 2
ImageLayout = Vertical
SizingMargins = 2, 2, 2, 2
[Button.RadioButton]
ImageFile = across.bmp
ImageCount = 2
ImageLayout = Horizontal
[Button.CheckBox]
ImageFile = pic.bmp
SizingMargins = 1, 1, 1, 1
[Button.GroupBox]
ImageFile = mixed.bmp
ImageCount = 3
ImageLayout = Vertical)"));
    typedef CXTPSkinThemeImage::SOLIDAREA Area;
    const COLORREF clrGreen = RGB(0, 255, 0);
    struct Case {
        int nPart;
        const char* pszImage;
        std::vector<Area> areas;
    } cases[] = {
        {BP_PUSHBUTTON,
         "FRAMED.BMP",
         {{0, 0, 6, 6, RGB(255, 0, 0)},
          {0, 8, 2, 10, clrGreen},  // left, top, right and bottom edge, centre
          {2, 6, 4, 8, clrGreen},
          {4, 8, 6, 10, clrGreen},
          {2, 10, 4, 12, clrGreen},
          {2, 8, 4, 10, RGB(0, 0, 255)}}},
        {BP_RADIOBUTTON, "ACROSS.BMP", {}},  // frames side by side
        {BP_CHECKBOX, "PIC.BMP", {}},
        // Alpha images keep the (premultiplied) alpha in the top byte.
        {BP_GROUPBOX,
         "MIXED.BMP",
         {{0, 0, 4, 1, 0}, {0, 1, 4, 2, 0xFF996633}, {0, 2, 4, 3, 0x80000000 | RGB(0x33 * 128 / 255, 0x66 * 128 / 255, 0x99 * 128 / 255)}}},
    };
    // Frame 0 of FRAMED is listed whole, then frame 1's left, top, right and bottom edges and its
    // centre. No corner is listed, though three are all green. ACROSS frames are 3 x 12 and mix
    // red and green, so none qualifies. MIXED lists its third frame too, though only states 1 and
    // 2 are drawn. Its opaque row reads 0xFF996633.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszImage);
        CCanvas canvas(8, 8);
        // Found by the first draw; later ones change nothing.
        for (int nState = 1; nState <= 2; nState++)
            EXPECT_TRUE(Draw(canvas, "Button", c.nPart, nState, RECT{0, 0, 8, 8}));
        const std::vector<Area>& found = m_theme.Class("Button")->GetImage(c.pszImage)->GetSolidAreas();
        ASSERT_EQ(found.size(), c.areas.size());
        for (size_t i = 0; i < found.size(); i++) {
            EXPECT_EQ(RectText(RECT{found[i].nLeft, found[i].nTop, found[i].nRight, found[i].nBottom}),
                      RectText(RECT{c.areas[i].nLeft, c.areas[i].nTop, c.areas[i].nRight, c.areas[i].nBottom}));
            EXPECT_EQ(found[i].clr, c.areas[i].clr) << std::hex << found[i].clr;
        }
    }
}

TEST_F(ThemeDraw, BitmapIsFreeForOtherContextsAfterDrawing)
{
    CImage picture = UniqueImage(6, 6);
    m_theme.AddBmp("PIC.BMP", picture);
    ASSERT_TRUE(m_theme.Load("[Button.PushButton]\nImageFile = pic.bmp\nSizingMargins = 2, 2, 2, 2"));
    // 2-pixel corners as they are, the 2 middle rows and columns three times
    // as wide.
    auto expected = [&](int x, int y) {
        // 6 x 6 with 2-pixel margins into 10 x 10: columns 0 and 1 copy, 8 and 9 take 4 and 5, and
        // 2 to 7 stretch the two middle columns three times, giving 2, 2, 2, 3, 3, 3.
        auto source = [](int n) { return n < 2 ? n : n >= 8 ? n - 4 : 2 + (n - 2) / 3; };
        return picture.At(source(x), source(y));
    };
    CCanvas canvas(10, 10);
    EXPECT_TRUE(Draw(canvas, "Button", BP_PUSHBUTTON, 0, RECT{0, 0, 10, 10}));
    ExpectPixels(canvas, expected);
    // The image keeps its bitmap selected between draws, and gives it up
    // when asked for it.
    HDC hDC = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into one context at a time, and SelectObject returns null on
    // failure. A non-null result shows the bitmap was free, and the second draw must still give
    // the same picture.
    HGDIOBJ hOld = SelectObject(hDC, m_theme.Class("Button")->GetImage("PIC.BMP")->GetBitmap());
    EXPECT_NE(hOld, nullptr);
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    CCanvas again(10, 10);
    EXPECT_TRUE(Draw(again, "Button", BP_PUSHBUTTON, 0, RECT{0, 0, 10, 10}));
    ExpectPixels(again, expected);
}

// Each class, part and state id must survive a round trip through its name. Parts are named within
// a class, and states by part name alone.
TEST(ThemeNames, NamesBehindTheIds)
{
    int nParts = 0, nStates = 0;
    for (int nClassId = 1; nClassId <= XTP_SKINCLASS_LAST; nClassId++) {
        const char* pszClass = GetThemeClassName(nClassId);
        EXPECT_EQ(GetClassId(pszClass), nClassId);
        // nParts and nStates count in the loop increments, so they total every named part and
        // state; the end checks set only lower bounds.
        for (int nPartId = 1; nPartId <= GetThemePartCount(nClassId); nPartId++, nParts++) {
            std::string strPart = GetThemePartName(nClassId, nPartId);
            EXPECT_EQ(GetPartId(pszClass, strPart.c_str()), nPartId) << strPart;
            for (int nStateId = 1; nStateId <= GetThemeStateCount(strPart.c_str()); nStateId++, nStates++)
                EXPECT_EQ(GetStateId(strPart.c_str(), GetThemeStateName(strPart.c_str(), nStateId).c_str()),
                          nStateId);
        }
    }
    // Fixed points: Window has 37 parts, CheckBox state 12 is MIXEDDISABLED, and FrameLeft has no
    // states. Class ids 0 and XTP_SKINCLASS_LAST + 1 and Button part 6 give empty names.
    EXPECT_EQ(GetThemePartCount(XTP_SKINCLASS_WINDOW), 37);
    EXPECT_EQ(GetThemeStateName("CheckBox", 12), "MIXEDDISABLED");
    EXPECT_EQ(GetThemeStateCount("FrameLeft"), 0);
    EXPECT_STREQ(GetThemeClassName(0), "");
    EXPECT_STREQ(GetThemeClassName(XTP_SKINCLASS_LAST + 1), "");
    EXPECT_EQ(GetThemePartName(XTP_SKINCLASS_BUTTON, 6), "");
    EXPECT_GT(nParts, 150);
    EXPECT_GT(nStates, 200);
}

}  // namespace
