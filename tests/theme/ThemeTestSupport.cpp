/*
 * Test helpers that build theme inputs byte by byte and read results back from the system.
 * CPackageWriter copies a base resource module and replaces all of its resources with queued ones
 * and with string-table blocks. It holds that queue until Write is called. The PNG builders share
 * AppendBigEndian and PngChunk, and MakeFlatPng reuses flushed deflate output so that huge flat
 * images stay small. The other helpers make packed DIBs and BMP files, read bitmap pixels as
 * top-down 32-bit values, and inspect process mappings, memory and module resources.
 */
#include "ThemeTestSupport.h"

#include <psapi.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace themetest {

std::string OwnPackagePath()
{
    // The package is looked up in the folder of the program named by TAVMIO_EXE. A value with no
    // backslash has no folder, so the result is empty.
    std::string strExe = GetEnv("TAVMIO_EXE");
    size_t nSlash = strExe.find_last_of('\\');
    if (nSlash == std::string::npos)
        return std::string();
    std::string strPath = strExe.substr(0, nSlash) + "\\vista.cjstyles";
    return FileExists(strPath) ? strPath : std::string();
}

std::string OwnThemeFolder()
{
    std::string strFolder = GetEnv("TAVMIO_THEME_DIR");
    // A folder counts as a theme folder only when it holds Daylight.ini. An unset variable gives
    // "\Daylight.ini", which is not expected to exist.
    return FileExists(strFolder + "\\Daylight.ini") ? strFolder : std::string();
}

std::string LightPackagePath()
{
    std::string strPath = GetEnv("TAVMIO_LIGHT_MSSTYLES");
    return FileExists(strPath) ? strPath : std::string();
}

Bytes Utf16(const std::string& strText, bool bByteOrderMark)
{
    Bytes data;
    if (bByteOrderMark)
        data += "\xFF\xFE";
    // Each byte becomes one little-endian 16-bit unit by adding a zero byte after it. For example,
    // "ab" gives 61 00 62 00, with FF FE in front when a mark is asked for.
    for (char ch : strText) {
        data += ch;
        data += '\0';
    }
    return data;
}

CPackageWriter::CPackageWriter(const std::string& strPath, const std::string& strBase)
    : m_strPath(strPath), m_strBase(strBase)
{
}

void CPackageWriter::Add(const char* pszType, const char* pszName, const Bytes& data)
{
    // A type id of 0 means the type is the string in strType.
    m_resources.push_back(Resource{pszType, pszName, 0, data});
}

void CPackageWriter::AddBitmap(const char* pszName, const Bytes& packedDib)
{
    // The type string is left empty because a nonzero nTypeId makes Write use the integer type
    // instead.
    m_resources.push_back(Resource{std::string(), pszName, 2 /* RT_BITMAP */, packedDib});
}

void CPackageWriter::AddString(UINT nId, const std::string& strText)
{
    m_strings.emplace_back(nId, strText);
}

bool CPackageWriter::Write()
{
    std::string strBase = m_strBase.empty() ? OwnPackagePath() : m_strBase;
    // CopyFileA with FALSE overwrites an existing file at m_strPath.
    if (strBase.empty() || !CopyFileA(strBase.c_str(), m_strPath.c_str(), FALSE))
        return false;
    // TRUE deletes every resource of the copy, so the module ends up holding only what was added
    // here.
    HANDLE hUpdate = BeginUpdateResourceA(m_strPath.c_str(), TRUE);
    if (!hUpdate)
        return false;
    const WORD nLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    bool bOk = true;
    for (Resource& res : m_resources) {
        LPCSTR pszType = res.nTypeId ? MAKEINTRESOURCEA(res.nTypeId) : res.strType.c_str();
        // The && stops further updates once one has failed, and bOk stays false.
        bOk = bOk && UpdateResourceA(hUpdate, pszType, res.strName.c_str(), nLanguage,
                                     res.data.empty() ? nullptr : &res.data[0],
                                     static_cast<DWORD>(res.data.size()));
    }
    // String tables come in blocks of 16 strings, each a length and UTF-16 text.
    std::vector<std::pair<UINT, std::vector<std::wstring>>> blocks;
    for (const auto& entry : m_strings) {
        // String ID n lives in block n/16+1 at slot n%16. For example, ID 35 goes to block 3, slot
        // 3. A later AddString with the same ID overwrites the slot.
        UINT nBlock = entry.first / 16 + 1;
        auto it = blocks.begin();
        while (it != blocks.end() && it->first != nBlock)
            ++it;
        if (it == blocks.end()) {
            blocks.emplace_back(nBlock, std::vector<std::wstring>(16));
            it = blocks.end() - 1;
        }
        // Each char is widened to one wchar_t.
        it->second[entry.first % 16] = std::wstring(entry.second.begin(), entry.second.end());
    }
    for (auto& block : blocks) {
        Bytes data;
        for (const std::wstring& str : block.second) {
            // Slots that were never set stay empty and are written as a length of 0 with no text.
            WORD nLength = static_cast<WORD>(str.size());
            data.append(reinterpret_cast<const char*>(&nLength), 2);
            data.append(reinterpret_cast<const char*>(str.data()), str.size() * 2);
        }
        // Type 6 is the string-table type, and the block number becomes the integer resource name.
        bOk = bOk && UpdateResourceA(hUpdate, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(block.first), nLanguage,
                                     &data[0], static_cast<DWORD>(data.size()));
    }
    // A failure discards every pending change. The result is true only when all updates and the
    // final write succeeded.
    return EndUpdateResourceA(hUpdate, !bOk) && bOk;
}

void CTextThemeFile::SetTextBytes(const Bytes& data)
{
    m_data = data;
    // SetText gets a pointer into m_data, so the bytes live as long as this object does. Calling
    // this again replaces them.
    SetText(m_data.data(), static_cast<DWORD>(m_data.size()));
}

void CTextThemeFile::SetLines(const std::vector<std::string>& lines)
{
    std::string strText;
    for (const std::string& strLine : lines)
        strText += strLine + "\r\n";
    SetTextBytes(Utf16(strText));
}

static void AppendBigEndian(Bytes& data, uint32_t nValue)
{
    // The most significant byte comes first. For example, 0x01020304 gives 01 02 03 04.
    data += static_cast<char>(nValue >> 24);
    data += static_cast<char>(nValue >> 16);
    data += static_cast<char>(nValue >> 8);
    data += static_cast<char>(nValue);
}

Bytes PngChunk(const std::string& strType, const Bytes& body)
{
    Bytes chunk;
    // The length counts the body only, while the CRC covers the type followed by the body.
    AppendBigEndian(chunk, static_cast<uint32_t>(body.size()));
    Bytes typed = strType + body;
    chunk += typed;
    AppendBigEndian(chunk, static_cast<uint32_t>(
                               crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    return chunk;
}

Bytes MakePng(uint32_t nWidth, uint32_t nHeight, int nBitDepth, int nColorType, const std::vector<Bytes>& rows,
              const std::vector<std::pair<std::string, Bytes>>& extraChunks, int nInterlace)
{
    // IHDR is 13 bytes: width, height, bit depth, colour type, two zero bytes for compression and
    // filter method, then the interlace method.
    Bytes header;
    AppendBigEndian(header, nWidth);
    AppendBigEndian(header, nHeight);
    header += static_cast<char>(nBitDepth);
    header += static_cast<char>(nColorType);
    header += Bytes(2, '\0');
    header += static_cast<char>(nInterlace);

    Bytes raw;
    for (const Bytes& row : rows)
        raw += '\0' + row;
    // compressBound gives a buffer large enough for the worst case, and it is trimmed to the real
    // size afterwards.
    uLongf nCompressed = compressBound(static_cast<uLong>(raw.size()));
    Bytes compressed(nCompressed, '\0');
    compress(reinterpret_cast<Bytef*>(&compressed[0]), &nCompressed, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    compressed.resize(nCompressed);

    Bytes png("\x89PNG\r\n\x1a\n", 8);
    png += PngChunk("IHDR", header);
    for (const auto& chunk : extraChunks)
        png += PngChunk(chunk.first, chunk.second);
    png += PngChunk("IDAT", compressed);
    png += PngChunk("IEND", Bytes());
    return png;
}

namespace {

// Compresses data into the stream with the flush given; the bytes written.
Bytes Deflate(z_stream& stream, const Bytes& data, int nFlush)
{
    Bytes out;
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        deflate(&stream, nFlush);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
    } while (stream.avail_out == 0 || stream.avail_in > 0);
    return out;
}

}  // namespace

Bytes MakeFlatPng(uint32_t nWidth, uint32_t nHeight, int nColorType)
{
    // The rows are alike, so the compressed data is made once for a block of
    // rows and repeated: a full flush makes the compressor forget what came
    // before, and the same input gives the same bytes again. Only the
    // checksum at the end covers all rows.
    Bytes row(1 + static_cast<size_t>(nWidth) * (nColorType == 6 ? 4 : 3), '\x40');
    row[0] = '\0';
    // About 1 MiB of rows makes one block. For example, width 1000 RGB gives a row of 3001 bytes,
    // so 1048576/3001 = 349 rows per block, and height 1000 splits into 2 blocks plus 302 rest
    // rows.
    uint32_t nBlockRows = std::max<uint32_t>(1, static_cast<uint32_t>((1u << 20) / row.size()));
    Bytes block;
    for (uint32_t i = 0; i < nBlockRows; i++)
        block += row;
    uint32_t nBlocks = nHeight / nBlockRows, nRest = nHeight % nBlockRows;

    z_stream stream = {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    Bytes compressed;
    // adler32 with no data gives the initial checksum value 1, which is also the start value 1
    // used for the block checksum.
    uLong nAdler = adler32(0, nullptr, 0);
    uLong nBlockAdler = adler32(1, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size()));
    Bytes repeated;
    for (uint32_t i = 0; i < nBlocks; i++) {
        // The first block's output also carries the 2-byte zlib header, so the second block's
        // output is the one that repeats. Later blocks reuse it without compressing again.
        if (i < 2) {
            repeated = Deflate(stream, block, Z_FULL_FLUSH);
            compressed += repeated;
        } else {
            compressed += repeated;
        }
        // The checksum is combined from the per-block value, so repeated blocks cost no hashing.
        nAdler = adler32_combine(nAdler, nBlockAdler, static_cast<z_off_t>(block.size()));
    }
    Bytes rest;
    for (uint32_t i = 0; i < nRest; i++)
        rest += row;
    // Z_FINISH ends the stream. When nRest is 0, only the closing bytes come out.
    Bytes end = Deflate(stream, rest, Z_FINISH);
    deflateEnd(&stream);
    nAdler = adler32_combine(nAdler, adler32(1, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(rest.size())),
                             static_cast<z_off_t>(rest.size()));
    // The stream's own 4-byte Adler trailer covers only the data actually fed through deflate. It
    // is cut off and replaced by the combined checksum of all rows.
    end.resize(end.size() - 4);
    compressed += end;
    AppendBigEndian(compressed, static_cast<uint32_t>(nAdler));

    Bytes header;
    AppendBigEndian(header, nWidth);
    AppendBigEndian(header, nHeight);
    // Bit depth is always 8, followed by compression, filter and interlace all 0.
    header += '\x08';
    header += static_cast<char>(nColorType);
    header += Bytes(3, '\0');
    return Bytes("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", compressed) +
           PngChunk("IEND", Bytes());
}

void FixPngCrcs(Bytes& png)
{
    // Chunks start after the 8-byte signature, and each chunk adds 12 bytes to its data: length,
    // type and CRC.
    size_t nPos = 8;
    while (nPos + 12 <= png.size()) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(png.data()) + nPos;
        uint32_t nLength = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        // A length that would run past the end stops the walk, leaving the rest untouched.
        if (nLength > png.size() - nPos - 12)
            break;
        uint32_t nCrc = static_cast<uint32_t>(crc32(0, p + 4, nLength + 4));
        for (int i = 0; i < 4; i++)
            png[nPos + 8 + nLength + i] = static_cast<char>(nCrc >> (24 - 8 * i));
        nPos += 12 + nLength;
    }
}

Bytes MakePackedDib(int nWidth, int nHeight, int nBitCount, const std::vector<uint32_t>& pixels,
                    const std::vector<uint32_t>& palette, DWORD nClrUsed)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = nWidth;
    header.biHeight = nHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(nBitCount);
    header.biCompression = BI_RGB;
    header.biClrUsed = nClrUsed;
    // Rows are rounded up to whole 4-byte units. For example, width 3 at 24 bits is 72 bits, and
    // (72+31)/32 = 3 units, which gives 12 bytes.
    int nRowSize = ((nBitCount * nWidth + 31) / 32) * 4;
    header.biSizeImage = nRowSize * nHeight;

    Bytes dib(reinterpret_cast<const char*>(&header), sizeof(header));
    for (uint32_t nColor : palette)
        dib.append(reinterpret_cast<const char*>(&nColor), 4);
    // A positive biHeight means bottom-up rows, so the last pixel row is written first.
    for (int y = nHeight - 1; y >= 0; y--) {
        Bytes row(nRowSize, '\0');
        for (int x = 0; x < nWidth; x++) {
            uint32_t v = pixels[static_cast<size_t>(y) * nWidth + x];
            switch (nBitCount) {
            case 32:
                memcpy(&row[x * 4], &v, 4);
                break;
            case 24:
                // Only the low three bytes are copied: blue, green, red.
                memcpy(&row[x * 3], &v, 3);
                break;
            case 8:
                row[x] = static_cast<char>(v);
                break;
            case 4:
                // Even x goes in the high nibble.
                row[x / 2] = static_cast<char>(row[x / 2] | ((v & 15) << (x % 2 ? 0 : 4)));
                break;
            case 1:
                // x = 0 is bit 7 of its byte. Bit counts not listed here leave the row zero.
                row[x / 8] = static_cast<char>(row[x / 8] | ((v & 1) << (7 - x % 8)));
                break;
            }
        }
        dib += row;
    }
    return dib;
}

Bytes MakeBmpFile(const Bytes& packedDib)
{
    BITMAPINFOHEADER header;
    memcpy(&header, packedDib.data(), sizeof(header));
    // With biClrUsed 0, images of 8 bits or fewer have 2^bits colours. For example, 8 bits with
    // biClrUsed 0 gives 256 colours, so bfOffBits = 14 + 40 + 1024 = 1078.
    DWORD nColors = header.biClrUsed ? header.biClrUsed : (header.biBitCount <= 8 ? 1u << header.biBitCount : 0);
    BITMAPFILEHEADER fileHeader = {};
    // 0x4D42 is stored as the bytes "BM".
    fileHeader.bfType = 0x4D42;
    fileHeader.bfSize = static_cast<DWORD>(sizeof(fileHeader) + packedDib.size());
    fileHeader.bfOffBits = static_cast<DWORD>(sizeof(fileHeader) + sizeof(header) + nColors * 4);
    return Bytes(reinterpret_cast<const char*>(&fileHeader), sizeof(fileHeader)) + packedDib;
}

CPixels ReadPixels(HBITMAP hBitmap)
{
    CPixels pixels;
    BITMAP bm = {};
    if (!hBitmap || !GetObjectA(hBitmap, sizeof(bm), &bm))
        return pixels;
    pixels.nWidth = bm.bmWidth;
    pixels.nHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = pixels.nWidth;
    // A negative height asks GetDIBits for top-down rows, matching the order that At expects.
    header.biHeight = -pixels.nHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    pixels.data.resize(static_cast<size_t>(pixels.nWidth) * pixels.nHeight);
    HDC hDC = GetDC(nullptr);
    // 32-bit BI_RGB rows come back as B G R A bytes, which read as 0xAARRGGBB on little-endian.
    GetDIBits(hDC, hBitmap, 0, pixels.nHeight, pixels.data.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, hDC);
    return pixels;
}

bool IsModuleMapped(HMODULE hModule, const std::string& strPath)
{
    // The low two bits are cleared to recover the mapping's base address.
    void* pBase = reinterpret_cast<void*>(reinterpret_cast<UINT_PTR>(hModule) & ~static_cast<UINT_PTR>(3));
    MEMORY_BASIC_INFORMATION mbi = {};
    if (!hModule || !VirtualQuery(pBase, &mbi, sizeof(mbi)) || mbi.State != MEM_COMMIT ||
        (mbi.Type != MEM_IMAGE && mbi.Type != MEM_MAPPED))
        return false;
    // The system names the file in its own form: compare the file names.
    char szMapped[MAX_PATH * 2] = "";
    if (!GetMappedFileNameA(GetCurrentProcess(), pBase, szMapped, sizeof(szMapped)))
        return false;
    std::string strMapped = szMapped;
    // With no separator, npos+1 wraps to 0 and the whole path is used as the name.
    std::string strName = strPath.substr(strPath.find_last_of("\\/") + 1);
    return strMapped.size() >= strName.size() &&
           lstrcmpiA(strMapped.c_str() + strMapped.size() - strName.size(), strName.c_str()) == 0;
}

size_t GetPrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    // The extended structure is passed through the base pointer type, and cb and the size argument
    // tell the call that the larger form is wanted.
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    // Some systems leave PrivateUsage at 0; the committed memory is the same.
    return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

Bytes ReadModuleResource(HMODULE hModule, const char* pszType, const char* pszName)
{
    // FindResourceA takes the name before the type. A failure at any step gives empty bytes.
    HRSRC hResource = FindResourceA(hModule, pszName, pszType);
    HGLOBAL hData = hResource ? LoadResource(hModule, hResource) : nullptr;
    const char* pData = hData ? static_cast<const char*>(LockResource(hData)) : nullptr;
    return pData ? Bytes(pData, SizeofResource(hModule, hResource)) : Bytes();
}

}  // namespace themetest
