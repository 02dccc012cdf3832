// Damaged theme data: garbled and truncated INI text, missing images,
// corrupt PNG and BMP data, and a deterministic fuzz loop over the real
// packages' own INI text and images. Everything must end in an ignored line
// or a null image: no crash, no leak.
#include "ThemeTestSupport.h"
#include "XTPSkinBitmap.h"
#include "XTPSkinPngBitmap.h"
#include "XTPSkinThemeFile.h"
#include "XTPSkinThemeImage.h"
#include "XTPSkinThemeSchema.h"

#include <gtest/gtest.h>
#include <vssym32.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace themetest;

namespace {

// Characters that mean something to the INI grammar or the text reader.
const char g_special[] = {'\r', '\n', '[', ']', '=', ';', ',', '(', ')', ':', '.', '\\', ' ', '\t', '%', '0',
                          '9', '-', 'x', '\0', '\xFF', '\xFE', '\xD8', '\xDC'};

// One random change: flipped bits, special or random bytes, a 32-bit value
// written over anything, a cut, an insertion, a deletion or a repeat.
void Mutate(Bytes& data, CRandom& rnd)
{
    // Each call makes one of eight edits, chosen at random. Below(n) picks an existing byte;
    // Below(n + 1) also allows the end of the data. On empty data, the edits that need a byte to
    // change do nothing.
    size_t n = data.size();
    switch (rnd.Below(8)) {
    case 0:
        if (n)
            data[rnd.Below(n)] ^= static_cast<char>(1 << rnd.Below(8));
        break;
    case 1:
        if (n)
            data[rnd.Below(n)] = g_special[rnd.Below(sizeof(g_special))];
        break;
    case 2:
        if (n)
            data[rnd.Below(n)] = static_cast<char>(rnd.Next());
        break;
    case 3:
        if (n >= 4) {
            // Edge values for sizes and counts: zero, one, the signed and unsigned limits and the
            // 16-bit boundary. Half the time one of these is used, otherwise a random word.
            static const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000, 255, 256};
            uint32_t v = rnd.Below(2) ? values[rnd.Below(9)] : rnd.Next();
            // The start is below n - 3, so all four bytes land inside the data.
            memcpy(&data[rnd.Below(n - 3)], &v, 4);
        }
        break;
    case 4:
        // The new length is anything from 0 to n, so this can empty the data or leave it whole.
        data.resize(rnd.Below(n + 1));
        break;
    case 5: {
        // One to sixteen bytes, each either a grammar character or a random byte.
        Bytes insert(1 + rnd.Below(16), '\0');
        for (char& ch : insert)
            ch = rnd.Below(2) ? g_special[rnd.Below(sizeof(g_special))] : static_cast<char>(rnd.Next());
        data.insert(rnd.Below(n + 1), insert);
        break;
    }
    case 6:
        if (n) {
            size_t nPos = rnd.Below(n);
            // The count is capped at what remains after nPos, so erase never runs past the end.
            data.erase(nPos, 1 + rnd.Below(std::min<size_t>(64, n - nPos)));
        }
        break;
    case 7:
        if (n) {
            size_t nPos = rnd.Below(n);
            // substr stops at the end of the data, so a piece taken near the end is shorter than
            // asked. It may be inserted anywhere, even after itself.
            Bytes piece = data.substr(nPos, 1 + rnd.Below(64));
            data.insert(rnd.Below(n + 1), piece);
        }
        break;
    }
}

// Parses INI bytes as a text resource would hand them out; the schema must
// come out usable whatever the text.
int ParseText(const Bytes& text)
{
    // CTextThemeFile hands the bytes to the schema as INI text, and ParseIni must still return 0.
    // The lookups after it run the query paths over whatever values were stored; their results are
    // ignored, and only the value count is returned.
    CTextThemeFile file;
    file.SetTextBytes(text);
    CXTPSkinThemeSchema schema(nullptr);
    EXPECT_EQ(schema.ParseIni(&file), 0);
    int nValue = 0;
    schema.GetInt(XTP_SKINCLASS_BUTTON, 1, 2, TMT_IMAGECOUNT, nValue);
    LOGFONTA lf;
    schema.GetFont(XTP_SKINCLASS_SYSMETRICS, 0, 0, TMT_CAPTIONFONT, lf);
    return schema.GetValueCount();
}

// Decodes PNG bytes; a bitmap that results must be a real one.
bool DecodePng(const Bytes& png)
{
    // A failed decode must leave no handle behind, and a successful one must give a handle that
    // GetObject can describe.
    CXTPSkinPngBitmap bitmap;
    if (!bitmap.LoadFromMemory(png.data(), png.size())) {
        EXPECT_EQ(bitmap.m_hObject, nullptr);
        return false;
    }
    BITMAP bm = {};
    EXPECT_NE(GetObjectA(bitmap.m_hObject, sizeof(bm), &bm), 0);
    return true;
}

// Decodes a packed DIB. When it reports alpha, the result also goes through PremultiplyAlpha, with
// nHasAlpha given and no bits pointer asked for, so damaged input reaches that path too. Every
// bitmap made here is deleted before returning, which the GDI counts in the leak tests rely on.
bool DecodeDib(const Bytes& dib)
{
    BOOL bAlpha = FALSE;
    HBITMAP hBitmap = CreateBitmapFromPackedDib(dib.data(), static_cast<DWORD>(dib.size()), &bAlpha);
    if (!hBitmap)
        return false;
    BITMAP bm = {};
    EXPECT_NE(GetObjectA(hBitmap, sizeof(bm), &bm), 0);
    if (bAlpha) {
        BOOL nHasAlpha = 0;
        HBITMAP hPremultiplied = PremultiplyAlpha(hBitmap, &nHasAlpha, nullptr);
        if (hPremultiplied)
            DeleteObject(hPremultiplied);
    }
    DeleteObject(hBitmap);
    return true;
}

// The INI texts and images of the real packages: Wine's light.msstyles and
// Tavmio's own vista.cjstyles.
struct RealData {
    std::vector<Bytes> texts;
    std::vector<Bytes> pngs;
    std::vector<Bytes> dibs;
};

// Callback for EnumResourceNamesA, with lParam carrying the RealData to fill. Integer types (only
// RT_BITMAP here) go to dibs, "PNG" to pngs and everything else to texts. The bytes are copied
// because the resource memory belongs to a module that is freed after enumeration. Returning TRUE
// keeps enumeration going even when one resource cannot be loaded.
BOOL CALLBACK CollectResource(HMODULE hModule, LPCSTR pszType, LPSTR pszName, LONG_PTR lParam)
{
    RealData* pData = reinterpret_cast<RealData*>(lParam);
    HRSRC hResource = FindResourceA(hModule, pszName, pszType);
    HGLOBAL hData = hResource ? LoadResource(hModule, hResource) : nullptr;
    const char* p = hData ? static_cast<const char*>(LockResource(hData)) : nullptr;
    if (!p)
        return TRUE;
    Bytes data(p, SizeofResource(hModule, hResource));
    if (IS_INTRESOURCE(pszType))
        pData->dibs.push_back(data);
    else if (lstrcmpiA(pszType, "PNG") == 0)
        pData->pngs.push_back(data);
    else
        pData->texts.push_back(data);
    return TRUE;
}

// Loads once per process and caches the result. The flag is set before loading, so a missing or
// unloadable package is never retried and simply adds nothing. Callers must therefore check that
// the lists are not empty.
const RealData& GetRealData()
{
    static RealData s_data;
    static bool s_bLoaded = false;
    if (!s_bLoaded) {
        s_bLoaded = true;
        for (const std::string& strPath : {OwnPackagePath(), LightPackagePath()}) {
            if (strPath.empty())
                continue;
            // LOAD_LIBRARY_AS_DATAFILE maps the package only to read its resources; none of its
            // code runs.
            HMODULE hModule = LoadLibraryExA(strPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
            if (!hModule)
                continue;
            for (LPCSTR pszType : {static_cast<LPCSTR>(RT_BITMAP), "PNG", "TEXTFILE"})
                EnumResourceNamesA(hModule, pszType, CollectResource, reinterpret_cast<LONG_PTR>(&s_data));
            FreeLibrary(hModule);
        }
    }
    return s_data;
}

// Each case parses one text and then checks what the schema kept. Most texts are UTF-16 from
// Utf16; the two raw byte strings pass explicit lengths because they contain NULs.
TEST(ThemeRobustness, GarbledIniText)
{
    std::string strLong(200000, 'A');
    const int GLOBALS = XTP_SKINCLASS_GLOBALS, BUTTON = XTP_SKINCLASS_BUTTON, SYSMETRICS = XTP_SKINCLASS_SYSMETRICS;
    // Returns the stored text of the value for part 0, state 0, or "(none)" when the value is
    // missing or is not a string.
    auto String = [](const CXTPSkinThemeSchema& schema, int nClass, int nProp) {
        const CXTPSkinThemeValue* pValue = schema.FindValue(nClass, 0, 0, nProp);
        return pValue && pValue->m_nType == XTP_SKINVALUE_STRING ? std::string(pValue->m_strValue.Str()) : "(none)";
    };
    // The font lookup itself must succeed; only the LOGFONT fields differ from case to case.
    auto Font = [](const CXTPSkinThemeSchema& schema, int nProp) {
        LOGFONTA lf = {};
        EXPECT_EQ(schema.GetFont(XTP_SKINCLASS_SYSMETRICS, 0, 0, nProp, lf), S_OK);
        return lf;
    };
    struct {
        const char* pszName;
        Bytes text;
        // What the text must give: every case looks something up.
        std::function<void(const CXTPSkinThemeSchema&)> check;
    } cases[] = {
        {"binary noise", Bytes("\x00\xD8\x00\xDC\xFF\xFF\r\x00\x0D\x00\x0A\x00[\x00", 14),
         [](const CXTPSkinThemeSchema& schema) { EXPECT_EQ(schema.GetValueCount(), 0); }},
        {"a line of 200000 characters", Utf16("[Globals]\r\nText = " + strLong + "\r\n" + strLong + "\r\n"),
         [&](const CXTPSkinThemeSchema& schema) {
             // The first line keeps its whole 200000-character value. The second line has no '='
             // and adds nothing, so one value in all.
             EXPECT_EQ(String(schema, GLOBALS, TMT_TEXT), strLong);
             EXPECT_EQ(schema.GetValueCount(), 1);
         }},
        {"brackets alone", Utf16("[\r\n]\r\n[]\r\n[[[[\r\n]]]]\r\n[=]\r\n=\r\n;\r\n;;\r\n"),
         [](const CXTPSkinThemeSchema& schema) { EXPECT_EQ(schema.GetValueCount(), 0); }},
        // A NUL ends the line as the parser reads it: "[Glo" names no class.
        {"NUL characters", Utf16(std::string("[Glo\0bals]\r\nBorder\0Size = 3\r\nBorderSize = 4\0 5\r\n", 48)),
         [](const CXTPSkinThemeSchema& schema) {
             // With no class, neither BorderSize line is stored anywhere. The 48 passed to
             // std::string is the literal's full length, NULs included: 12, 17 and 19 bytes for
             // its three lines.
             int n = 0;
             EXPECT_EQ(schema.GetInt(GLOBALS, 0, 0, TMT_BORDERSIZE, n), E_FAIL);
             EXPECT_EQ(schema.GetValueCount(), 0);
         }},
        {"huge numbers",
         Utf16("[Button]\r\nTextColor = 99999999999999999999 -99999999999999999999 0x7FFFFFFFFFFFFFFFFFF\r\n"
               "SizingMargins = 2147483648, -2147483649, 99999999999999999999, -0\r\n"
               "Offset = 0x, 0x\r\nWidth = -99999999999999999999\r\nImageCount = 2147483648\r\n"),
         [](const CXTPSkinThemeSchema& schema) {
             // Stored with their types, whatever the numbers come to.
             int n = 0;
             COLORREF clr = 0;
             EXPECT_EQ(schema.GetInt(BUTTON, 0, 0, TMT_IMAGECOUNT, n), S_OK);
             EXPECT_EQ(schema.GetInt(BUTTON, 0, 0, TMT_WIDTH, n), S_OK);
             EXPECT_EQ(schema.GetColor(BUTTON, 0, 0, TMT_TEXTCOLOR, clr), S_OK);
             EXPECT_EQ(clr & 0xFF000000, 0u) << "a colour has three bytes";
             const CXTPSkinThemeValue* pMargins = schema.FindValue(BUTTON, 0, 0, TMT_SIZINGMARGINS);
             ASSERT_NE(pMargins, nullptr);
             EXPECT_EQ(pMargins->m_rcValue.bottom, 0) << "-0";
             const CXTPSkinThemeValue* pOffset = schema.FindValue(BUTTON, 0, 0, TMT_OFFSET);
             ASSERT_NE(pOffset, nullptr);
             // An "0x" with no digits reads as 0 in both fields.
             EXPECT_EQ(pOffset->m_ptValue.x, 0);
             EXPECT_EQ(pOffset->m_ptValue.y, 0);
             // One value for each of the five lines.
             EXPECT_EQ(schema.GetValueCount(), 5);
         }},
        {"format characters", Utf16("[SysMetrics]\r\nCaptionFont = %s%n%s, %n, %s%s%s\r\nText = %s%n\r\n"),
         [&](const CXTPSkinThemeSchema& schema) {
             // Face names come back in upper case, and "%n" as a size is not a number, so the
             // height stays 0. The % sequences are kept as plain text, also upper-cased in the
             // Text value.
             LOGFONTA lf = Font(schema, TMT_CAPTIONFONT);
             EXPECT_STREQ(lf.lfFaceName, "%S%N%S");
             EXPECT_EQ(lf.lfHeight, 0) << "no size can be read";
             EXPECT_EQ(lf.lfWeight, FW_NORMAL);
             EXPECT_EQ(String(schema, SYSMETRICS, TMT_TEXT), "%S%N");
         }},
        {"long font parts",
         Utf16("[SysMetrics]\r\nCaptionFont = " + std::string(500, 'F') + ", " + std::string(300, '9') + ", " +
               std::string(500, 'B') + "\r\nMenuFont = ,,,,\r\nStatusFont = Tahoma,\r\n"),
         [&](const CXTPSkinThemeSchema& schema) {
             LOGFONTA lf = Font(schema, TMT_CAPTIONFONT);
             // lfFaceName holds 32 chars with its terminator, so at most 31 'F's survive.
             EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'F')) << "cut to the face name's field";
             EXPECT_EQ(lf.lfWeight, FW_NORMAL);
             // ",,,," gives an empty face with no size; "Tahoma," gives a face with no size.
             lf = Font(schema, TMT_MENUFONT);
             EXPECT_STREQ(lf.lfFaceName, "");
             EXPECT_EQ(lf.lfHeight, 0);
             lf = Font(schema, TMT_STATUSFONT);
             EXPECT_STREQ(lf.lfFaceName, "TAHOMA");
             EXPECT_EQ(lf.lfHeight, 0);
         }},
        // The lone surrogate becomes the code page's default character, so
        // the header names no class.
        {"surrogates and high characters", Bytes("[\x00G\x00\x00\xD8L\x00]\x00\r\x00\x00\xDC=\x00\x20\xAC\r\x00", 20),
         [](const CXTPSkinThemeSchema& schema) { EXPECT_EQ(schema.GetValueCount(), 0); }},
        {"odd length", Utf16("[Globals]\r\nBorderSize = 1\r\n") + "\x41",
         [](const CXTPSkinThemeSchema& schema) {
             // A trailing byte that cannot form a UTF-16 unit must not cost the complete line
             // before it.
             int n = 0;
             EXPECT_EQ(schema.GetInt(GLOBALS, 0, 0, TMT_BORDERSIZE, n), S_OK);
             EXPECT_EQ(n, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTextThemeFile file;
        file.SetTextBytes(c.text);
        CXTPSkinThemeSchema schema(nullptr);
        EXPECT_EQ(schema.ParseIni(&file), 0);
        c.check(schema);
    }
}

// Packages are written holding only a prefix of the real INI resource, and each is opened the way
// a theme is opened. Lengths 1 to 3 cut inside the first UTF-16 characters, and the last keeps the
// whole text. Each value count is compared with the one for the length listed before it.
TEST(ThemeRobustness, TruncatedIniResources)
{
    std::string strOwn = OwnPackagePath();
    ASSERT_FALSE(strOwn.empty()) << "vista.cjstyles is not built beside the program";
    HMODULE hModule = LoadLibraryExA(strOwn.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hModule, nullptr);
    Bytes text = ReadModuleResource(hModule, "TEXTFILE", "DAYLIGHT_INI");
    FreeLibrary(hModule);
    // A text over 1000 bytes makes the lengths 1, 2, 3 and 777 real prefixes.
    ASSERT_GT(text.size(), 1000u);

    CTempFolder folder;
    int nPrevious = -1;
    for (size_t nLength : {size_t(1), size_t(2), size_t(3), size_t(777), size_t(2001), text.size() / 2 + 1,
                           text.size() - 3, text.size()}) {
        SCOPED_TRACE(nLength);
        std::string strPath = folder.File("cut" + std::to_string(nLength) + ".cjstyles");
        CPackageWriter writer(strPath);
        writer.Add("TEXTFILE", "CUT_INI", text.substr(0, nLength));
        ASSERT_TRUE(writer.Write());
        CXTPSkinThemeFile file;
        ASSERT_TRUE(file.Open(strPath.c_str(), "cut.ini"));
        // CreateSchema returns a schema the caller owns; here unique_ptr holds it.
        std::unique_ptr<CXTPSkinThemeSchema> pSchema(file.CreateSchema());
        EXPECT_EQ(pSchema->ParseIni(&file), 0);
        EXPECT_GE(pSchema->GetValueCount(), nPrevious) << "a longer text never gives fewer values";
        nPrevious = pSchema->GetValueCount();
        // An unknown image name must give null rather than disturb the open file.
        EXPECT_EQ(file.LoadImage("NOSUCHIMAGE.PNG"), nullptr);
    }
}

TEST(ThemeRobustness, CorruptPng)
{
    // A 3 x 2 RGBA image: each row is 3 x 4 = 12 bytes.
    Bytes good = MakePng(3, 2, 8, 6, {Bytes(12, '\x40'), Bytes(12, '\x80')});
    ASSERT_TRUE(DecodePng(good));
    // Every prefix shorter than the whole file, down to empty, must be refused.
    for (size_t nLength = 0; nLength < good.size(); nLength++)
        EXPECT_FALSE(DecodePng(good.substr(0, nLength))) << "cut to " << nLength << " bytes";

    // Only the header fields vary; every image gets one 16-byte row of data whatever its size.
    auto withHeader = [](uint32_t nWidth, uint32_t nHeight, int nDepth, int nType) {
        return MakePng(nWidth, nHeight, nDepth, nType, {Bytes(16, '\x11')});
    };
    Bytes badHeaderCrc = good;
    // 8 signature bytes, 8 bytes of IHDR length and type, then its 13 data bytes: the offset is
    // the first byte of the IHDR CRC.
    badHeaderCrc[8 + 8 + 13] ^= 1;
    Bytes badDataCrc = good;
    // The last 12 bytes are IEND (length, type and CRC, with no data), so this flips the final CRC
    // byte of the chunk before it.
    badDataCrc[good.size() - 12 - 1] ^= 1;
    Bytes badText = MakePng(3, 2, 8, 6, {Bytes(12, '\x40'), Bytes(12, '\x80')}, {{"tEXt", Bytes("Key\0value", 9)}});
    // The chunk type is found by name; after its 4 bytes and the 9 data bytes of "Key\0value"
    // comes its CRC.
    size_t nText = badText.find("tEXt");
    badText[nText + 4 + 9] ^= 1;  // the CRC of an ancillary chunk only
    Bytes badZlib = good;
    size_t nData = good.find("IDAT") + 4;
    // The first two IDAT data bytes are the zlib header. They are zeroed and every CRC is
    // recomputed, so only the compressed stream is broken.
    badZlib[nData] = '\x00';
    badZlib[nData + 1] = '\x00';
    FixPngCrcs(badZlib);
    Bytes hugeChunk = good;
    // The four bytes before "IDAT" are its big-endian length; 0x7FFFFFFF points far past the end
    // of the file.
    hugeChunk.replace(good.find("IDAT") - 4, 4, Bytes("\x7F\xFF\xFF\xFF", 4));

    // Worked sizes: 16384 x 16384 pixels at 4 bytes is 1 GiB, which must be refused. 4 x 100 RGB
    // needs 100 rows, but only one 16-byte row is given.
    struct {
        const char* pszName;
        Bytes png;
        bool bDecodes;
    } cases[] = {
        {"bad header CRC", badHeaderCrc, false},
        {"bad data CRC", badDataCrc, false},
        {"bad CRC of a text chunk", badText, true},
        {"broken compressed data", badZlib, false},
        {"chunk length beyond the data", hugeChunk, false},
        {"more rows than data", withHeader(4, 100, 8, 2), false},
        {"huge dimensions", withHeader(1000000, 1000000, 8, 6), false},
        {"too many pixels for memory", withHeader(16384, 16384, 8, 6), false},
        {"zero width", withHeader(0, 1, 8, 2), false},
        {"invalid colour type", withHeader(1, 1, 8, 7), false},
        {"invalid bit depth", withHeader(1, 1, 3, 2), false},
        {"palette image without palette", withHeader(1, 1, 8, 3), false},
        {"signature only", good.substr(0, 8), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePng(c.png), c.bDecodes) << c.pszName;

    CTempFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("cut.png"), good.substr(0, good.size() / 2)));
    BOOL bAlpha = FALSE;
    // A PNG file cut in half must also be refused through the file loader.
    EXPECT_EQ(LoadBitmapFile(folder.File("cut.png").c_str(), &bAlpha), nullptr);
}

// Each case changes one header field of a 4 x 3 32-bit packed DIB, or of an 8-bit one with a full
// palette. Each is decoded as a packed DIB and, where bAsFile is set, also as a BMP file.
TEST(ThemeRobustness, CorruptBmp)
{
    std::vector<uint32_t> pixels(12, 0x80402010);
    Bytes dib = MakePackedDib(4, 3, 32, pixels);
    Bytes dib8 = MakePackedDib(4, 3, 8, std::vector<uint32_t>(12, 7), std::vector<uint32_t>(256, 0x123456));
    // Copies the data, then writes nSize bytes of nValue little-endian at nOffset; with(dib, BITS,
    // 7, 2) sets biBitCount to 7.
    auto with = [](Bytes data, size_t nOffset, uint32_t nValue, size_t nSize = 4) {
        memcpy(&data[nOffset], &nValue, nSize);
        return data;
    };
    // Offsets of biWidth, biHeight, biBitCount, biCompression and biClrUsed in BITMAPINFOHEADER.
    const size_t WIDTH = 4, HEIGHT = 8, BITS = 14, COMPRESSION = 16, CLRUSED = 32;
    // Worked sizes: 0x10000 by 0x10000 is 2^32 pixels, which wraps a 32-bit count to 0. Height 4
    // asks for one row more than the three stored. 40 + 48 bytes hold the header and 48 pixel
    // bytes but not the 12 mask bytes as well. 257 colours is one past the 256 stored.
    struct {
        const char* pszName;
        Bytes dib;
        bool bLoads;
        bool bAsFile;  // the same expectation for a BMP file of these bytes
    } cases[] = {
        {"good", dib, true, true},
        {"top-down rows", with(dib, HEIGHT, static_cast<uint32_t>(-3)), true, true},
        {"huge width", with(dib, WIDTH, 0x7FFFFFFF), false, true},
        {"huge height", with(dib, HEIGHT, 0x7FFFFFFF), false, true},
        {"most negative height", with(dib, HEIGHT, 0x80000000), false, true},
        {"negative width", with(dib, WIDTH, static_cast<uint32_t>(-4)), false, true},
        {"width and height that overflow together", with(with(dib, WIDTH, 0x10000), HEIGHT, 0x10000), false, true},
        {"no pixels", with(dib, HEIGHT, 0), false, true},
        {"bit count 0", with(dib, BITS, 0, 2), false, true},
        {"bit count 7", with(dib, BITS, 7, 2), false, true},
        {"bit count 64", with(dib, BITS, 64, 2), false, true},
        {"more rows than data", with(dib, HEIGHT, 4), false, true},
        {"huge header size", with(dib, 0, 0xFFFFFFFF), false, true},
        {"small header size", with(dib, 0, 12), false, true},
        {"JPEG compression", with(dib, COMPRESSION, BI_JPEG), false, true},
        {"run-length compression", with(dib8, COMPRESSION, BI_RLE8), false, false},
        {"huge colour count", with(dib8, CLRUSED, 0xFFFFFFFF), false, false},
        {"colour count past the data", with(dib8, CLRUSED, 256 + 1), false, false},
        {"masks without room", with(dib, COMPRESSION, BI_BITFIELDS).substr(0, 40 + 48), false, false},
        {"header cut", dib.substr(0, 39), false, false},
        {"empty", Bytes(), false, false},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(DecodeDib(c.dib), c.bLoads);
        if (c.bAsFile) {
            std::string strPath = folder.File("x.bmp");
            // The 14-byte file header is taken from the good image and the case's bytes follow it,
            // so the two loads differ only in the packed DIB.
            ASSERT_TRUE(WriteBytes(strPath, MakeBmpFile(dib).substr(0, 14) + c.dib));
            BOOL bAlpha = FALSE;
            HBITMAP hBitmap = LoadBitmapFile(strPath.c_str(), &bAlpha);
            EXPECT_EQ(hBitmap != nullptr, c.bLoads) << "as a file";
            if (hBitmap)
                DeleteObject(hBitmap);
        }
    }
    Bytes file = MakeBmpFile(dib);
    // 0 is empty, 2 stops inside the file header, 14 is the file header alone, 53 is one byte
    // short of both headers, and the last length drops one pixel byte. A null alpha pointer is
    // allowed.
    for (size_t nLength : {size_t(0), size_t(2), size_t(14), size_t(53), file.size() - 1}) {
        std::string strPath = folder.File("cut.bmp");
        ASSERT_TRUE(WriteBytes(strPath, file.substr(0, nLength)));
        EXPECT_EQ(LoadBitmapFile(strPath.c_str(), nullptr), nullptr) << "cut to " << nLength;
    }
    Bytes offsetPast = file;
    uint32_t nOffset = static_cast<uint32_t>(file.size());
    // bfOffBits at offset 10 is set to the file size, so the pixels would start exactly at the end
    // of the file.
    memcpy(&offsetPast[10], &nOffset, 4);
    ASSERT_TRUE(WriteBytes(folder.File("offset.bmp"), offsetPast));
    EXPECT_EQ(LoadBitmapFile(folder.File("offset.bmp").c_str(), nullptr), nullptr);
}

TEST(ThemeRobustness, FailuresLeakNothing)
{
    // A 64 x 64 RGBA image: 256 bytes per row.
    Bytes png = MakePng(64, 64, 8, 6, std::vector<Bytes>(64, Bytes(256, '\x33')));
    // Dropping 20 bytes removes the 12-byte IEND chunk and the end of the data chunk.
    Bytes cutPng = png.substr(0, png.size() - 20);
    Bytes dib = MakePackedDib(4, 3, 32, std::vector<uint32_t>(12, 0x80402010));
    Bytes cutDib = dib.substr(0, dib.size() - 1);
    // Each round mixes failed and successful decodes of both kinds, 50 times over.
    auto round = [&]() {
        for (int i = 0; i < 50; i++) {
            EXPECT_FALSE(DecodePng(cutPng));
            EXPECT_TRUE(DecodePng(png));
            EXPECT_FALSE(DecodeDib(cutDib));
            EXPECT_TRUE(DecodeDib(dib));
        }
    };
    round();  // warm-up: first allocations of the heap and GDI
    // Counted first: reading the GDI handle table brings its pages into the
    // process, which the memory figure would otherwise take for a leak.
    long nGdiBefore = CountGdiObjects();
    ASSERT_GE(nGdiBefore, 0) << "GDI objects cannot be counted here";
    size_t nBytesBefore = GetPrivateBytes();
    for (int i = 0; i < 20; i++)
        round();
    size_t nBytesAfter = GetPrivateBytes();
    // A lost read structure or pixel buffer per failure would be well over
    // a megabyte in 1000 failures.
    EXPECT_LT(nBytesAfter > nBytesBefore ? nBytesAfter - nBytesBefore : 0u, 1024u * 1024u);
    // Every handle made in a round, by good or failed decodes, must be gone again.
    EXPECT_EQ(CountGdiObjects(), nGdiBefore);
}

TEST(ThemeRobustness, FuzzRealPackages)
{
    const RealData& data = GetRealData();
    // Both packages, or the fuzz loop would mutate less than it says.
    ASSERT_FALSE(OwnPackagePath().empty()) << "vista.cjstyles is not built beside the program";
    ASSERT_FALSE(LightPackagePath().empty()) << "Wine's light.msstyles is not at TAVMIO_LIGHT_MSSTYLES";
    ASSERT_FALSE(data.texts.empty() || data.pngs.empty() || data.dibs.empty()) << "no theme data to take";

    // Counted first: reading the GDI handle table brings its pages into the
    // process, which the memory figure would otherwise take for a leak.
    long nGdiBefore = CountGdiObjects();
    ASSERT_GE(nGdiBefore, 0) << "GDI objects cannot be counted here";
    size_t nBytesBefore = GetPrivateBytes();
    int nTexts = 0, nPngs = 0, nPngsDecoded = 0, nDibs = 0, nDibsDecoded = 0;
    // A fixed seed applies the same changes on every run, so a failure can be run again exactly.
    CRandom rnd(20261211);
    // INI text: slices of the real texts, each changed a few times.
    for (int i = 0; i < 1200; i++) {
        const Bytes& text = data.texts[rnd.Below(data.texts.size())];
        // Clearing the low bit keeps the start on an even offset, so the UTF-16 slice begins on a
        // character boundary. substr then clamps the 512 to 6511 bytes at the end of the text.
        size_t nStart = rnd.Below(text.size()) & ~size_t(1);
        Bytes slice = text.substr(nStart, 512 + rnd.Below(6000));
        int nChanges = 1 + static_cast<int>(rnd.Below(6));
        for (int k = 0; k < nChanges; k++)
            Mutate(slice, rnd);
        ParseText(slice);
        nTexts++;
    }
    // PNG images, half of them with their chunk checksums repaired so the
    // damage reaches the decoder proper.
    for (int i = 0; i < 1200; i++) {
        Bytes png = data.pngs[rnd.Below(data.pngs.size())];
        int nChanges = 1 + static_cast<int>(rnd.Below(4));
        for (int k = 0; k < nChanges; k++)
            Mutate(png, rnd);
        if (rnd.Below(2))
            FixPngCrcs(png);
        nPngsDecoded += DecodePng(png) ? 1 : 0;
        nPngs++;
    }
    // Bitmap resources, with the header hit more often than the pixels.
    for (int i = 0; i < 1200; i++) {
        Bytes dib = data.dibs[rnd.Below(data.dibs.size())];
        // Only DIBs of at least 60 bytes get direct header writes: the start is below 56, so a
        // 4-byte write ends by byte 59. The value is random two times in three, otherwise a small
        // number below 300.
        if (rnd.Below(2) && dib.size() >= 60) {
            uint32_t v = rnd.Below(3) ? rnd.Next() : static_cast<uint32_t>(rnd.Below(300));
            memcpy(&dib[rnd.Below(56)], &v, rnd.Below(2) ? 4 : 2);
        } else {
            Mutate(dib, rnd);
        }
        nDibsDecoded += DecodeDib(dib) ? 1 : 0;
        nDibs++;
    }
    printf("fuzz: %d INI texts, %d PNG images (%d decoded), %d bitmaps (%d decoded)\n", nTexts, nPngs,
           nPngsDecoded, nDibs, nDibsDecoded);
    // Some mutated data must still decode and some must fail; both bounds hold for PNGs and DIBs
    // alike.
    EXPECT_GT(nPngsDecoded, 0) << "some changes leave an image readable";
    EXPECT_GT(nDibsDecoded, 0);
    EXPECT_LT(nPngsDecoded, nPngs);
    EXPECT_LT(nDibsDecoded, nDibs);
    // Every handle made in the loops must be released, and private memory may grow by less than 8
    // MiB.
    EXPECT_EQ(CountGdiObjects(), nGdiBefore);
    size_t nBytesAfter = GetPrivateBytes();
    EXPECT_LT(nBytesAfter > nBytesBefore ? nBytesAfter - nBytesBefore : 0u, 8u * 1024u * 1024u);
}

}  // namespace
