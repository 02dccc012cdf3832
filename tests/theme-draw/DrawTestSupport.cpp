/*
 * Helpers for drawing tests of the skin engine. CThemeFolder writes bitmaps and a TEST.INI into
 * its folder and loads them as the engine singleton's current theme, which its destructor resets.
 * Tests then draw into a CCanvas, a DIB filled with a background colour. They check it with At,
 * ChangedBounds, ExpectPixels, or DescribeDifferences on CImage copies. Each read of the canvas
 * bits calls GdiFlush first, so batched GDI drawing has reached them.
 */
#include "DrawTestSupport.h"

#include "XTPSkinEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace drawtest {

// Half-open rectangle: column nRight and row nBottom are not filled, and nothing is clipped to the
// image.
void CImage::Fill(int nLeft, int nTop, int nRight, int nBottom, uint32_t clr)
{
    for (int y = nTop; y < nBottom; y++)
        for (int x = nLeft; x < nRight; x++)
            At(x, y) = clr;
}

std::string IniColor(uint32_t clrRgb)
{
    char sz[32];
    // 0x00RRGGBB becomes decimal red, green and blue: 0x102030 gives "16 32 48".
    snprintf(sz, sizeof(sz), "%u %u %u", (clrRgb >> 16) & 255, (clrRgb >> 8) & 255, clrRgb & 255);
    return sz;
}

CThemeFolder::~CThemeFolder()
{
    // Loading an empty theme makes the engine drop the test theme; this body runs before m_folder
    // is destroyed.
    CXTPSkinEngine::GetInstance()->LoadTheme("", nullptr);
}

void CThemeFolder::AddBmp(const std::string& strName, const CImage& image, int nBitCount)
{
    // The image is packed at nBitCount bits per pixel and wrapped in a bitmap file header.
    themetest::WriteBytes(m_folder.File(strName),
                          themetest::MakeBmpFile(themetest::MakePackedDib(image.nWidth, image.nHeight, nBitCount,
                                                                          image.data)));
}

bool CThemeFolder::Load(const std::vector<std::string>& iniLines)
{
    std::string strText;
    for (const std::string& strLine : iniLines)
        strText += strLine + "\r\n";
    themetest::WriteBytes(m_folder.File("TEST.INI"), strText);
    return CXTPSkinEngine::GetInstance()->LoadTheme(m_folder.Path().c_str(), "TEST.INI") != FALSE;
}

bool CThemeFolder::Load(const std::string& strIni)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    // The <= keeps a last empty piece: "a\nb" gives a and b, "a\n" gives a and an empty line, and
    // an empty string gives one empty line; a \r before each \n stays in its line.
    while (nStart <= strIni.size()) {
        size_t nEnd = strIni.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strIni.size();
        lines.push_back(strIni.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return Load(lines);
}

CXTPSkinThemeClass* CThemeFolder::Class(const char* pszClassName) const
{
    return CXTPSkinEngine::GetInstance()->GetThemeClass(pszClassName);
}

CCanvas::CCanvas(int nWidth, int nHeight, uint32_t clrBackground)
    : m_dib(nWidth, nHeight), m_nWidth(nWidth), m_nHeight(nHeight), m_clrBackground(clrBackground),
      m_hDC(m_dib.GetDC()), m_pBits(m_dib.Bits())
{
    // Starts filled with the background, alpha byte included, which ChangedBounds compares
    // against.
    Clear();
}

void CCanvas::Clear()
{
    GdiFlush();
    for (int i = 0; i < m_nWidth * m_nHeight; i++)
        m_pBits[i] = m_clrBackground;
}

uint32_t CCanvas::At(int x, int y) const
{
    GdiFlush();
    // The alpha byte is masked off, so colours compare as 0x00RRGGBB.
    return m_pBits[static_cast<size_t>(y) * m_nWidth + x] & 0xFFFFFF;
}

uint32_t CCanvas::Alpha(int x, int y) const
{
    GdiFlush();
    return m_pBits[static_cast<size_t>(y) * m_nWidth + x] >> 24;
}

void CCanvas::SetMirrored(bool bMirrored)
{
    // LAYOUT_RTL mirrors the DC so its x coordinates run from the right edge.
    SetLayout(m_hDC, bMirrored ? LAYOUT_RTL : 0);
}

RECT CCanvas::ChangedBounds() const
{
    // Starts as an inverted rectangle that each changed pixel widens; if only (3,4) changed, it
    // ends as {3,4,4,5}; if none changed, left stays at or past right and the empty rectangle is
    // returned.
    RECT rc = {m_nWidth, m_nHeight, 0, 0};
    for (int y = 0; y < m_nHeight; y++) {
        for (int x = 0; x < m_nWidth; x++) {
            // Only red, green and blue count; a change in alpha alone is not seen.
            if (At(x, y) != (m_clrBackground & 0xFFFFFF)) {
                rc.left = std::min<LONG>(rc.left, x);
                rc.top = std::min<LONG>(rc.top, y);
                rc.right = std::max<LONG>(rc.right, x + 1);
                rc.bottom = std::max<LONG>(rc.bottom, y + 1);
            }
        }
    }
    if (rc.left >= rc.right)
        rc = RECT{0, 0, 0, 0};
    return rc;
}

CImage CCanvas::Pixels() const
{
    GdiFlush();
    CImage image(m_nWidth, m_nHeight);
    for (size_t i = 0; i < image.data.size(); i++)
        image.data[i] = m_pBits[i];
    return image;
}

void ExpectPixels(const CCanvas& canvas, const std::function<uint32_t(int, int)>& expected)
{
    int nWrong = 0;
    for (int y = 0; y < canvas.Height(); y++) {
        for (int x = 0; x < canvas.Width(); x++) {
            uint32_t clrWant = expected(x, y) & 0xFFFFFF;
            // Every mismatch is counted, but only the first three are reported one by one;
            // EXPECT_EQ then fails once with the total.
            if (canvas.At(x, y) != clrWant && nWrong++ < 3)
                ADD_FAILURE() << "pixel (" << x << "," << y << "): " << std::hex << canvas.At(x, y) << " instead of "
                              << clrWant;
        }
    }
    EXPECT_EQ(nWrong, 0);
}

std::string DescribeDifferences(const CImage& a, const CImage& b, int nTolerance, int* pnCount, bool bAlpha)
{
    if (a.nWidth != b.nWidth || a.nHeight != b.nHeight) {
        // Pictures of different sizes differ everywhere.
        if (pnCount)
            *pnCount = std::max(a.nWidth * a.nHeight, b.nWidth * b.nHeight);
        return "sizes differ: " + std::to_string(a.nWidth) + "x" + std::to_string(a.nHeight) + " vs " +
               std::to_string(b.nWidth) + "x" + std::to_string(b.nHeight);
    }
    int nCount = 0;
    std::string strFirst;
    for (int y = 0; y < a.nHeight; y++) {
        for (int x = 0; x < a.nWidth; x++) {
            uint32_t pa = a.At(x, y), pb = b.At(x, y);
            bool bDiffers = false;
            // Blue, green, red and alpha.
            for (int nShift = 0; nShift < (bAlpha ? 32 : 24); nShift += 8) {
                // With tolerance 2, 0x102030 against 0x102033 differs by 3 in blue and counts; the
                // alpha byte is compared only when bAlpha is set.
                if (abs(static_cast<int>((pa >> nShift) & 255) - static_cast<int>((pb >> nShift) & 255)) > nTolerance)
                    bDiffers = true;
            }
            if (bDiffers) {
                if (nCount++ == 0) {
                    char sz[96];
                    snprintf(sz, sizeof(sz), " first at (%d,%d): %08X vs %08X", x, y, pa, pb);
                    strFirst = sz;
                }
            }
        }
    }
    if (pnCount)
        *pnCount = nCount;
    // Empty when every pixel matched within tolerance; otherwise the count followed by the first
    // differing position and both raw values.
    return nCount ? std::to_string(nCount) + " pixels differ;" + strFirst : std::string();
}

}  // namespace drawtest
