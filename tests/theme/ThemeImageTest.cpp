// Image loading: PNG decoding with its transformations, BMP files, bitmap
// resources, and the 32-bit helpers (copies, mirroring, premultiplying).
#include "ThemeTestSupport.h"
#include "XTPSkinBitmap.h"
#include "XTPSkinEngine.h"
#include "XTPSkinPngBitmap.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace themetest;

namespace {

// Builds a byte string from small integers, one char per value; callers pass 0 to 255, so each
// value fits in a byte.
Bytes B(std::initializer_list<int> bytes)
{
    Bytes data;
    for (int b : bytes)
        data += static_cast<char>(b);
    return data;
}

// Splits a 32-bit value into four bytes, most significant first, which is how PNG stores its chunk
// fields; Be32(0x01020304) gives the bytes 1, 2, 3, 4.
Bytes Be32(uint32_t n)
{
    return B({int(n >> 24), int((n >> 16) & 255), int((n >> 8) & 255), int(n & 255)});
}

// One decoding case: the PNG to load, the size it must report, whether the loader must set
// m_bAlpha, and the pixels it must produce.
struct PngCase {
    const char* pszName;
    Bytes png;
    int nWidth, nHeight;
    bool bAlpha;
    // Expected 0xAARRGGBB pixels, top row first.
    std::vector<uint32_t> pixels;
};

// Each case must decode to a 32-bit top-down DIB section with straight alpha, not premultiplied.
// Images with no alpha source get an alpha byte of 0 and m_bAlpha false. With bKGD, the fully
// transparent second pixel takes the background 10, 20, 30 (0x0A141E), and the result reports no
// alpha.
TEST(ThemePng, DecodesEveryColourTypeToThirtyTwoBits)
{
    // MakePng takes width, height, bit depth, PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey
    // with alpha, 6 RGBA), rows, extra chunks and an interlace flag. The RGBA pixel 40, 50, 60 at
    // alpha 128 gives 0x8028323C. The palette tRNS gives index 0 alpha 0 and index 1 alpha 77
    // (0x4D). The grey tRNS names the two-byte grey 9. The 1-bit byte 0xA0 is 1010 0000: white,
    // black, white. 16-bit channels keep their high bytes AB, 12, FF.
    const PngCase cases[] = {
        {"RGBA, top row first", MakePng(1, 2, 8, 6, {B({10, 20, 30, 255}), B({40, 50, 60, 128})}), 1, 2, true,
         {0xFF0A141E, 0x8028323C}},
        {"RGB", MakePng(2, 1, 8, 2, {B({1, 2, 3, 4, 5, 6})}), 2, 1, false, {0x00010203, 0x00040506}},
        {"grey with a transparent value", MakePng(2, 1, 8, 0, {B({7, 9})}, {{"tRNS", B({0, 9})}}), 2, 1, true,
         {0xFF070707, 0x00090909}},
        {"grey with alpha", MakePng(1, 1, 8, 4, {B({200, 100})}), 1, 1, true, {0x64C8C8C8}},
        {"palette", MakePng(2, 1, 8, 3, {B({1, 0})}, {{"PLTE", B({1, 2, 3, 250, 251, 252})}}), 2, 1, false,
         {0x00FAFBFC, 0x00010203}},
        {"palette with transparency",
         MakePng(2, 1, 8, 3, {B({1, 0})}, {{"PLTE", B({1, 2, 3, 250, 251, 252})}, {"tRNS", B({0, 77})}}), 2, 1,
         true, {0x4DFAFBFC, 0x00010203}},
        {"background colour removes alpha",
         MakePng(2, 1, 8, 6, {B({255, 0, 0, 255, 0, 255, 0, 0})}, {{"bKGD", B({0, 10, 0, 20, 0, 30})}}), 2, 1, false,
         {0x00FF0000, 0x000A141E}},
        {"16 bits per channel", MakePng(1, 1, 16, 2, {B({0xAB, 0xCD, 0x12, 0x34, 0xFF, 0xFF})}), 1, 1, false,
         {0x00AB12FF}},
        {"1-bit grey", MakePng(3, 1, 1, 0, {B({0xA0})}), 3, 1, false, {0x00FFFFFF, 0x00000000, 0x00FFFFFF}},
        {"neutral gamma", MakePng(1, 1, 8, 2, {B({128, 64, 200})}, {{"gAMA", Be32(45455)}}), 1, 1, false,
         {0x008040C8}},
        // Adam7: pass 1 holds (0,0), pass 6 (1,0), pass 7 the second row.
        {"interlaced", MakePng(2, 2, 8, 2, {B({1, 1, 1}), B({2, 2, 2}), B({3, 3, 3, 4, 4, 4})}, {}, 1), 2, 2, false,
         {0x00010101, 0x00020202, 0x00030303, 0x00040404}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CXTPSkinPngBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadFromMemory(c.png.data(), c.png.size()));
        // m_bAlpha is a BOOL, so it is compared with FALSE instead of being taken as a bool.
        EXPECT_EQ(bitmap.m_bAlpha != FALSE, c.bAlpha);
        DIBSECTION ds = {};
        // GetObject fills the whole DIBSECTION only for a DIB section, so a full-size return shows
        // the decoder made one.
        ASSERT_EQ(GetObjectA(bitmap.m_hObject, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
        EXPECT_EQ(ds.dsBmih.biBitCount, 32);
        // Top-down: the top row comes first in memory.
        EXPECT_EQ(*static_cast<const uint32_t*>(ds.dsBm.bmBits), c.pixels[0]);
        CPixels pixels = ReadPixels(bitmap);
        ASSERT_EQ(pixels.nWidth, c.nWidth);
        ASSERT_EQ(pixels.nHeight, c.nHeight);
        // Expected pixels run row by row from the top left, and pixels.data is compared in that
        // same order.
        for (size_t i = 0; i < c.pixels.size(); i++)
            EXPECT_EQ(pixels.data[i], c.pixels[i]) << "pixel " << i;
    }
}

// short.png is the 8-byte signature plus one byte, and three.png stops inside the signature. So
// IsPngFile accepts a file once the signature is there, even with nothing valid after it, and
// rejects one too short to hold it.
TEST(ThemePng, FilesAndResources)
{
    CTempFolder folder;
    Bytes png = MakePng(1, 1, 8, 6, {B({1, 2, 3, 4})});
    ASSERT_TRUE(WriteBytes(folder.File("a.png"), png));
    ASSERT_TRUE(WriteBytes(folder.File("short.png"), png.substr(0, 9)));
    ASSERT_TRUE(WriteBytes(folder.File("three.png"), png.substr(0, 3)));

    CXTPSkinPngBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadFromFile(folder.File("a.png").c_str()));
    EXPECT_TRUE(bitmap.m_bAlpha);
    // The same object is reused here: a failed load after a good one must drop the earlier bitmap
    // and clear m_bAlpha.
    EXPECT_FALSE(bitmap.LoadFromFile(folder.File("short.png").c_str()));
    EXPECT_EQ(bitmap.m_hObject, nullptr) << "a failed load leaves no bitmap";
    EXPECT_FALSE(bitmap.m_bAlpha);
    EXPECT_FALSE(bitmap.LoadFromFile(folder.File("missing.png").c_str()));
    EXPECT_TRUE(IsPngFile(folder.File("short.png").c_str()));
    EXPECT_FALSE(IsPngFile(folder.File("three.png").c_str()));
    EXPECT_FALSE(IsPngFile(folder.File("missing.png").c_str()));
    // A null module with a null name must fail, not load anything.
    EXPECT_FALSE(bitmap.LoadFromResource(nullptr, nullptr));
}

TEST(ThemeBmp, FilesAreReadByContentNotByName)
{
    CTempFolder folder;
    std::vector<uint32_t> pixels = {0x80112233, 0xFF445566, 0x00000000, 0x40FFFFFF};
    ASSERT_TRUE(WriteBytes(folder.File("bmp32.png"), MakeBmpFile(MakePackedDib(2, 2, 32, pixels))));
    ASSERT_TRUE(WriteBytes(folder.File("bmp24.bmp"), MakeBmpFile(MakePackedDib(2, 2, 24, pixels))));
    ASSERT_TRUE(WriteBytes(folder.File("png.bmp"), MakePng(1, 1, 8, 2, {B({9, 8, 7})})));
    ASSERT_TRUE(WriteBytes(folder.File("header.bmp"), MakeBmpFile(MakePackedDib(2, 2, 32, pixels)).substr(0, 40)));

    struct {
        const char* pszFile;
        bool bLoads;
        bool bAlpha;
        bool bDibSection;
        uint32_t nTopLeft;
    } cases[] = {
        {"bmp32.png", true, true, true, 0x80112233},  // a BMP named .png
        {"bmp24.bmp", true, false, false, 0x00112233},
        {"png.bmp", true, false, true, 0x00090807},   // a PNG named .bmp
        {"header.bmp", false, false, false, 0},       // headers cut off
        {"missing.bmp", false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        // 7 is neither TRUE nor FALSE, so the check below shows that LoadBitmapFile wrote the
        // flag.
        BOOL bAlpha = 7;
        HBITMAP hBitmap = LoadBitmapFile(folder.File(c.pszFile).c_str(), &bAlpha);
        EXPECT_EQ(hBitmap != nullptr, c.bLoads);
        // A failed load has nothing to inspect or delete.
        if (!hBitmap)
            continue;
        EXPECT_EQ(bAlpha != FALSE, c.bAlpha);
        DIBSECTION ds = {};
        EXPECT_EQ(GetObjectA(hBitmap, sizeof(ds), &ds) == sizeof(ds), c.bDibSection);
        CPixels read = ReadPixels(hBitmap);
        // Without alpha the top byte is masked away, since the case does not expect one; the
        // 24-bit file compares only 0x112233.
        EXPECT_EQ(read.At(0, 0) & (c.bAlpha ? 0xFFFFFFFF : 0xFFFFFF), c.nTopLeft);
        DeleteObject(hBitmap);
    }
    // IsAlphaBitmapFile must agree with the loader. The 32-bit BMP counts as an alpha file; the
    // 24-bit one and the one with its headers cut off do not.
    EXPECT_TRUE(IsAlphaBitmapFile(folder.File("bmp32.png").c_str()));
    EXPECT_FALSE(IsAlphaBitmapFile(folder.File("bmp24.bmp").c_str()));
    EXPECT_FALSE(IsAlphaBitmapFile(folder.File("header.bmp").c_str()));
}

// A packed DIB is a header, then optional masks or a colour table, then pixels, with no file
// header. CreateBitmapFromPackedDib must take each layout and refuse data shorter than its header
// promises.
TEST(ThemeBmp, PackedDibsFromResources)
{
    // A grey ramp from white down: entry i is 255 - i in each channel, so entry 0 is 0xFFFFFF, 1
    // is 0xFEFEFE and 254 is 0x010101. Entry 255 is overwritten next so that it differs from the
    // ramp.
    std::vector<uint32_t> palette(256);
    for (int i = 0; i < 256; i++)
        palette[i] = 0x010101u * static_cast<uint32_t>(255 - i);
    palette[255] = 0x00123456;
    // The indexes read entries from both ends of the table: 0, 255, 1, 254 must give 0xFFFFFF,
    // 0x123456, 0xFEFEFE, 0x010101.
    std::vector<uint32_t> indexes = {0, 255, 1, 254};
    std::vector<uint32_t> colors = {0xFF0000FF, 0x8000FF00, 0x00FF0000, 0xFFFFFFFF};

    Bytes dib8 = MakePackedDib(2, 2, 8, indexes, palette, 0);
    // All 16 entries hold the same colour, so every pixel reads 0xABCDEF whatever its index.
    Bytes dib4 = MakePackedDib(2, 2, 4, {0, 15, 1, 1}, std::vector<uint32_t>(16, 0x00ABCDEF), 0);
    Bytes dib1 = MakePackedDib(2, 2, 1, {0, 1, 1, 0}, {0x00000000, 0x00FFFFFF}, 0);
    Bytes dib24 = MakePackedDib(2, 2, 24, colors);
    Bytes dib32 = MakePackedDib(2, 2, 32, colors);
    // A 24-bit image with a colour table before its pixels.
    Bytes dib24Table = MakePackedDib(2, 2, 24, colors, {0x00111111, 0x00222222}, 2);
    // Colour masks after a plain header, as resource compilers write them.
    Bytes dib32Masks = dib32;
    // BI_BITFIELDS needs three 32-bit masks right after the 40-byte header. Read little-endian,
    // the inserted bytes are 0x00FF0000, 0x0000FF00 and 0x000000FF: the red, green and blue masks.
    reinterpret_cast<BITMAPINFOHEADER*>(&dib32Masks[0])->biCompression = BI_BITFIELDS;
    dib32Masks.insert(40, B({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}));
    // A large (version 5) header with masks, as Wine's own theme has them.
    Bytes dib32V5 = dib32;
    {
        // The first 40 bytes of a version 5 header share the layout of BITMAPINFOHEADER. So the
        // plain header is copied in, its size and masks are set, and the pixels from offset 40
        // follow the larger header.
        BITMAPV5HEADER v5 = {};
        memcpy(&v5, dib32.data(), 40);
        v5.bV5Size = sizeof(v5);
        v5.bV5Compression = BI_BITFIELDS;
        v5.bV5RedMask = 0xFF0000;
        v5.bV5GreenMask = 0xFF00;
        v5.bV5BlueMask = 0xFF;
        v5.bV5AlphaMask = 0xFF000000;
        dib32V5 = Bytes(reinterpret_cast<const char*>(&v5), sizeof(v5)) + dib32.substr(40);
    }

    // "palette cut off" keeps 100 of the 256 four-byte entries, and "one byte short" leaves the
    // last row incomplete; both must be refused.
    struct {
        const char* pszName;
        Bytes dib;
        bool bLoads;
        bool bAlpha;
        std::vector<uint32_t> pixels;  // RGB only
    } cases[] = {
        {"8 bits, colour count 0: 256 colours", dib8, true, false, {0xFFFFFF, 0x123456, 0xFEFEFE, 0x010101}},
        {"4 bits", dib4, true, false, {0xABCDEF, 0xABCDEF, 0xABCDEF, 0xABCDEF}},
        {"1 bit", dib1, true, false, {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}},
        {"24 bits", dib24, true, false, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"24 bits with a colour table", dib24Table, true, false, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"32 bits", dib32, true, true, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"32 bits with masks", dib32Masks, true, true, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"32 bits, version 5 header", dib32V5, true, true, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"one byte short", dib24.substr(0, dib24.size() - 1), false, false, {}},
        {"palette cut off", dib8.substr(0, 40 + 100 * 4), false, false, {}},
        {"header only", dib24.substr(0, 40), false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        BOOL bAlpha = 7;
        HBITMAP hBitmap = CreateBitmapFromPackedDib(c.dib.data(), static_cast<DWORD>(c.dib.size()), &bAlpha);
        EXPECT_EQ(hBitmap != nullptr, c.bLoads);
        if (!hBitmap)
            continue;
        EXPECT_EQ(bAlpha != FALSE, c.bAlpha);
        CPixels read = ReadPixels(hBitmap);
        ASSERT_EQ(read.nWidth, 2);
        ASSERT_EQ(read.nHeight, 2);
        // Only RGB is compared here; alpha is checked on its own below for the 32-bit cases.
        for (size_t i = 0; i < c.pixels.size(); i++)
            EXPECT_EQ(read.data[i] & 0xFFFFFF, c.pixels[i]) << "pixel " << i;
        if (c.bAlpha) {
            // colors[1] carries alpha 0x80 and is expected at At(1, 0), so every 32-bit layout
            // must keep the alpha byte.
            EXPECT_EQ(read.At(1, 0) >> 24, 0x80u) << "the alpha channel is kept";
        }
        DeleteObject(hBitmap);
    }
}

// A 2 x 2 32-bit bitmap from storage-order pixels (bottom row first).
HBITMAP MakeDib(const std::vector<uint32_t>& storage)
{
    BYTE* pBits = nullptr;
    // CreateDib32 gives a bottom-up 32-bit section and its bits pointer. The 16 bytes are four
    // pixels, so storage[0] lands bottom left. If creation fails, null is returned and the
    // caller's assertion stops the case.
    HBITMAP hBitmap = CreateDib32(nullptr, 2, 2, &pBits);
    if (hBitmap && pBits)
        memcpy(pBits, storage.data(), 16);
    return hBitmap;
}

// PremultiplyAlpha returns a new bitmap and reports through nHasAlpha whether alpha matters. With
// 0 on entry, a bitmap all transparent, all opaque, or opaque in storage before any transparent
// pixel comes back unchanged with 0. A transparent pixel met first gives 1. With -1 on entry, any
// visible pixel gives 1; if none is visible, -1 stays and every pixel is zeroed.
TEST(ThemeDib, PremultiplyDecidesWhetherAlphaIsUsed)
{
    // Worked example: 0x80C86432 has alpha 0x80, so each channel is about halved. 0xC8 (200)
    // becomes 0x64 (100), 0x64 becomes 0x32, and 0x32 (50) becomes 0x19 (25), which gives
    // 0x80643219.
    struct {
        const char* pszName;
        std::vector<uint32_t> storage;  // bottom row first
        BOOL nHasAlphaIn;
        BOOL nHasAlphaOut;
        std::vector<uint32_t> result;
    } cases[] = {
        {"all transparent", {0x00FF8040, 0x00FF8040, 0x00102030, 0x00102030}, 0, 0,
         {0x00FF8040, 0x00FF8040, 0x00102030, 0x00102030}},
        {"all opaque", {0xFFFF8040, 0xFFFF8040, 0xFF102030, 0xFF102030}, 0, 0,
         {0xFFFF8040, 0xFFFF8040, 0xFF102030, 0xFF102030}},
        {"opaque before transparent", {0xFFFF8040, 0xFFFF8040, 0x00102030, 0x00102030}, 0, 0,
         {0xFFFF8040, 0xFFFF8040, 0x00102030, 0x00102030}},
        {"transparent before opaque", {0x00102030, 0x00102030, 0xFFFF8040, 0xFFFF8040}, 0, 1,
         {0x00000000, 0x00000000, 0xFFFF8040, 0xFFFF8040}},
        {"partly transparent", {0x80C86432, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0, 1,
         {0x80643219, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"-1 on entry: any visible pixel", {0xFFFF8040, 0xFFFF8040, 0xFF102030, 0xFF102030}, -1, 1,
         {0xFFFF8040, 0xFFFF8040, 0xFF102030, 0xFF102030}},
        {"-1 on entry, nothing visible", {0x00FF8040, 0x00FF8040, 0x00102030, 0x00102030}, -1, -1,
         {0x00000000, 0x00000000, 0x00000000, 0x00000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        HBITMAP hSource = MakeDib(c.storage);
        ASSERT_NE(hSource, nullptr);
        BOOL nHasAlpha = c.nHasAlphaIn;
        BYTE* pBits = nullptr;
        // The result is a separate bitmap; pBits points at its pixels in storage order.
        HBITMAP hResult = PremultiplyAlpha(hSource, &nHasAlpha, &pBits);
        ASSERT_NE(hResult, nullptr);
        EXPECT_EQ(nHasAlpha, c.nHasAlphaOut);
        ASSERT_NE(pBits, nullptr);
        std::vector<uint32_t> result(4);
        memcpy(result.data(), pBits, 16);
        EXPECT_EQ(result, c.result);
        // In a 2 x 2 bottom-up bitmap At(0, 1) is storage[0], the first pixel written, so any
        // change to the source would show there.
        EXPECT_EQ(ReadPixels(hSource).At(0, 1), c.storage[0]) << "the source is not changed";
        DeleteObject(hResult);
        DeleteObject(hSource);
    }
    // Without the out-parameter the colours are always premultiplied.
    HBITMAP hSource = MakeDib({0x00102030, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    BYTE* pBits = nullptr;
    HBITMAP hResult = PremultiplyAlpha(hSource, nullptr, &pBits);
    ASSERT_NE(hResult, nullptr);
    // The first stored pixel has alpha 0, so premultiplying zeroes all of it.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(pBits), 0u);
    DeleteObject(hResult);
    DeleteObject(hSource);
}

TEST(ThemeDib, CopiesAndMirrors)
{
    // A top-down PNG bitmap comes back as bottom-up rows.
    CXTPSkinPngBitmap png;
    // Null data of zero length must fail before any decoding.
    ASSERT_TRUE(png.LoadFromMemory(nullptr, 0) == FALSE);
    Bytes data = MakePng(2, 2, 8, 6, {B({1, 1, 1, 255, 2, 2, 2, 255}), B({3, 3, 3, 255, 4, 4, 4, 255})});
    ASSERT_TRUE(png.LoadFromMemory(data.data(), data.size()));
    BITMAPINFO* pInfo = nullptr;
    BYTE* pBits = nullptr;
    UINT nSize = 0;
    // GetBitmapBits32 gives the caller a header and a copy of the pixels, and the caller releases
    // both with free. 2 x 2 pixels at 4 bytes each is 16 bytes, and a positive height means
    // bottom-up rows.
    ASSERT_TRUE(GetBitmapBits32(nullptr, png, pInfo, pBits, nSize));
    EXPECT_EQ(nSize, 16u);
    EXPECT_EQ(pInfo->bmiHeader.biHeight, 2);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(pBits)[0], 0xFF030303u) << "bottom row first";
    free(pBits);
    free(pInfo);

    // FlipBitmap mirrors left to right and keeps the row order: top row 1, 2 becomes 2, 1, and
    // bottom row 3, 4 becomes 4, 3.
    HBITMAP hFlipped = FlipBitmap(png);
    ASSERT_NE(hFlipped, nullptr);
    CPixels flipped = ReadPixels(hFlipped);
    EXPECT_EQ(flipped.data, (std::vector<uint32_t>{0xFF020202, 0xFF010101, 0xFF040404, 0xFF030303}));
    DeleteObject(hFlipped);

    // Only 32-bit bitmaps are copied: bitmaps of other depths, made as
    // such (the screen's compatible bitmaps are 32-bit here).
    HDC hDC = GetDC(nullptr);
    struct {
        WORD nBitCount;
        bool bCopied;
    } depths[] = {{1, false}, {8, false}, {16, false}, {24, false}, {32, true}};
    for (const auto& depth : depths) {
        SCOPED_TRACE(std::to_string(depth.nBitCount) + " bits");
        // Room for a full 256-entry colour table, so the palette depths get a complete, all-zero
        // table from CreateDIBSection.
        std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFO* pBitmapInfo = reinterpret_cast<BITMAPINFO*>(block.data());
        pBitmapInfo->bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, depth.nBitCount, BI_RGB, 0, 0, 0, 0, 0};
        void* pvBits = nullptr;
        HBITMAP hBitmap = CreateDIBSection(hDC, pBitmapInfo, DIB_RGB_COLORS, &pvBits, nullptr, 0);
        ASSERT_NE(hBitmap, nullptr);
        // For the depths it refuses, GetBitmapBits32 must also set both output pointers to null,
        // so nothing is left to free.
        EXPECT_EQ(GetBitmapBits32(hDC, hBitmap, pInfo, pBits, nSize) != FALSE, depth.bCopied);
        if (depth.bCopied) {
            EXPECT_EQ(nSize, 16u);
            free(pBits);
            free(pInfo);
        } else {
            EXPECT_EQ(pBits, nullptr);
            EXPECT_EQ(pInfo, nullptr);
        }
        DeleteObject(hBitmap);
    }
    ReleaseDC(nullptr, hDC);
    // All three helpers must refuse a null handle.
    EXPECT_FALSE(GetBitmapBits32(nullptr, nullptr, pInfo, pBits, nSize));
    EXPECT_EQ(FlipBitmap(nullptr), nullptr);
    EXPECT_EQ(PremultiplyAlpha(nullptr, nullptr, nullptr), nullptr);

    BYTE* pDibBits = nullptr;
    // The bits pointer that CreateDib32 hands out must be the section's own bmBits, and a positive
    // height of 5 means rows are stored bottom first.
    HBITMAP hDib = CreateDib32(nullptr, 3, 5, &pDibBits);
    DIBSECTION ds = {};
    ASSERT_EQ(GetObjectA(hDib, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
    EXPECT_EQ(ds.dsBmih.biHeight, 5) << "bottom-up";
    EXPECT_EQ(ds.dsBm.bmBits, pDibBits);
    DeleteObject(hDib);
}

// A theme image is premultiplied unless the theme asks for straight alpha.
TEST(ThemeImage, PremultiplyingFollowsTheSchema)
{
    CTempFolder folder;
    // Storage: a transparent row, then a half-transparent one.
    std::vector<uint32_t> pixels = {0x80C86432, 0x80C86432, 0x00FFFFFF, 0x00FFFFFF};
    ASSERT_TRUE(WriteBytes(folder.File("half.bmp"), MakeBmpFile(MakePackedDib(2, 2, 32, pixels))));
    std::vector<uint32_t> opaque(4, 0xFF336699);
    ASSERT_TRUE(WriteBytes(folder.File("opaque.bmp"), MakeBmpFile(MakePackedDib(2, 2, 32, opaque))));

    struct {
        const char* pszDocumentation;
        bool bPremultiplied;
    } cases[] = {{"AlphaLevel = 0", true}, {"AlphaLevel = 255", false}};
    // GetInstance returns the process-wide engine, so each LoadTheme replaces the theme loaded
    // before it.
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszDocumentation);
        ASSERT_TRUE(WriteBytes(folder.File("t.ini"), std::string("[Documentation]\r\n") + c.pszDocumentation));
        ASSERT_TRUE(pEngine->LoadTheme(folder.Path().c_str(), "t.ini"));
        CXTPSkinThemeClass* pClass = pEngine->GetThemeClass("BUTTON");
        CXTPSkinThemeImage* pHalf = pClass->GetImage("half.bmp");
        ASSERT_NE(pHalf, nullptr);
        EXPECT_TRUE(pHalf->HasAlpha());
        EXPECT_EQ(ReadPixels(pHalf->GetBitmap()).At(0, 0), c.bPremultiplied ? 0x80643219u : 0x80C86432u);
        CXTPSkinThemeImage* pOpaque = pClass->GetImage("opaque.bmp");
        ASSERT_NE(pOpaque, nullptr);
        // All-opaque pixels pass through premultiplying unchanged, and that pass reports alpha as
        // unused. With straight alpha no such pass runs, so HasAlpha stays set.
        EXPECT_EQ(pOpaque->HasAlpha() != FALSE, !c.bPremultiplied) << "an unused alpha channel is found only "
                                                                      "while premultiplying";
        // For this 2-pixel-high image, GetFrameRect(1, 2) must span rows 1 to 2 and the full width
        // of 2.
        RECT rc = pOpaque->GetFrameRect(1, 2);
        EXPECT_EQ(rc.top, 1);
        EXPECT_EQ(rc.bottom, 2);
        EXPECT_EQ(rc.right, 2);
    }
    // The shared engine gets an empty load before the temporary folder goes away.
    pEngine->LoadTheme("", nullptr);

    // A fresh image whose loads all fail must hold no bitmap.
    CXTPSkinThemeImage image;
    EXPECT_FALSE(image.LoadFromResource(nullptr, "X"));
    EXPECT_FALSE(image.LoadFromFile(folder.File("none.bmp").c_str()));
    EXPECT_EQ(image.GetBitmap(), nullptr);
}

}  // namespace
