/*
 * Opens a skin theme either as a folder holding an ini file on disk or as a package module whose
 * text and bitmaps are resources, and serves both through the same calls: ReadLine hands out the
 * ini text line by line, and LoadImage the images it names. Open must come first. Close, which
 * Open and the destructor also run, frees the module and with it the resource text ReadLine walks,
 * and forgets both the failed images and the bytes counted against the image budget. In folder
 * mode, each image name is checked step by step, and again once the system resolves it, to stay
 * inside the theme folder.
 */
#include "XTPSkinThemeFile.h"

#include "XTPSkinThemeImage.h"
#include "XTPSkinThemeSchema.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace {

// Resource type under which a package stores its text files.
const char g_szTextFileType[] = "TEXTFILE";
// String resource id from which IsOffice2007Style reads the package's style name.
const int XTP_IDS_SKIN_STYLE = 5000;

// ANSI (CP_ACP) copy of cch UTF-16 characters.
CString WideToAnsi(const WCHAR* pch, int cch)
{
    // A zero or negative count gives an empty string without calling the system.
    if (cch <= 0)
        return CString();
    // The first call measures and the second converts into a buffer of that many bytes; since cch
    // is explicit, no terminator is counted.
    int nLength = WideCharToMultiByte(CP_ACP, 0, pch, cch, nullptr, 0, nullptr, nullptr);
    if (nLength <= 0)
        return CString();
    CString str;
    char* pBuffer = str.GetBuffer(nLength);
    WideCharToMultiByte(CP_ACP, 0, pch, cch, pBuffer, nLength, nullptr, nullptr);
    str.ReleaseBuffer(nLength);
    return str;
}

std::wstring AnsiToWide(const char* psz)
{
    // With -1, the count includes the terminator, which the resize below drops.
    int nLength = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (nLength <= 0)
        return std::wstring();
    std::wstring str(static_cast<size_t>(nLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, psz, -1, &str[0], nLength);
    str.resize(static_cast<size_t>(nLength - 1));
    return str;
}

// Locks the resource; null when it is missing. cbSize receives its size.
const void* LockNamedResource(HMODULE hModule, const char* pszName, const char* pszType, DWORD& cbSize)
{
    cbSize = 0;
    if (!hModule)
        return nullptr;
    HRSRC hResource = FindResourceA(hModule, pszName, pszType);
    if (!hResource)
        return nullptr;
    HGLOBAL hData = LoadResource(hModule, hResource);
    const void* pData = hData ? LockResource(hData) : nullptr;
    // Resource memory belongs to the module and stays valid only until the module is freed.
    if (pData)
        cbSize = SizeofResource(hModule, hResource);
    return pData;
}

bool IsExistingFile(const char* pszPath)
{
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    // A folder of that name does not count.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Names the system takes for devices, whatever extension follows them.
const char* const g_arrDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};

bool IsDeviceName(const char* pch, size_t cch)
{
    // The name before the first dot, without the blanks that end it.
    size_t nBase = 0;
    // For "con .txt" the base is "con ", and with the blank dropped it becomes "CON", which is a
    // device.
    while (nBase < cch && pch[nBase] != '.')
        nBase++;
    while (nBase > 0 && pch[nBase - 1] == ' ')
        nBase--;
    std::string strBase(pch, nBase);
    // The base is upper-cased so that matching ignores case.
    CharUpperBuffA(&strBase[0], static_cast<DWORD>(strBase.size()));
    for (const char* pszDevice : g_arrDeviceNames) {
        if (strBase == pszDevice)
            return true;
    }
    // COM0 to COM9 and LPT0 to LPT9, also with the superscript digits.
    if (strBase.size() == 4 && (strBase.compare(0, 3, "COM") == 0 || strBase.compare(0, 3, "LPT") == 0)) {
        unsigned char ch = static_cast<unsigned char>(strBase[3]);
        return (ch >= '0' && ch <= '9') || ch == 0xB9 || ch == 0xB2 || ch == 0xB3;
    }
    return false;
}

// One step of a relative path that stays where it is: not empty, no
// characters the system gives a meaning (drive and stream colons, wildcards,
// control characters), not ending in a dot or blank (which the system drops,
// so "." and ".." and their disguises are out), and no device.
bool IsPlainName(const char* pch, size_t cch)
{
    // A name of MAX_PATH characters or more is refused, as is one ending in '.' or ' ', so ".."
    // and "a." both fail.
    if (cch == 0 || cch >= MAX_PATH || pch[cch - 1] == '.' || pch[cch - 1] == ' ')
        return false;
    for (size_t i = 0; i < cch; i++) {
        unsigned char ch = static_cast<unsigned char>(pch[i]);
        // Bytes below 0x20 are control characters. strchr would also find the terminator for ch 0,
        // but the first test has already refused it.
        if (ch < 0x20 || strchr("<>:\"|?*", ch))
            return false;
    }
    return !IsDeviceName(pch, cch);
}

// The full form of a path, empty when the system cannot give one.
std::string GetFullPath(const char* pszPath)
{
    // The first call returns the size needed, terminator included; the second returns the length
    // written, without it.
    DWORD nLength = GetFullPathNameA(pszPath, 0, nullptr, nullptr);
    if (nLength == 0)
        return std::string();
    std::string strFull(nLength, '\0');
    nLength = GetFullPathNameA(pszPath, nLength, &strFull[0], nullptr);
    // A result not below the buffer size means the buffer was too small, so it is treated as
    // failure.
    if (nLength == 0 || nLength >= strFull.size())
        return std::string();
    strFull.resize(nLength);
    return strFull;
}

// Whether the system resolves strPath to a place inside strFolder.
bool IsPathInsideFolder(const char* pszFolder, const char* pszPath)
{
    std::string strFolder = GetFullPath(pszFolder), strPath = GetFullPath(pszPath);
    if (strFolder.empty() || strPath.empty())
        return false;
    // The trailing backslash keeps a folder "C:\Theme" from matching "C:\ThemeX\a.bmp".
    if (strFolder.back() != '\\')
        strFolder += '\\';
    // The path must be strictly longer, so the folder itself is not inside it; the prefix is
    // compared case-insensitively in the invariant locale.
    return strPath.size() > strFolder.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, strPath.c_str(), static_cast<int>(strFolder.size()),
                          strFolder.c_str(), static_cast<int>(strFolder.size())) == CSTR_EQUAL;
}

}  // namespace

// No theme is open until Open succeeds.
CXTPSkinThemeFile::CXTPSkinThemeFile(CXTPSkinEngine* pEngine)
    : m_pszTextPos(nullptr), m_pszTextEnd(nullptr), m_hModule(nullptr), m_pEngine(pEngine), m_pIniFile(nullptr),
      m_nImageBytes(0)
{
}

CXTPSkinThemeFile::~CXTPSkinThemeFile()
{
    Close();
}

CString CXTPSkinThemeFile::GetResourceName(const char* pszFileName)
{
    CString strName(pszFileName);
    // For example, "Blue\Button.bmp" becomes "Blue_Button_bmp"; forward slashes are left as they
    // are.
    strName.Replace('.', '_');
    strName.Replace('\\', '_');
    return strName;
}

BOOL CXTPSkinThemeFile::Open(const char* pszPath, const char* pszIniFileName)
{
    // Closing first frees any theme already open, so Open can be called again on the same object.
    Close();
    try {
        m_strThemePath = pszPath;
        m_strIniFileName = pszIniFileName;
        return OpenPackage();
    } catch (const std::bad_alloc&) {
        // Close frees whatever OpenPackage had opened before the throw.
        Close();
        return FALSE;
    }
}

BOOL CXTPSkinThemeFile::OpenPackage()
{
    if (m_strThemePath.IsEmpty())
        return FALSE;

    // A folder theme is chosen only when the named ini exists as a file. Otherwise the path is
    // tried as a package module, with the ini name then naming a resource.
    if (!m_strIniFileName.IsEmpty()) {
        CString strIniPath = m_strThemePath + "\\" + m_strIniFileName;
        if (IsExistingFile(strIniPath)) {
            m_pIniFile = new (std::nothrow) CStdioFile();
            if (m_pIniFile && m_pIniFile->Open(strIniPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
                return TRUE;
            delete m_pIniFile;
            m_pIniFile = nullptr;
            return FALSE;
        }
    }

    // A package is data: it is mapped for its resources only, so nothing of
    // it runs in the program (no entry point, TLS callback or import). A file
    // the system will not map as an image is read as a plain data file.
    m_hModule = LoadLibraryExA(m_strThemePath, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!m_hModule)
        m_hModule = LoadLibraryExA(m_strThemePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!m_hModule)
        return FALSE;

    // Without an ini name, the package's THEMES_INI resource supplies one.
    if (m_strIniFileName.IsEmpty())
        m_strIniFileName = GetDefaultIniName();

    DWORD cbSize = 0;
    // The resource holds UTF-16 text; its name is the ini name with dots and backslashes turned
    // into underscores.
    const void* pText = LockNamedResource(m_hModule, GetResourceName(m_strIniFileName), g_szTextFileType, cbSize);
    if (!pText)
        return FALSE;
    SetText(pText, cbSize);
    return TRUE;
}

void CXTPSkinThemeFile::SetText(const void* pData, DWORD cbSize)
{
    m_pszTextPos = static_cast<const WCHAR*>(pData);
    // cbSize counts bytes, so an odd last byte is dropped; a leading byte-order mark is skipped.
    m_pszTextEnd = m_pszTextPos + cbSize / 2;
    if (m_pszTextPos < m_pszTextEnd && *m_pszTextPos == 0xFEFF)
        m_pszTextPos++;
}

CString CXTPSkinThemeFile::GetDefaultIniName() const
{
    DWORD cbSize = 0;
    const WCHAR* pText =
        static_cast<const WCHAR*>(LockNamedResource(m_hModule, "THEMES_INI", g_szTextFileType, cbSize));
    if (!pText)
        return CString();

    static const WCHAR szHeader[] = L"[File.";
    // The length of szHeader without its terminator.
    const size_t cchHeader = 6;
    const WCHAR* pEnd = pText + cbSize / 2;
    // Only the first header is used: "[File.Normal]" gives "Normal_ini".
    for (const WCHAR* p = pText; p + cchHeader <= pEnd; p++) {
        if (wmemcmp(p, szHeader, cchHeader) != 0)
            continue;
        const WCHAR* pName = p + cchHeader;
        for (const WCHAR* q = pName; q < pEnd; q++) {
            if (*q == L']')
                return WideToAnsi(pName, static_cast<int>(q - pName)) + "_ini";
        }
        // A header cut off by the end of the text names nothing.
        return CString();
    }
    return CString();
}

BOOL CXTPSkinThemeFile::ReadLine(CString& strLine)
{
    if (m_pIniFile) {
        // In folder mode, the file is closed once reading ends. m_pIniFile stays set, so later
        // calls keep answering FALSE from the closed file instead of falling through to resource
        // text.
        if (m_pIniFile->IsOpen() && m_pIniFile->ReadString(strLine))
            return TRUE;
        m_pIniFile->Close();
        return FALSE;
    }

    if (!m_pszTextPos)
        return FALSE;
    const WCHAR* pLineEnd = m_pszTextPos;
    // A line is the text before the next '\r'; text after the last '\r' is not returned.
    while (pLineEnd < m_pszTextEnd && *pLineEnd != L'\r')
        pLineEnd++;
    if (pLineEnd >= m_pszTextEnd)
        return FALSE;

    strLine = WideToAnsi(m_pszTextPos, static_cast<int>(pLineEnd - m_pszTextPos));
    // Both "\r\n" and a lone '\r' end a line.
    m_pszTextPos = pLineEnd + 1;
    if (m_pszTextPos < m_pszTextEnd && *m_pszTextPos == L'\n')
        m_pszTextPos++;
    return TRUE;
}

void CXTPSkinThemeFile::Close()
{
    delete m_pIniFile;
    m_pIniFile = nullptr;
    if (m_hModule) {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
    // The text lives in the module just released.
    m_pszTextPos = nullptr;
    m_pszTextEnd = nullptr;
    // Failures and the image budget belong to the closed theme, so the next theme starts afresh.
    m_setFailedImages.clear();
    m_nImageBytes = 0;
}

BOOL CXTPSkinThemeFile::IsNameInsideFolder(const char* pszFileName)
{
    if (!pszFileName || !*pszFileName)
        return FALSE;
    const char* pszPart = pszFileName;
    for (;;) {
        const char* pszEnd = pszPart;
        // Both slash kinds separate steps. An empty step, such as from a leading slash or two
        // slashes in a row, fails IsPlainName.
        while (*pszEnd && *pszEnd != '\\' && *pszEnd != '/')
            pszEnd++;
        // For "img\..\x.bmp", the step ".." ends in a dot, so the whole name is refused.
        if (!IsPlainName(pszPart, static_cast<size_t>(pszEnd - pszPart)))
            return FALSE;
        if (!*pszEnd)
            return TRUE;
        pszPart = pszEnd + 1;
    }
}

CXTPSkinThemeImage* CXTPSkinThemeFile::LoadImage(const char* pszImageFile)
{
    if (!pszImageFile || !*pszImageFile)
        return nullptr;
    try {
        std::string strKey(pszImageFile);
        // The key is upper-cased so a failure is remembered whatever the case of later requests.
        CharUpperBuffA(&strKey[0], static_cast<DWORD>(strKey.size()));
        if (m_setFailedImages.count(strKey))
            return nullptr;
        CXTPSkinThemeImage* pImage = LoadPackageImage(pszImageFile);
        if (pImage) {
            unsigned long long nBytes = static_cast<unsigned long long>(pImage->GetWidth()) * pImage->GetHeight() * 4;
            // At 4 bytes a pixel, a 256 x 256 image costs 262144 bytes. Comparing against the room
            // left, rather than adding first, keeps the sum from overflowing, since m_nImageBytes
            // only grows while it stays within the limit.
            if (nBytes > XTP_MAX_THEME_IMAGE_BYTES - m_nImageBytes) {
                delete pImage;
                pImage = nullptr;
            } else {
                m_nImageBytes += nBytes;
            }
        }
        // Over-budget and unloadable images alike are remembered and refused at once next time; a
        // std::bad_alloc is not remembered.
        if (!pImage)
            m_setFailedImages.insert(strKey);
        return pImage;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CXTPSkinThemeImage* CXTPSkinThemeFile::LoadPackageImage(const char* pszImageFile)
{
    if (m_pIniFile) {
        // Two checks apply: first the name's own steps, then where the system actually resolves
        // the joined path.
        if (!IsNameInsideFolder(pszImageFile))
            return nullptr;
        CString strPath = m_strThemePath + "\\" + pszImageFile;
        if (!IsPathInsideFolder(m_strThemePath, strPath) || !IsExistingFile(strPath))
            return nullptr;
        CXTPSkinThemeImage* pImage = new (std::nothrow) CXTPSkinThemeImage(m_pEngine);
        if (pImage && !pImage->LoadFromFile(strPath)) {
            delete pImage;
            pImage = nullptr;
        }
        return pImage;
    }

    CXTPSkinThemeImage* pImage = new (std::nothrow) CXTPSkinThemeImage(m_pEngine);
    // In a package, the image is the resource named after the file name.
    if (pImage && !pImage->LoadFromResource(m_hModule, GetResourceName(pszImageFile))) {
        delete pImage;
        pImage = nullptr;
    }
    return pImage;
}

BOOL CXTPSkinThemeFile::IsOffice2007Style() const
{
    // Only a package module names its style; a folder theme has none.
    char szStyle[200] = "";
    // LoadStringA returns 0 when the string is missing, so a package without a style name is not
    // Office 2007 style.
    return m_hModule && LoadStringA(m_hModule, XTP_IDS_SKIN_STYLE, szStyle, sizeof(szStyle)) > 0 &&
           lstrcmpiA(szStyle, "Office 2007 Style") == 0;
}

CXTPSkinThemeSchema* CXTPSkinThemeFile::CreateSchema()
{
    // Office 2007 style packages (IsOffice2007Style) are read by the
    // standard schema too, until the Office 2007 schema exists.
    try {
        // new throws std::bad_alloc on failure, which becomes null here; the caller owns the
        // schema.
        return new CXTPSkinThemeSchema(m_pEngine);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Each output buffer is filled only when the text and its terminator fit in the stated count of
// characters; otherwise it is left as it was, and S_OK is returned either way.
HRESULT XTPSkinGetCurrentThemeName(const CXTPSkinThemeFile* pThemeFile, LPWSTR pszThemeFileName,
                                   int cchMaxNameChars, LPWSTR pszColorBuff, int cchMaxColorChars, LPWSTR,
                                   int)
{
    if (!pThemeFile)
        return E_FAIL;

    if (pszThemeFileName) {
        std::wstring strPath = AnsiToWide(pThemeFile->GetPath());
        if (static_cast<int>(strPath.size()) < cchMaxNameChars)
            memcpy(pszThemeFileName, strPath.c_str(), (strPath.size() + 1) * sizeof(WCHAR));
    }

    if (pszColorBuff) {
        CString strColor = pThemeFile->GetIniName();
        strColor.MakeUpper();
        // The first match decides, because the replacement is lower case and the later upper-case
        // searches miss it; "NORMALBLUE_INI" gives "normalcolor". A name matching none of them
        // stays upper-cased.
        if (strColor.Find("METALLIC") > 0)
            strColor = "metallic";
        if (strColor.Find("BLUE") > 0)
            strColor = "normalcolor";
        if (strColor.Find("HOMESTEAD") > 0)
            strColor = "homestead";
        std::wstring strWide = AnsiToWide(strColor);
        if (static_cast<int>(strWide.size()) < cchMaxColorChars)
            memcpy(pszColorBuff, strWide.c_str(), (strWide.size() + 1) * sizeof(WCHAR));
    }
    return S_OK;
}
