/*
 * Turns theme images from files, resources and packed DIBs into GDI bitmaps, and makes 32-bit
 * copies of bitmaps. PNG data, recognised by its signature, goes to CXTPSkinPngBitmap. BMP data is
 * first checked against the size of its file or buffer, so that no pixel read goes past the end.
 * Only then is it handed to LoadImageA, CreateDIBitmap or a DIB section copy. The 32-bit helpers
 * read a bitmap through GetBitmapBits32 into malloc'ed buffers. They then write the mirrored or
 * premultiplied pixels into a new DIB section and free those buffers.
 */
#include "XTPSkinBitmap.h"

#include "XTPSkinPngBitmap.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Only these first four bytes are compared, both for files and for resources.
const BYTE g_pngSignature[4] = {0x89, 'P', 'N', 'G'};

// A header block: BITMAPINFOHEADER and room for three colour masks.
const size_t XTP_BITSINFO_SIZE = sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD);

// Reads exactly cb bytes from the file, or fails.
bool ReadExactly(HANDLE hFile, void* pBuffer, DWORD cb)
{
    DWORD nRead = 0;
    return ReadFile(hFile, pBuffer, cb, &nRead, nullptr) && nRead == cb;
}

// Opens a file for reading without sharing it.
HANDLE OpenForReading(const char* pszFileName)
{
    if (!pszFileName)
        return INVALID_HANDLE_VALUE;
    return CreateFileA(pszFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Bytes per row of a DIB, 0 when the arithmetic would not fit.
unsigned long long GetRowSize(unsigned nBitCount, long nWidth)
{
    // Rows are padded to whole 32-bit words; for example 24 bits by 3 pixels gives (72 + 31) / 32
    // = 3 words, 12 bytes.
    return ((static_cast<unsigned long long>(nBitCount) * static_cast<unsigned long long>(nWidth) + 31) / 32) * 4;
}

// The checks both bitmap loaders make of a BITMAPINFOHEADER: a size the
// pixel arithmetic can handle, a bit count and compression the loaders
// read. nImageSize receives the size of the pixel rows.
bool IsUsableHeader(const BITMAPINFOHEADER& header, unsigned long long& nImageSize)
{
    // A negative height marks a top-down image; LONG_MIN is refused because its magnitude does not
    // fit in a LONG.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == LONG_MIN)
        return false;
    unsigned long long nHeight = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    // The pixel budget is checked before any size is computed: 2048 by 2048 is exactly 4,194,304
    // pixels and passes, 2049 by 2048 is refused.
    if (static_cast<unsigned long long>(header.biWidth) * nHeight > XTP_MAX_IMAGE_PIXELS)
        return false;
    switch (header.biBitCount) {
    case 1: case 4: case 8: case 24:
        if (header.biCompression != BI_RGB)
            return false;
        break;
    case 16: case 32:
        if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)
            return false;
        break;
    default:
        return false;
    }
    // Held in 64 bits, so a row size times the height cannot wrap before the callers compare it
    // with the data size.
    nImageSize = GetRowSize(header.biBitCount, header.biWidth) * nHeight;
    return true;
}

// Size of the header with the three colour masks of a BI_BITFIELDS image:
// they are the 12 bytes after the first 40 (after a plain BITMAPINFOHEADER,
// or the next fields of a larger header), so a header shorter than 52 bytes
// is followed by them.
unsigned long long GetHeaderSize(const BITMAPINFOHEADER& header)
{
    unsigned long long nSize = header.biSize;
    // A 40-byte header with BI_BITFIELDS counts as 52 bytes; a larger header, such as a 124-byte
    // one, stays as it is because it already holds the masks.
    if (header.biCompression == BI_BITFIELDS && nSize < XTP_BITSINFO_SIZE)
        nSize = XTP_BITSINFO_SIZE;
    return nSize;
}

// Offset of the pixels in a packed DIB: after the header with its masks and
// the colour table.
unsigned long long GetPixelOffset(const BITMAPINFOHEADER& header, unsigned long long nColors)
{
    return GetHeaderSize(header) + nColors * sizeof(RGBQUAD);
}

// Whether a BMP file holds what its headers promise, so that the system's
// loader never reads past the end of it.
bool IsConsistentBitmapFile(const char* pszFileName)
{
    HANDLE hFile = OpenForReading(pszFileName);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER header;
    LARGE_INTEGER nFileSize;
    // Reads the 14-byte file header and the first 40 bytes of the info header; any short read
    // fails the check.
    bool bResult = GetFileSizeEx(hFile, &nFileSize) && ReadExactly(hFile, &fileHeader, sizeof(fileHeader)) &&
                   ReadExactly(hFile, &header, sizeof(header));
    CloseHandle(hFile);
    if (!bResult || fileHeader.bfType != 0x4D42 || header.biSize < sizeof(BITMAPINFOHEADER) ||
        header.biSize > nFileSize.QuadPart)
        return false;

    unsigned long long nImageSize = 0;
    if (!IsUsableHeader(header, nImageSize))
        return false;
    // A biClrUsed of 0 means the full table for up to 8 bits (256 entries at 8 bits); at 16 or 32
    // bits it means no table.
    unsigned long long nColors = header.biClrUsed;
    if (nColors == 0 && header.biBitCount <= 8)
        nColors = 1ULL << header.biBitCount;
    if (nColors > 256)
        return false;
    // For example an 8-bit image with a plain header needs 14 + 40 + 256 * 4 = 1078 bytes before
    // its pixels.
    unsigned long long nHeaders = sizeof(BITMAPFILEHEADER) + GetPixelOffset(header, nColors);
    unsigned long long nSize = static_cast<unsigned long long>(nFileSize.QuadPart);
    // The pixel offset may not point into the headers, and the rows from that offset must end
    // inside the file.
    return nHeaders <= nSize && fileHeader.bfOffBits >= sizeof(BITMAPFILEHEADER) + GetHeaderSize(header) &&
           fileHeader.bfOffBits + nImageSize <= nSize;
}

}  // namespace

BOOL IsPngFile(const char* pszFileName)
{
    HANDLE hFile = OpenForReading(pszFileName);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BYTE signature[4];
    bool bRead = ReadExactly(hFile, signature, sizeof(signature));
    CloseHandle(hFile);
    return bRead && memcmp(signature, g_pngSignature, sizeof(signature)) == 0;
}

BOOL IsAlphaBitmapFile(const char* pszFileName)
{
    HANDLE hFile = OpenForReading(pszFileName);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER header;
    bool bRead = ReadExactly(hFile, &fileHeader, sizeof(fileHeader)) && ReadExactly(hFile, &header, sizeof(header));
    CloseHandle(hFile);
    return bRead && header.biBitCount == 32;
}

HBITMAP LoadBitmapFile(const char* pszFileName, BOOL* pbAlpha)
{
    BOOL bAlpha = FALSE;
    if (pbAlpha)
        *pbAlpha = FALSE;

    // The file content decides: a BMP named .png, or the reverse, takes the path of its real
    // format.
    if (IsPngFile(pszFileName)) {
        CXTPSkinPngBitmap bitmap;
        if (!bitmap.LoadFromFile(pszFileName))
            return nullptr;
        if (pbAlpha)
            *pbAlpha = bitmap.m_bAlpha;
        // The handle is taken out of the local bitmap before that object goes out of scope, so the
        // caller owns it.
        return static_cast<HBITMAP>(bitmap.Detach());
    }

    bAlpha = IsAlphaBitmapFile(pszFileName);
    if (pbAlpha)
        *pbAlpha = bAlpha;
    // Each of these checks opens the file anew; LoadImageA is reached only when the headers match
    // the file size.
    if (!IsConsistentBitmapFile(pszFileName))
        return nullptr;
    // For 32-bit files a DIB section is asked for, since LoadImageA otherwise makes a
    // device-compatible bitmap, which does not keep the alpha channel.
    UINT nFlags = LR_LOADFROMFILE | LR_DEFAULTSIZE | (bAlpha ? LR_CREATEDIBSECTION : 0);
    return static_cast<HBITMAP>(LoadImageA(nullptr, pszFileName, IMAGE_BITMAP, 0, 0, nFlags));
}

BOOL IsPngResource(HMODULE hModule, const char* pszResourceName)
{
    if (!hModule || !pszResourceName)
        return FALSE;
    HRSRC hResource = FindResourceA(hModule, pszResourceName, "PNG");
    if (!hResource)
        return FALSE;
    HGLOBAL hData = LoadResource(hModule, hResource);
    const BYTE* pData = hData ? static_cast<const BYTE*>(LockResource(hData)) : nullptr;
    // The size check comes before memcmp, so a resource shorter than four bytes is never read past
    // its end.
    return pData && SizeofResource(hModule, hResource) >= sizeof(g_pngSignature) &&
           memcmp(pData, g_pngSignature, sizeof(g_pngSignature)) == 0;
}

HBITMAP LoadBitmapResource(HMODULE hModule, const char* pszResourceName, BOOL* pbAlpha)
{
    if (pbAlpha)
        *pbAlpha = FALSE;
    if (!hModule || !pszResourceName)
        return nullptr;

    if (IsPngResource(hModule, pszResourceName)) {
        CXTPSkinPngBitmap bitmap;
        // The resource is looked up again because IsPngResource returns only a yes or no.
        if (!bitmap.LoadFromResource(hModule, FindResourceA(hModule, pszResourceName, "PNG")))
            return nullptr;
        if (pbAlpha)
            *pbAlpha = bitmap.m_bAlpha;
        return static_cast<HBITMAP>(bitmap.Detach());
    }

    HRSRC hResource = FindResourceA(hModule, pszResourceName, RT_BITMAP);
    if (!hResource)
        return nullptr;
    HGLOBAL hData = LoadResource(hModule, hResource);
    const void* pData = hData ? LockResource(hData) : nullptr;
    if (!pData)
        return nullptr;
    // RT_BITMAP resources hold a packed DIB with no file header, so they share the buffer checks
    // with other packed DIBs.
    return CreateBitmapFromPackedDib(pData, SizeofResource(hModule, hResource), pbAlpha);
}

HBITMAP CreateBitmapFromPackedDib(const void* pData, DWORD cbSize, BOOL* pbAlpha)
{
    if (pbAlpha)
        *pbAlpha = FALSE;
    if (!pData || cbSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const BYTE* pBytes = static_cast<const BYTE*>(pData);
    BITMAPINFOHEADER header;
    memcpy(&header, pBytes, sizeof(header));
    // The header, with the masks that may follow it, lies inside the data.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || GetHeaderSize(header) > cbSize)
        return nullptr;

    unsigned long long nImageSize = 0;
    // A first, rough bound; the exact one, with the colour table, follows on each path below.
    if (!IsUsableHeader(header, nImageSize) || nImageSize + sizeof(BITMAPINFOHEADER) > cbSize)
        return nullptr;

    // This branch takes 1, 4, 8 and 16 bits; a 16-bit image with biClrUsed 0 gets no palette.
    if (header.biBitCount < 24) {
        unsigned long long nColors = header.biClrUsed;
        if (nColors == 0 && header.biBitCount <= 8)
            nColors = 1ULL << header.biBitCount;
        if (nColors > 256)
            return nullptr;
        unsigned long long nOffset = GetPixelOffset(header, nColors);
        if (nOffset + nImageSize > cbSize)
            return nullptr;

        HPALETTE hPalette = nullptr;
        if (nColors > 0) {
            // Always room for 256 entries, the most that nColors can reach after the check above.
            std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
            LOGPALETTE* pPalette = reinterpret_cast<LOGPALETTE*>(buffer.data());
            pPalette->palVersion = 0x300;
            pPalette->palNumEntries = static_cast<WORD>(nColors);
            // The colour table starts right after the header and any masks, which GetPixelOffset
            // gives with a count of 0.
            const RGBQUAD* pColors = reinterpret_cast<const RGBQUAD*>(pBytes + GetPixelOffset(header, 0));
            for (unsigned i = 0; i < nColors; i++) {
                pPalette->palPalEntry[i].peRed = pColors[i].rgbRed;
                pPalette->palPalEntry[i].peGreen = pColors[i].rgbGreen;
                pPalette->palPalEntry[i].peBlue = pColors[i].rgbBlue;
                pPalette->palPalEntry[i].peFlags = 0;
            }
            hPalette = CreatePalette(pPalette);
        }

        HDC hDC = GetDC(nullptr);
        // The palette is selected into the screen DC for CreateDIBitmap, then restored and
        // deleted, so the new bitmap does not depend on it.
        HPALETTE hOldPalette = hPalette ? SelectPalette(hDC, hPalette, FALSE) : nullptr;
        HBITMAP hBitmap = CreateDIBitmap(hDC, &header, CBM_INIT, pBytes + nOffset,
                                         reinterpret_cast<const BITMAPINFO*>(pBytes), DIB_RGB_COLORS);
        if (hOldPalette)
            SelectPalette(hDC, hOldPalette, FALSE);
        ReleaseDC(nullptr, hDC);
        if (hPalette)
            DeleteObject(hPalette);
        return hBitmap;
    }

    // 24 and 32 bits: a DIB section with the pixels copied in. A colour
    // table, which such images may carry, is skipped.
    unsigned long long nColors = header.biClrUsed;
    // For example, a 24-bit image with biClrUsed 2 has 8 bytes of table between the header and the
    // pixels, which are then skipped.
    if (nColors > 256)
        return nullptr;
    unsigned long long nOffset = GetPixelOffset(header, nColors);
    if (nOffset + nImageSize > cbSize)
        return nullptr;

    // Rebuilt as a plain 40-byte header followed by room for the masks, whatever header size the
    // data had; biSizeImage is set to the checked row total.
    BYTE block[XTP_BITSINFO_SIZE] = {};
    BITMAPINFOHEADER* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(block);
    *pHeader = header;
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biSizeImage = static_cast<DWORD>(nImageSize);
    pHeader->biClrUsed = 0;
    pHeader->biClrImportant = 0;
    if (header.biCompression == BI_BITFIELDS) {
        // The masks follow a plain header, and are the next three fields of
        // the larger headers: either way they are the 12 bytes after the first 40.
        DWORD masks[3];
        memcpy(masks, pBytes + sizeof(BITMAPINFOHEADER), sizeof(masks));
        // Masks equal to the layout that BI_RGB already uses at 32 bits are dropped, so the bitmap
        // is a plain BI_RGB one.
        if (header.biBitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)
            pHeader->biCompression = BI_RGB;
        else
            memcpy(block + sizeof(BITMAPINFOHEADER), masks, sizeof(masks));
    }

    void* pvBits = nullptr;
    HBITMAP hBitmap =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS, &pvBits, nullptr, 0);
    if (!hBitmap)
        return nullptr;
    // A DIB section without pixel memory is useless here, so it is deleted instead of being
    // returned.
    if (!pvBits) {
        DeleteObject(hBitmap);
        return nullptr;
    }
    // nImageSize was checked against cbSize from nOffset, so the copy stays inside the data.
    memcpy(pvBits, pBytes + nOffset, static_cast<size_t>(nImageSize));
    if (pbAlpha)
        *pbAlpha = header.biBitCount == 32;
    return hBitmap;
}

HBITMAP CreateDib32(HDC hDC, int nWidth, int nHeight, BYTE** ppBits)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = nWidth;
    header.biHeight = nHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    void* pvBits = nullptr;
    HBITMAP hBitmap =
        CreateDIBSection(hDC, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &pvBits, nullptr, 0);
    if (ppBits)
        *ppBits = static_cast<BYTE*>(pvBits);
    return hBitmap;
}

BOOL GetBitmapBits32(HDC hDC, HBITMAP hBitmap, BITMAPINFO*& pBitsInfo, BYTE*& pBits, UINT& nSize)
{
    pBitsInfo = nullptr;
    pBits = nullptr;
    nSize = 0;
    if (!hBitmap)
        return FALSE;

    // The screen DC is taken only when the caller gives none, and only that DC is released at the
    // end.
    HDC hScreenDC = hDC ? nullptr : GetDC(nullptr);
    HDC hUseDC = hDC ? hDC : hScreenDC;
    BOOL bResult = FALSE;

    BYTE block[XTP_BITSINFO_SIZE] = {};
    BITMAPINFOHEADER* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(block);
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    // With null bits, this first GetDIBits call only fills in the header, which tells the bit
    // count and size before anything is allocated.
    if (GetDIBits(hUseDC, hBitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS) &&
        pHeader->biBitCount == 32 && pHeader->biWidth > 0 && pHeader->biHeight != 0 &&
        pHeader->biHeight != LONG_MIN) {
        LONG nHeight = pHeader->biHeight < 0 ? -pHeader->biHeight : pHeader->biHeight;
        unsigned long long nBytes = static_cast<unsigned long long>(pHeader->biWidth) * nHeight * 4;
        // At most 64M pixels, that is 268,435,456 bytes, which still fits the UINT and DWORD sizes
        // set below.
        if (nBytes <= XTP_MAX_BITMAP_PIXELS * 4) {
            // Always bottom-up rows of plain blue, green, red, alpha.
            pHeader->biHeight = nHeight;
            pHeader->biCompression = BI_RGB;
            pHeader->biSizeImage = static_cast<DWORD>(nBytes);
            pHeader->biClrUsed = 0;
            pHeader->biClrImportant = 0;
            // The mask slots are cleared, so the block describes a plain BI_RGB image when it is
            // copied out.
            memset(block + sizeof(BITMAPINFOHEADER), 0, 3 * sizeof(DWORD));
            pBits = static_cast<BYTE*>(malloc(static_cast<size_t>(nBytes)));
            pBitsInfo = static_cast<BITMAPINFO*>(malloc(XTP_BITSINFO_SIZE));
            if (pBits && pBitsInfo) {
                memcpy(pBitsInfo, block, XTP_BITSINFO_SIZE);
                // Reads the pixels as bottom-up BGRA rows of exactly nBytes, as the rewritten
                // header asks.
                if (GetDIBits(hUseDC, hBitmap, 0, static_cast<UINT>(nHeight), pBits, pBitsInfo, DIB_RGB_COLORS)) {
                    nSize = static_cast<UINT>(nBytes);
                    bResult = TRUE;
                }
            }
            // On any failure both buffers are freed and nulled, so the caller gets nothing to
            // free.
            if (!bResult) {
                free(pBits);
                free(pBitsInfo);
                pBits = nullptr;
                pBitsInfo = nullptr;
            }
        }
    }
    if (hScreenDC)
        ReleaseDC(nullptr, hScreenDC);
    return bResult;
}

namespace {

// Reads hBitmap as 32-bit pixels (pInfo, pBits, nSize, which the caller
// frees) and makes a 32-bit DIB section of the same size for the result,
// whose pixels are pvDest. Null when either step fails.
HBITMAP ReadIntoNewDib32(HBITMAP hBitmap, BITMAPINFO*& pInfo, BYTE*& pBits, UINT& nSize, void*& pvDest)
{
    // On this failure GetBitmapBits32 has left pInfo and pBits null, and the callers free them
    // unconditionally, so freeing is harmless.
    if (!GetBitmapBits32(nullptr, hBitmap, pInfo, pBits, nSize))
        return nullptr;
    // pInfo describes a positive, bottom-up height with BI_RGB, so the new section has the same
    // row layout as pBits.
    HBITMAP hResult = CreateDIBSection(nullptr, pInfo, DIB_RGB_COLORS, &pvDest, nullptr, 0);
    if (hResult && !pvDest) {
        DeleteObject(hResult);
        hResult = nullptr;
    }
    return hResult;
}

} // namespace

HBITMAP FlipBitmap(HBITMAP hBitmap)
{
    BITMAPINFO* pInfo = nullptr;
    BYTE* pBits = nullptr;
    UINT nSize = 0;
    void* pvDest = nullptr;
    HBITMAP hFlipped = ReadIntoNewDib32(hBitmap, pInfo, pBits, nSize, pvDest);
    if (hFlipped) {
        LONG nWidth = pInfo->bmiHeader.biWidth, nHeight = pInfo->bmiHeader.biHeight;
        const DWORD* pSrc = reinterpret_cast<const DWORD*>(pBits);
        DWORD* pDest = static_cast<DWORD*>(pvDest);
        for (LONG y = 0; y < nHeight; y++) {
            // 32-bit rows need no padding, so each row is exactly nWidth pixels; for example, at
            // width 4, source pixel 0 goes to destination pixel 3.
            const DWORD* pSrcRow = pSrc + static_cast<size_t>(y) * nWidth;
            DWORD* pDestRow = pDest + static_cast<size_t>(y) * nWidth;
            for (LONG x = 0; x < nWidth; x++)
                pDestRow[x] = pSrcRow[nWidth - 1 - x];
        }
    }
    free(pBits);
    free(pInfo);
    return hFlipped;
}

HBITMAP PremultiplyAlpha(HBITMAP hBitmap, BOOL* pnHasAlpha, BYTE** ppBits)
{
    BITMAPINFO* pInfo = nullptr;
    BYTE* pBits = nullptr;
    UINT nSize = 0;
    void* pvDest = nullptr;
    HBITMAP hResult = ReadIntoNewDib32(hBitmap, pInfo, pBits, nSize, pvDest);
    if (hResult) {
        BYTE* pDest = static_cast<BYTE*>(pvDest);
        // The pixels are copied first and then premultiplied in place in the new bitmap, while
        // pBits keeps the original values.
        memcpy(pDest, pBits, nSize);
        // The alpha channel counts as used when a pixel is partly
        // transparent, or an opaque pixel follows a transparent one in
        // storage order (or, with -1 passed in, any non-transparent pixel).
        BOOL bForce = pnHasAlpha && *pnHasAlpha == -1;
        BOOL bTransparentSeen = FALSE;
        // Bytes are in blue, green, red, alpha order; for example a channel of 200 with alpha 128
        // becomes 200 * 128 / 255 = 100.
        for (UINT i = 0; i + 3 < nSize; i += 4) {
            BYTE* p = pDest + i;
            unsigned a = p[3];
            p[0] = static_cast<BYTE>(p[0] * a / 255);
            p[1] = static_cast<BYTE>(p[1] * a / 255);
            p[2] = static_cast<BYTE>(p[2] * a / 255);
            // *pnHasAlpha is only ever set to 1 here, so its value on entry stands when no pixel
            // qualifies. A fully opaque image, or one that is fully transparent, never sets it.
            if (pnHasAlpha) {
                if (a == 0)
                    bTransparentSeen = TRUE;
                else if (a != 255 || bTransparentSeen || bForce)
                    *pnHasAlpha = 1;
            }
        }
        // When the channel is reported unused, the original colours are copied back over the
        // premultiplied ones.
        if (pnHasAlpha && *pnHasAlpha == 0)
            memcpy(pDest, pBits, nSize);
        if (ppBits)
            *ppBits = pDest;
    }
    free(pBits);
    free(pInfo);
    return hResult;
}
