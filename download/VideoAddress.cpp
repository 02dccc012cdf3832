#include "VideoAddress.h"

#include "HttpSocket.h"
#include "StopSignal.h"

#include <shlobj.h>
#include <wininet.h>

#include <cstdlib>
#include <string>
#include <vector>

CString g_strStreamAddress;

const char* const VIDEO_SITE_HOST = "www.youtube.com";

namespace {

const int RECEIVE_TIMEOUT_MS = 30000;
const int LOCATION_SIZE = 256; // a Location of up to 255 characters
// Lengths of more digits than this are refused rather than overflowed.
const int MAX_LENGTH_DIGITS = 18;
// Names tried for the temporary page after "tmpdownload" itself.
const int TEMPORARY_PAGE_NAMES = 16;

// CHttpSocket takes its texts as char pointers but never writes to them.
char* Text(const CString& str)
{
    return const_cast<char*>(str.GetString());
}

CString Utf8ToAnsi(const CString& strUtf8)
{
    if (strUtf8.IsEmpty())
        return CString();
    const int nWide = MultiByteToWideChar(CP_UTF8, 0, strUtf8, strUtf8.GetLength(), nullptr, 0);
    if (nWide <= 0)
        return CString();
    std::wstring strWide(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, strUtf8, strUtf8.GetLength(), &strWide[0], nWide);
    // Characters the code page lacks become its default character (no
    // look-alike substitutes).
    const DWORD dwFlags = WC_NO_BEST_FIT_CHARS;
    const int nAnsi = WideCharToMultiByte(CP_ACP, dwFlags, strWide.c_str(), nWide, nullptr, 0, nullptr, nullptr);
    if (nAnsi <= 0)
        return CString();
    std::string strAnsi(static_cast<size_t>(nAnsi), '\0');
    WideCharToMultiByte(CP_ACP, dwFlags, strWide.c_str(), nWide, &strAnsi[0], nAnsi, nullptr, nullptr);
    return CString(strAnsi);
}

// Makes a title usable as a file name.
void ReplaceFileNameCharacters(CString& strName)
{
    for (char ch : {'*', '\\', '/', '?', '"', '<', '>', '|', ':'})
        strName.Replace(ch, '_');
}

// Finds pszKey in strLower (the line in lower case) and the first "&" after
// it; the text of strLine between the two is the value. FALSE when either is
// missing.
BOOL FindParameter(const CString& strLine, const CString& strLower, const char* pszKey, CString& strValue)
{
    const int nKey = strLower.Find(pszKey);
    if (nKey < 0)
        return FALSE;
    const int nEnd = strLower.Find('&', nKey + 1);
    if (nEnd < 0)
        return FALSE;
    const int nStart = nKey + static_cast<int>(strlen(pszKey));
    strValue = strLine.Mid(nStart, nEnd - nStart);
    return TRUE;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Keeps a file the worker has open known to the thread's stop signal until it
// is closed here, so that the file does not outlive a terminated worker.
class CKeptFile {
public:
    explicit CKeptFile(CFile& file) : m_file(file), m_pStop(CStopSignal::GetCurrent())
    {
        if (m_pStop && m_file.IsOpen())
            m_pStop->AddHandle(m_file.m_hFile);
    }
    ~CKeptFile() { Close(); }
    CKeptFile(const CKeptFile&) = delete;
    CKeptFile& operator=(const CKeptFile&) = delete;

    void Close()
    {
        if (!m_file.IsOpen())
            return;
        if (m_pStop)
            m_pStop->RemoveHandle(m_file.m_hFile);
        m_file.Close();
    }

private:
    CFile& m_file;
    CStopSignal* m_pStop;
};

// 64-bit FNV-1a of a text, in hexadecimal.
CString HashText(const CString& strText)
{
    unsigned long long nHash = 14695981039346656037ull;
    for (int i = 0; i < strText.GetLength(); ++i) {
        nHash ^= static_cast<unsigned char>(strText[i]);
        nHash *= 1099511628211ull;
    }
    CString strHash;
    strHash.Format("%016llx", nHash);
    return strHash;
}

} // namespace

CString GetDownloadFolder()
{
    char szFolder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, szFolder, CSIDL_APPDATA, FALSE))
        return CString();
    return CString(szFolder) + "\\Tavmio";
}

BOOL SplitAddress(const CString& strAddress, CString& strHost, CString& strObject, int& nPort)
{
    strHost.Empty();
    strObject.Empty();
    nPort = 0;

    DWORD dwSize = static_cast<DWORD>(strAddress.GetLength()) * 3 + 64;
    std::vector<char> canonical;
    BOOL bCanonical = FALSE;
    for (int nTry = 0; nTry < 2 && !bCanonical; ++nTry) {
        canonical.assign(dwSize + 1, '\0');
        bCanonical = InternetCanonicalizeUrlA(strAddress, canonical.data(), &dwSize, ICU_BROWSER_MODE);
        if (!bCanonical && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return FALSE;
    }
    if (!bCanonical)
        return FALSE;

    // Lengths of 1 with null pointers: the parts come back as pointers into
    // the canonical address.
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlA(canonical.data(), 0, 0, &parts))
        return FALSE;
    if (!parts.lpszHostName || parts.dwHostNameLength == 0)
        return FALSE;

    strHost = CString(parts.lpszHostName, static_cast<int>(parts.dwHostNameLength));
    if (parts.lpszUrlPath)
        strObject = CString(parts.lpszUrlPath, static_cast<int>(parts.dwUrlPathLength));
    if (parts.lpszExtraInfo)
        strObject += CString(parts.lpszExtraInfo, static_cast<int>(parts.dwExtraInfoLength));
    nPort = parts.nPort;
    return TRUE;
}

CString GetReplyHeader(CHttpSocket& socket)
{
    CString strHeader;
    char szLine[CHttpSocket::REPLY_SIZE];
    int nLine;
    while ((nLine = socket.GetResponseLine(szLine, sizeof(szLine))) >= 0)
        strHeader += CString(szLine, nLine);
    return strHeader;
}

BOOL IsCompleteReplyHeader(const CString& strHeader)
{
    return strHeader.GetLength() >= 12 && strHeader.Left(5) == "HTTP/" && strHeader.Right(4) == "\r\n\r\n";
}

int FindReplyField(const CString& strHeader, const char* pszName, CString& strValue)
{
    const int nName = static_cast<int>(strlen(pszName));
    int nFound = 0;
    CString strFirst;
    // Field lines follow the status line; each ends with CR LF.
    int nLine = strHeader.Find("\r\n");
    while (nLine >= 0) {
        nLine += 2;
        int nEnd = strHeader.Find("\r\n", nLine);
        if (nEnd < 0)
            break;
        CString strLine = strHeader.Mid(nLine, nEnd - nLine);
        nLine = nEnd;
        if (strLine.GetLength() <= nName || strLine[nName] != ':' || strLine.Left(nName).CompareNoCase(pszName) != 0)
            continue;
        int nStart = nName + 1, nStop = strLine.GetLength();
        while (nStart < nStop && IsBlank(strLine[nStart]))
            ++nStart;
        while (nStop > nStart && IsBlank(strLine[nStop - 1]))
            --nStop;
        CString strThis = strLine.Mid(nStart, nStop - nStart);
        if (nFound++ == 0)
            strFirst = strThis;
        else if (strThis != strFirst)
            return -1;
    }
    if (nFound == 0)
        return 0;
    strValue = strFirst;
    return 1;
}

BOOL GetContentLength(const CString& strHeader, LONGLONG& nLength)
{
    CString strValue;
    if (FindReplyField(strHeader, "Content-Length", strValue) != 1)
        return FALSE;
    if (strValue.IsEmpty() || strValue.GetLength() > MAX_LENGTH_DIGITS)
        return FALSE;
    LONGLONG nValue = 0;
    for (int i = 0; i < strValue.GetLength(); ++i) {
        if (strValue[i] < '0' || strValue[i] > '9')
            return FALSE;
        nValue = nValue * 10 + (strValue[i] - '0');
    }
    nLength = nValue;
    return TRUE;
}

BOOL GetRedirectLocation(CHttpSocket& socket, CString& strLocation)
{
    // Only the Location field itself counts, not one inside another name
    // (Content-Location) or a second one that names another place.
    CString strValue;
    if (FindReplyField(GetReplyHeader(socket), "Location", strValue) != 1)
        return FALSE;
    if (strValue.IsEmpty() || strValue.GetLength() >= LOCATION_SIZE)
        return FALSE;
    strLocation = strValue;
    return TRUE;
}

CTemporaryPage::CTemporaryPage(const CString& strFolder)
{
    const CString strBase = strFolder + "\\tmpdownload";
    m_strPath = strBase;
    for (int nName = 1; nName <= TEMPORARY_PAGE_NAMES; ++nName) {
        CString strPath = strBase;
        if (nName > 1) {
            CString strSuffix;
            strSuffix.Format(".%d", nName);
            strPath += strSuffix;
        }
        // Another instance of the program holds this name while its mutex
        // exists.
        CString strKey = strPath;
        strKey.MakeLower();
        HANDLE hMutex = CreateMutexA(nullptr, FALSE, "Local\\Tavmio.tmpdownload." + HashText(strKey));
        if (!hMutex)
            continue;
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(hMutex);
            continue;
        }
        // Any other process with the file open keeps it too; a folder that
        // does not exist is the download's own failure, whatever the name.
        HANDLE hFile = CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD dwError = hFile == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (hFile != INVALID_HANDLE_VALUE)
            CloseHandle(hFile);
        if (dwError == ERROR_SUCCESS || dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND) {
            m_strPath = strPath;
            m_hReservation = hMutex;
            if (CStopSignal* pStop = CStopSignal::GetCurrent())
                pStop->AddHandle(m_hReservation);
            return;
        }
        CloseHandle(hMutex);
    }
}

CTemporaryPage::~CTemporaryPage()
{
    if (!m_hReservation)
        return;
    if (CStopSignal* pStop = CStopSignal::GetCurrent())
        pStop->RemoveHandle(m_hReservation);
    CloseHandle(m_hReservation);
}

BOOL FetchPage(CString strPageAddress, CString strFilePath)
{
    CHttpSocket socket;
    CString strAddress = strPageAddress;
    int nStatus = -1;

    for (int nRedirections = 0;; ++nRedirections) {
        CString strHost, strObject;
        int nPort = 0;
        SplitAddress(strAddress, strHost, strObject, nPort);

        long nRequestLength = 0;
        socket.FormatRequestHeader(Text(strHost), Text(strObject), nRequestLength, nullptr, nullptr, 0,
                                   0, 0);
        // A request that could not be built or sent has no status of its
        // own; the socket would still show the previous hop's reply.
        BOOL bSent = FALSE;
        if (!strHost.IsEmpty() && nRequestLength > 0) {
            socket.Socket();
            socket.Connect(Text(strHost), nPort);
            // Before the request, so that a server that never answers
            // cannot hold the page for ever.
            socket.SetTimeout(RECEIVE_TIMEOUT_MS, 0);
            bSent = socket.SendRequest(nullptr, 0);
        }
        nStatus = bSent ? socket.GetServerState() : -1;
        if (nStatus < 300 || nStatus > 399)
            break;
        if (nRedirections == MAX_REDIRECTIONS) {
            nStatus = -1;
            break;
        }

        const BOOL bLocation = GetRedirectLocation(socket, strAddress);
        socket.CloseSocket();
        if (!bLocation) {
            nStatus = -1;
            break;
        }
    }

    if (nStatus < 200 || nStatus > 399) {
        ShowWorkerMessage("Error!Can't connect to the youtube server!");
        socket.CloseSocket();
        return FALSE;
    }

    // No length, or none that can be read, counts as an empty page.
    LONGLONG nTotal = 0;
    if (!GetContentLength(GetReplyHeader(socket), nTotal))
        nTotal = 0;

    // A new page replaces the old one completely, so no bytes of a longer
    // earlier page can be read as part of it.
    CFile file;
    if (!file.Open(strFilePath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone)) {
        socket.CloseSocket();
        return FALSE;
    }
    CKeptFile keptFile(file);

    char buffer[1024];
    LONGLONG nReceived = 0;
    while (nReceived < nTotal) {
        const long nRead = socket.Receive(buffer, sizeof(buffer));
        if (nRead == 0) {
            ShowWorkerMessage("Connecting closed by the server!");
            return FALSE;
        }
        if (nRead < 0) {
            ShowWorkerMessage("Time out when reading the data.");
            return FALSE;
        }
        if (!file.Write(buffer, static_cast<UINT>(nRead)))
            return FALSE;
        nReceived += nRead;
    }

    socket.CloseSocket();
    keptFile.Close();
    return TRUE;
}

BOOL ResolveVideoAddress(CString strPageAddress, CString& strProposedName, CString strTempFilePath,
                         int nQuality)
{
    CString strStream;

    if (!FetchPage(strPageAddress, strTempFilePath))
        return FALSE;

    CStdioFile file;
    if (!file.Open(strTempFilePath, CFile::modeRead | CFile::typeText))
        return FALSE;
    CKeptFile keptFile(file);

    CString strLine;
    while (file.ReadString(strLine)) {
        CString strLower = strLine;
        strLower.MakeLower();
        if (strLower.Find("fullscreenurl") < 0)
            continue;

        CString strVideoId;
        FindParameter(strLine, strLower, "&video_id=", strVideoId);
        if (!strVideoId.IsEmpty()) {
            CString strTicket;
            if (FindParameter(strLine, strLower, "&t=", strTicket))
                strStream = CString("http://") + VIDEO_SITE_HOST + "/get_video?video_id=" + strVideoId +
                            "&t=" + strTicket + "&use_get_video_info=1&load_modules=1";

            const int nTitle = strLower.Find("&title=");
            if (nTitle >= 0) {
                const int nStart = nTitle + 7;
                const int nAmpersand = strLower.Find('&', nTitle + 1);
                int nApostrophe = strLower.Find('\'', nTitle);
                if (nApostrophe < 0)
                    nApostrophe = strLower.GetLength();
                const int nEnd = (nAmpersand >= 0 && nAmpersand < nApostrophe) ? nAmpersand : nApostrophe;

                CString strTitle = Utf8ToAnsi(strLine.Mid(nStart, nEnd - nStart));
                ReplaceFileNameCharacters(strTitle);

                // The quality is named in the address only when there is an
                // address to name it in.
                switch (nQuality) {
                case 0:
                    strProposedName = strTitle;
                    break;
                case 1:
                    strProposedName = strTitle;
                    if (!strStream.IsEmpty())
                        strStream += "&fmt=6";
                    break;
                case 2:
                    strProposedName = strTitle;
                    if (!strStream.IsEmpty())
                        strStream += "&fmt=18";
                    break;
                default:
                    break;
                }
            }
        }
        break;
    }

    keptFile.Close();
    CFile::Remove(strTempFilePath);

    if (strStream.IsEmpty())
        return FALSE;
    g_strStreamAddress = strStream;
    return TRUE;
}
