// Whole downloads on the real program under Wine, driven from outside like a
// user: type the page address, pick the quality, press Download, answer the
// save dialog and the message boxes. Runs in a private network namespace in
// which the video site's host resolves to this machine: the test serves the
// video page and the stream endpoint on port 80 and the stream itself from a
// second server, to which the endpoint redirects.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DialogWatcher.h"
#include "Dib32.h"
#include "LoopbackServer.h"
#include "ProgramDriver.h"
#include "StreamServer.h"
#include "TestSupport.h"

#include <shlobj.h>
#include <tlhelp32.h>

namespace {

using tavtest::CLoopbackServer;
using tavtest::CServerReply;
using tavtest::CStreamServer;

const DWORD WAIT_MS = tavtest::DEFAULT_WAIT_MS;
// Bounds of the checks that something does not happen, each well past the
// time the thing takes when it does: Explorer shows a folder within about
// half a second of being asked to, and a worker writes data that has arrived
// within milliseconds.
const DWORD EXPLORER_SHOWS_MS = 3000;
const DWORD WRITE_MS = 1000;
const char PAGE_ADDRESS[] = "http://www.youtube.com/watch?v=AbC123";
// What the page's player line yields for quality 2 (and, without the last
// parameter, for quality 0).
const char STREAM_OBJECT[] = "/get_video?video_id=AbC123&t=XyZ&use_get_video_info=1&load_modules=1";

// Ids of the main window's controls and of the common dialogs' parts.
enum {
    ID_DOWNLOAD = 1,
    ID_PAUSE = 3,
    ID_STOP = 4,
    ID_REQUEST = 1000,
    ID_REPLY = 1001,
    ID_ADDRESS = 1002,
    ID_PROGRESS = 1003,
    ID_SPEED = 1004,
    ID_QUALITY = 1006,
    ID_FILE_NAME_COMBO = 0x47C,
    ID_FILE_NAME_EDIT = 0x480,
};

using tavtest::ClassOf;
using tavtest::HoldsFor;
using tavtest::ProcessOf;
using tavtest::SaveScreenshot;
using tavtest::TextOf;
using tavtest::TopWindows;
using tavtest::WaitUntil;

std::string ExeNameOf(DWORD dwPid)
{
    std::string strName;
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = Process32First(hSnapshot, &entry); bMore; bMore = Process32Next(hSnapshot, &entry))
        if (entry.th32ProcessID == dwPid)
            strName = entry.szExeFile;
    CloseHandle(hSnapshot);
    return strName;
}

// The page the video site serves for PAGE_ADDRESS: the player line carries
// the id, the access ticket and the title.
std::string PlayerPage(const std::string& strTitle)
{
    return "<html><head><title>YouTube</title></head><body>\n"
           "<script type=\"text/javascript\">\n"
           "var fullscreenUrl = '/watch_fullscreen?fs=1&video_id=AbC123&l=60&t=XyZ&hl=en&title=" +
           strTitle + "';\n</script>\n</body></html>\n";
}

// The running program and what a user does with it.
class CTavmio : public tavtest::CProgram {
public:
    void Type(int nId, const std::string& strText) const
    {
        SendMessageA(Item(nId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.c_str()));
    }
    void SetQuality(int nQuality) const { SendMessageA(Item(ID_QUALITY), CB_SETCURSEL, nQuality, 0); }
    // A click on one of the main window's buttons (also the hidden Pause).
    void Press(int nId) const
    {
        PostMessageA(Main(), WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nId)));
    }
    // A click whose handler has run when this returns.
    bool PressAndWait(int nId) const
    {
        DWORD_PTR nResult = 0;
        return SendMessageTimeoutA(Main(), WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(Item(nId)), SMTO_NORMAL, WAIT_MS, &nResult) != 0;
    }
    // The Escape key, as the keyboard delivers it to the focused address box.
    void PressEscape() const { PostMessageA(Item(ID_ADDRESS), WM_KEYDOWN, VK_ESCAPE, 0); }
    void StartDownload(const std::string& strAddress, int nQuality) const
    {
        Type(ID_ADDRESS, strAddress);
        SetQuality(nQuality);
        Press(ID_DOWNLOAD);
    }

    // The name the save dialog proposes.
    static std::string ProposedName(HWND hSave)
    {
        HWND hName = GetDlgItem(hSave, ID_FILE_NAME_COMBO);
        if (!hName)
            hName = GetDlgItem(hSave, ID_FILE_NAME_EDIT);
        return TextOf(hName);
    }

    // Answers the save dialog with strPath; confirms replacing an existing
    // file when asked.
    void Save(HWND hSave, const std::string& strPath) const
    {
        HWND hName = GetDlgItem(hSave, ID_FILE_NAME_COMBO);
        if (!hName)
            hName = GetDlgItem(hSave, ID_FILE_NAME_EDIT);
        SendMessageA(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strPath.c_str()));
        PostMessageA(hSave, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hSave, IDOK)));
    }

    // The program's next message box: its text, after pressing its OK.
    // Empty when none came.
    std::string TakeMessage(DWORD dwTimeout = WAIT_MS) const
    {
        HWND hBox = WaitForDialog("tavmio", dwTimeout);
        if (!hBox)
            return std::string();
        std::string strText = tavtest::CDialogWatcher::MessageText(hBox);
        PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        WaitUntil([&] { return !IsWindow(hBox); });
        return strText;
    }

    bool HasMessageBox() const { return WaitForDialog("tavmio", 0) != nullptr; }

    // The width of the progress bar's filled part as it is on the screen
    // (its top row, above the text), and of the whole bar. The bar's colour
    // is the system's highlight colour, read before any theme was loaded.
    int BarWidth() const
    {
        HWND hBar = Item(ID_PROGRESS);
        int nWidth = BarClientWidth();
        POINT pt = {0, 0};
        ClientToScreen(hBar, &pt);
        tavtest::CDib32 row(nWidth, 1);
        HDC hScreen = GetDC(nullptr);
        BitBlt(row.GetDC(), 0, 0, nWidth, 1, hScreen, pt.x, pt.y, SRCCOPY);
        ReleaseDC(nullptr, hScreen);
        GdiFlush();
        COLORREF crBar = GetSysColor(COLOR_HIGHLIGHT);
        uint32_t nBar = (static_cast<uint32_t>(GetRValue(crBar)) << 16) | (GetGValue(crBar) << 8) | GetBValue(crBar);
        int nFilled = 0;
        while (nFilled < nWidth && (row.Bits()[nFilled] & 0xFFFFFF) == nBar)
            ++nFilled;
        return nFilled;
    }
    int BarClientWidth() const
    {
        RECT rc;
        GetClientRect(Item(ID_PROGRESS), &rc);
        return rc.right - rc.left;
    }
};

// The rate a speed text such as "50.00 K/S" shows, in bytes per second, and
// half a step of its last digit; a negative rate when it shows none.
double ShownRate(const std::string& strSpeed, double* pdStep = nullptr)
{
    double dValue = 0;
    char szUnit[2] = {};
    if (sscanf(strSpeed.c_str(), "%lf %1[bKMG]/S", &dValue, szUnit) != 2)
        return -1;
    double dUnit = 1;
    switch (szUnit[0]) {
    case 'K': dUnit = 1024.0; break;
    case 'M': dUnit = 1048576.0; break;
    case 'G': dUnit = 1073741824.0; break;
    default: break;
    }
    if (pdStep)
        *pdStep = (szUnit[0] == 'b' ? 1.0 : 0.005) * dUnit;
    return dValue * dUnit;
}

// Whether the speed label shows what the rule gives for nBytes received over
// an elapsed time somewhere from dwLowMs to dwHighMs: no rate (the label kept
// strBefore) while the elapsed time is not past the rule's threshold (2000 ms
// with more than 10240 bytes, else 5000 ms), and past it the average rate.
// Where the threshold lies between the two bounds either may be right, but a
// rate must still be one of that span.
bool ShowsFinalSpeed(const std::string& strSpeed, const std::string& strBefore, long long nBytes, DWORD dwLowMs,
                     DWORD dwHighMs)
{
    const DWORD dwThreshold = nBytes > 10240 ? 2000 : 5000;
    if (strSpeed == strBefore)
        return dwLowMs <= dwThreshold;
    if (dwHighMs <= dwThreshold)
        return false;
    double dStep = 0;
    double dRate = ShownRate(strSpeed, &dStep);
    if (dRate < 0)
        return false;
    double dLow = dwLowMs < dwThreshold ? dwThreshold : dwLowMs;
    return dRate + dStep >= nBytes / (dwHighMs * 0.001) && dRate - dStep <= nBytes / (dLow * 0.001);
}

// Explorer windows on a folder: Wine's Explorer names its window after the
// folder it shows.
std::vector<HWND> ExplorerWindowsOn(const std::string& strFolder)
{
    std::string strName = strFolder.substr(strFolder.rfind('\\') + 1);
    return TopWindows([&](HWND h) {
        return ClassOf(h) == "ExplorerWClass" && TextOf(h) == strName && ExeNameOf(ProcessOf(h)) == "explorer.exe";
    });
}

// True when no Explorer window on the folder shows up for as long as Explorer
// would take to show one.
bool NoExplorerOn(const std::string& strFolder)
{
    return HoldsFor([&] { return ExplorerWindowsOn(strFolder).empty(); }, EXPLORER_SHOWS_MS);
}

// Waits for Explorer to show the folder and closes what it opened; false
// when it did not show up.
bool CloseExplorerOn(const std::string& strFolder)
{
    std::vector<HWND> windows;
    if (!WaitUntil([&] { return !(windows = ExplorerWindowsOn(strFolder)).empty(); }))
        return false;
    for (HWND hWnd : windows)
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    WaitUntil([&] { return ExplorerWindowsOn(strFolder).empty(); });
    return true;
}

// The name a file really has in its folder (the lookup ignores case).
std::string StoredName(const std::string& strPath)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(strPath.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return std::string();
    FindClose(hFind);
    return data.cFileName;
}

// The names in a folder.
std::vector<std::string> FolderContents(const std::string& strFolder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFolder + "\\*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (strcmp(data.cFileName, ".") != 0 && strcmp(data.cFileName, "..") != 0)
            names.push_back(data.cFileName);
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return names;
}

std::string Lower(std::string str)
{
    for (char& ch : str)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    return str;
}

long long FileSize(const std::string& strPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Nobody has the file open: it opens without sharing.
bool IsClosed(const std::string& strPath)
{
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(hFile);
    return true;
}

class Download : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(tavtest::GetEnv("TAVMIO_NETNS"), "1") << "runs only inside the test network namespace";
        // The program keeps its temporary page in this folder; it must exist.
        char szAppData[MAX_PATH] = {};
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, szAppData, CSIDL_APPDATA, FALSE));
        CreateDirectoryA((std::string(szAppData) + "\\Tavmio").c_str(), nullptr);

        ASSERT_TRUE(m_stream.IsListening());
        ASSERT_TRUE(m_site.IsListening()) << "port 80";
        ASSERT_FALSE(m_dir.Path().empty());
        m_tavmio.Start();
        ASSERT_NE(m_tavmio.Main(), nullptr) << "the program's main window";
    }

    // The video site on port 80: the page, and the stream endpoint, which
    // redirects to the stream server.
    CServerReply Site(const std::string& strRequest)
    {
        std::string strObject = CLoopbackServer::RequestObject(strRequest);
        if (strObject == "/watch?v=AbC123") {
            EnterCriticalSection(&m_lockNextPage.cs);
            bool bNext = m_bNextPage;
            CServerReply next = m_nextPage;
            m_bNextPage = false;
            LeaveCriticalSection(&m_lockNextPage.cs);
            return bNext ? next : CServerReply::Http(200, m_strPage);
        }
        if (strObject.compare(0, strlen(STREAM_OBJECT), STREAM_OBJECT) == 0) {
            if (m_bStreamSilent)
                return CServerReply::Raw("");
            if (!m_strStreamReply.empty())
                return CServerReply::Raw(m_strStreamReply);
            if (!m_strStreamLocation.empty())
                return CServerReply::Redirect(m_strStreamLocation);
            return m_nStreamStatus == 302 ? CServerReply::Redirect(m_stream.Url("/videos/AbC123.flv"))
                                          : CServerReply::Http(m_nStreamStatus, "no such video");
        }
        return CServerReply::Http(404, "not here");
    }

    // The stream endpoint requests the site got, as request objects.
    std::vector<std::string> StreamRequests() const
    {
        std::vector<std::string> objects;
        for (const std::string& strRequest : m_site.Requests()) {
            std::string strObject = CLoopbackServer::RequestObject(strRequest);
            if (strObject.compare(0, 10, "/get_video") == 0)
                objects.push_back(strObject);
        }
        return objects;
    }

    // Starts a download of the page and answers the save dialog with the
    // name strName in the test folder; confirms replacing a file that is
    // already there.
    void DownloadTo(int nQuality, const std::string& strName)
    {
        m_tavmio.StartDownload(PAGE_ADDRESS, nQuality);
        HWND hSave = m_tavmio.WaitForDialog("Save As");
        ASSERT_NE(hSave, nullptr) << "the save dialog";
        bool bExists = tavtest::FileExists(m_dir.File(strName));
        m_tavmio.Save(hSave, m_dir.File(strName));
        if (bExists) {
            HWND hConfirm = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                for (HWND h : TopWindows([&](HWND w) {
                         return ProcessOf(w) == m_tavmio.Pid() && ClassOf(w) == "#32770" &&
                                tavtest::CDialogWatcher::IsMessageBox(w);
                     }))
                    hConfirm = h;
                return hConfirm != nullptr;
            })) << "the question whether to replace " << strName;
            PostMessageA(hConfirm, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        }
    }

    // The next page request gets this reply instead of the page.
    void SetNextPage(const CServerReply& reply)
    {
        EnterCriticalSection(&m_lockNextPage.cs);
        m_nextPage = reply;
        m_bNextPage = true;
        LeaveCriticalSection(&m_lockNextPage.cs);
    }
    size_t PageRequests() const
    {
        size_t nPages = 0;
        for (const std::string& strRequest : m_site.Requests())
            nPages += CLoopbackServer::RequestObject(strRequest) == "/watch?v=AbC123";
        return nPages;
    }
    // Where the program keeps the page while it reads it (with no other
    // instance running).
    static std::string TemporaryPage()
    {
        char szAppData[MAX_PATH] = {};
        SHGetSpecialFolderPathA(nullptr, szAppData, CSIDL_APPDATA, FALSE);
        return std::string(szAppData) + "\\Tavmio\\tmpdownload";
    }

    // Waits until the program has written nSize bytes to the file.
    bool WaitForFileSize(const std::string& strPath, long long nSize)
    {
        return WaitUntil([&] { return FileSize(strPath) == nSize; });
    }

    // Guards the next page between the test and the site's thread; made
    // before the site and gone after it.
    struct CLock {
        CRITICAL_SECTION cs;
        CLock() { InitializeCriticalSection(&cs); }
        ~CLock() { DeleteCriticalSection(&cs); }
    } m_lockNextPage;
    CServerReply m_nextPage;
    bool m_bNextPage = false;
    std::string m_strPage = PlayerPage("My Video");
    // The stream endpoint's reply as it is sent, when not empty.
    std::string m_strStreamReply;
    int m_nStreamStatus = 302;
    // Where the stream endpoint redirects to, when not to the stream server.
    std::string m_strStreamLocation;
    // The stream endpoint closes the connection without a reply.
    bool m_bStreamSilent = false;
    CStreamServer m_stream;
    CLoopbackServer m_site{[this](const std::string& strRequest) { return Site(strRequest); }, 80};
    tavtest::CTempDir m_dir;
    CTavmio m_tavmio;
};

TEST_F(Download, FollowsTheRedirectionAndSavesTheStreamWhileShowingProgress)
{
    // Paced over about three seconds, so that the speed label has a rate.
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(768 * 1024);
    plan.nChunk = 16 * 1024;
    plan.dwChunkDelayMs = 60;
    m_stream.SetPlan(plan);

    EXPECT_FALSE(IsWindowVisible(m_tavmio.Item(ID_PROGRESS)));
    EXPECT_EQ(m_tavmio.ItemText(ID_SPEED), "0.0KB/S");
    m_tavmio.StartDownload(PAGE_ADDRESS, 2);
    HWND hSave = m_tavmio.WaitForDialog("Save As");
    ASSERT_NE(hSave, nullptr);
    EXPECT_EQ(CTavmio::ProposedName(hSave), "My Video");
    m_tavmio.Save(hSave, m_dir.File("My Video"));

    ASSERT_TRUE(WaitUntil([&] { return m_tavmio.ItemText(ID_SPEED) != "0.0KB/S"; })) << "a speed";
    EXPECT_TRUE(IsWindowVisible(m_tavmio.Item(ID_PROGRESS)));
    SaveScreenshot(m_tavmio.Main(), "download-progress.bmp");
    double dRate = 0;
    char szUnit[4] = {};
    std::string strSpeed = m_tavmio.ItemText(ID_SPEED);
    EXPECT_EQ(sscanf(strSpeed.c_str(), "%lf %1[KM]/S", &dRate, szUnit), 2) << strSpeed;

    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    const std::string strFile = m_dir.File("my video.mp4");
    EXPECT_EQ(StoredName(strFile), "my video.mp4") << "lower case, with the quality's extension";
    bool bRead = false;
    EXPECT_TRUE(tavtest::ReadFileBytes(strFile, &bRead) == plan.strBody) << "the file is the served body";
    EXPECT_TRUE(bRead);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path())) << "Explorer on the file's folder";
    SaveScreenshot(m_tavmio.Main(), "download-complete.bmp");

    // The page, then the stream endpoint with the quality's parameter, then
    // the stream at the redirection's address.
    ASSERT_EQ(StreamRequests().size(), 1u);
    EXPECT_EQ(StreamRequests()[0], std::string(STREAM_OBJECT) + "&fmt=18");
    ASSERT_EQ(m_stream.Requests().size(), 1u);
    EXPECT_EQ(CLoopbackServer::RequestObject(m_stream.Requests()[0]), "/videos/AbC123.flv");
    EXPECT_EQ(CLoopbackServer::RequestField(m_stream.Requests()[0], "Host"), "127.0.0.1");
    // The hidden edits hold the last request and reply.
    EXPECT_EQ(m_tavmio.ItemText(ID_REQUEST), m_stream.Requests()[0]);
    EXPECT_EQ(m_tavmio.ItemText(ID_REPLY).substr(0, 35), "HTTP/1.1 200 Status\r\nContent-Length");
}

TEST_F(Download, NamesTheFileByQualityAndReplacesLongerFilesCompletely)
{
    struct {
        int nQuality;
        const char* pszTyped;
        const char* pszStored;
        const char* pszParameter;  // the stream address's quality parameter
        size_t nOldSize;           // size of a file already there, 0 for none
    } const cases[] = {
        {0, "CLIP.FLV", "clip.flv", "", 5000},   // a longer file is replaced, not overwritten in part
        {1, "Movie.mp4", "movie.mp4.flv", "&fmt=6", 0},
        {2, "Clip.MP4", "clip.mp4", "&fmt=18", 0},
        {0, "a", "a.flv", "", 0},
        {2, "Short.mp4", "short.mp4", "&fmt=18", 100},  // a shorter one is simply overwritten
    };
    // Less than 1024 bytes: the progress bar's range is empty.
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(700, 7);
    m_stream.SetPlan(plan);

    size_t nRequests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        if (c.nOldSize)
            tavtest::WriteFileBytes(m_dir.File(c.pszStored), std::string(c.nOldSize, 'X'));
        DownloadTo(c.nQuality, c.pszTyped);
        EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
        EXPECT_EQ(StoredName(m_dir.File(c.pszStored)), c.pszStored);
        EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File(c.pszStored)) == plan.strBody);
        EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));
        std::vector<std::string> requests = StreamRequests();
        ASSERT_EQ(requests.size(), ++nRequests);
        EXPECT_EQ(requests.back(), std::string(STREAM_OBJECT) + c.pszParameter);
    }
}

TEST_F(Download, StopEndsTheTransferAndReleasesTheConnectionAndTheFile)
{
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(1024 * 1024);
    plan.nFirstPart = 20 * 1024;
    m_stream.SetPlan(plan);

    DownloadTo(0, "stopped");
    const std::string strFile = m_dir.File("stopped.flv");
    ASSERT_TRUE(m_stream.WaitForPause(WAIT_MS));
    ASSERT_TRUE(WaitForFileSize(strFile, 20 * 1024));
    EXPECT_FALSE(IsClosed(strFile)) << "the program has the file open";

    m_tavmio.Press(ID_STOP);
    EXPECT_TRUE(m_stream.WaitForClientClose(WAIT_MS)) << "the connection is closed";
    EXPECT_TRUE(WaitUntil([&] { return IsClosed(strFile); })) << "the file is closed";
    EXPECT_TRUE(tavtest::ReadFileBytes(strFile) == plan.strBody.substr(0, 20 * 1024));

    // The job has no worker any more, and nothing else was said.
    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Please download first.");
    EXPECT_TRUE(NoExplorerOn(m_dir.Path()));

    // Stop with nothing running changes nothing; a new download works.
    m_tavmio.Press(ID_STOP);
    CStreamServer::CPlan whole;
    whole.strBody = tavtest::PatternBytes(5000, 3);
    m_stream.SetPlan(whole);
    DownloadTo(0, "again");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File("again.flv")) == whole.strBody);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));
}

TEST_F(Download, DownloadWhileDownloadingStartsOverWithTheControlsAsTheyAreNow)
{
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(1024 * 1024);
    plan.nFirstPart = 20 * 1024;
    m_stream.SetPlan(plan);
    DownloadTo(0, "first");
    const std::string strFirst = m_dir.File("first.flv");
    ASSERT_TRUE(m_stream.WaitForPause(WAIT_MS));
    ASSERT_TRUE(WaitForFileSize(strFirst, 20 * 1024));

    CStreamServer::CPlan whole;
    whole.strBody = tavtest::PatternBytes(50 * 1024, 5);
    m_stream.SetPlan(whole);
    DownloadTo(2, "second");
    EXPECT_TRUE(m_stream.WaitForClientClose(WAIT_MS)) << "the first transfer's connection is closed";
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File("second.mp4")) == whole.strBody);
    EXPECT_TRUE(IsClosed(strFirst));
    EXPECT_EQ(FileSize(strFirst), 20 * 1024);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));
    std::vector<std::string> requests = StreamRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], std::string(STREAM_OBJECT) + "&fmt=18") << "the quality chosen for the second";
}

TEST_F(Download, ServerClosingEarlyIsReportedAndTheFolderStillOpens)
{
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(3000, 9);
    plan.nAnnounced = 10000;
    plan.nFirstPart = 3000;
    plan.bCloseAfterFirstPart = true;
    m_stream.SetPlan(plan);

    DownloadTo(1, "cut");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Connecting closed by the server!");
    EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File("cut.flv")) == plan.strBody);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));
}

TEST_F(Download, PauseAndContinueHoldTheTransferWithTheirMessages)
{
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(40 * 1024, 11);
    plan.nFirstPart = 5 * 1024;
    m_stream.SetPlan(plan);

    // Pausing reads the controls into the window's members. Here it does
    // so while the save dialog is open, after the quality was changed: the
    // job still names the file for the quality it started with.
    m_tavmio.StartDownload(PAGE_ADDRESS, 0);
    HWND hSave = m_tavmio.WaitForDialog("Save As");
    ASSERT_NE(hSave, nullptr);
    m_tavmio.SetQuality(2);
    m_tavmio.Type(ID_ADDRESS, "http://www.youtube.com/watch?v=Other");
    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Suspend 0");
    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Resume  0");
    m_tavmio.Save(hSave, m_dir.File("paused"));
    const std::string strFile = m_dir.File("paused.flv");
    ASSERT_TRUE(m_stream.WaitForPause(WAIT_MS));
    ASSERT_TRUE(WaitForFileSize(strFile, 5 * 1024));

    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Suspend 5120");
    EXPECT_EQ(m_tavmio.ItemText(ID_PAUSE), "Continue");
    // While paused, the rest arrives but at most the chunk in flight is
    // written.
    m_stream.Release();
    ASSERT_TRUE(m_stream.WaitForAllSent(WAIT_MS));
    EXPECT_TRUE(HoldsFor([&] { return FileSize(strFile) <= 6 * 1024; }, WRITE_MS)) << FileSize(strFile);
    long long nHeld = FileSize(strFile);
    EXPECT_LE(nHeld, 6 * 1024);

    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Resume  " + std::to_string(nHeld));
    EXPECT_EQ(m_tavmio.ItemText(ID_PAUSE), "Pause");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_TRUE(tavtest::ReadFileBytes(strFile) == plan.strBody);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));
}

TEST_F(Download, ResolutionFailureAndErrorRepliesAreReported)
{
    // A page without a player line: the job ends with "Failure!" but still
    // counts as started until it is stopped.
    m_strPage = "<html><body>This video is no longer available.</body></html>\n";
    m_tavmio.StartDownload(PAGE_ADDRESS, 0);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Failure!");
    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Suspend 0");
    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Resume  0");
    m_tavmio.Press(ID_STOP);
    m_tavmio.Press(ID_PAUSE);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Please download first.");

    // A download that works leaves its reply in the job's socket.
    m_strPage = PlayerPage("Gone");
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(2000, 17);
    m_stream.SetPlan(plan);
    DownloadTo(0, "fine");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));

    // Then the stream endpoint refuses; closes without a reply; redirects to
    // a port nobody listens on; redirects to itself for ever, or with an
    // address too long to follow. The earlier
    // reply must not be taken for the answer to any of these.
    struct {
        int nStatus;
        bool bSilent;
        std::string strLocation;
        size_t nEndpointRequests;
    } const cases[] = {
        {404, false, "", 1},
        {0, true, "", 1},
        {302, false, "http://127.0.0.1:1/videos/AbC123.flv", 1},
        {302, false, std::string("http://www.youtube.com") + STREAM_OBJECT, 21},  // the first and 20 redirections
        // A Location too long to be taken whole is not followed cut short.
        {302, false, std::string("http://www.youtube.com") + STREAM_OBJECT + "&pad=" + std::string(300, 'x'), 1},
    };
    size_t nEndpointRequests = StreamRequests().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nStatus << (c.bSilent ? " silent " : " ") << c.strLocation);
        m_nStreamStatus = c.nStatus;
        m_bStreamSilent = c.bSilent;
        m_strStreamLocation = c.strLocation;
        DownloadTo(0, "refused");
        EXPECT_EQ(m_tavmio.TakeMessage(), "Error!");
        nEndpointRequests += c.nEndpointRequests;
        EXPECT_EQ(StreamRequests().size(), nEndpointRequests);
        EXPECT_EQ(m_stream.Requests().size(), 1u) << "only the first download reached the stream";
        EXPECT_FALSE(tavtest::FileExists(m_dir.File("refused.flv")));
    }
}

TEST_F(Download, OutputFilesThatCannotBeWrittenAreReportedAndNothingElseIsWritten)
{
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(8 * 1024, 13);
    m_stream.SetPlan(plan);

    // Held open by someone else, without sharing: it cannot be opened.
    const std::string strLocked = m_dir.File("locked.flv");
    ASSERT_TRUE(tavtest::WriteFileBytes(strLocked, "old"));
    HANDLE hLocked = CreateFileA(strLocked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLocked, INVALID_HANDLE_VALUE);
    DownloadTo(0, "locked.flv");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Can't open the file for writing!\n" + Lower(strLocked));
    CloseHandle(hLocked);
    EXPECT_EQ(tavtest::ReadFileBytes(strLocked), "old");
    EXPECT_EQ(FolderContents(m_dir.Path()), std::vector<std::string>{"locked.flv"});
    EXPECT_TRUE(NoExplorerOn(m_dir.Path()));

    // A file on a full disk: every write fails.
    const std::string strFullDir = tavtest::GetEnv("TAVMIO_FULL_DEVICE_DIR");
    ASSERT_FALSE(strFullDir.empty());
    m_tavmio.StartDownload(PAGE_ADDRESS, 0);
    HWND hSave = m_tavmio.WaitForDialog("Save As");
    ASSERT_NE(hSave, nullptr);
    m_tavmio.Save(hSave, strFullDir + "\\full.flv");
    // The device may or may not count as an existing file for the dialog.
    HWND hBox = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND h : TopWindows([&](HWND w) {
                 return ProcessOf(w) == m_tavmio.Pid() && tavtest::CDialogWatcher::IsMessageBox(w);
             }))
            hBox = h;
        return hBox != nullptr;
    }));
    if (TextOf(hBox) == "Save As")
        PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    EXPECT_EQ(m_tavmio.TakeMessage(), "Can't write to the file!\n" + Lower(strFullDir + "\\full.flv"));
    EXPECT_EQ(FolderContents(strFullDir), std::vector<std::string>{"full.flv"});
}

// --- progress during and after the transfer --------------------------------

TEST_F(Download, ProgressMovesDuringASlowTransfer)
{
    // About four seconds at a steady pace: the bar grows and, past the
    // first two seconds, the label's rate changes as it goes.
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(1024 * 1024, 23);
    plan.nChunk = 16 * 1024;
    plan.dwChunkDelayMs = 62;
    m_stream.SetPlan(plan);
    DownloadTo(0, "paced");

    std::vector<int> widths;
    std::set<std::string> rates;
    int nShot = 0;
    while (!m_tavmio.HasMessageBox() && !m_stream.WaitForAllSent(0)) {
        int nWidth = m_tavmio.BarWidth();
        if (widths.empty() || nWidth != widths.back())
            widths.push_back(nWidth);
        std::string strSpeed = m_tavmio.ItemText(ID_SPEED);
        if (ShownRate(strSpeed) > 0 && rates.insert(strSpeed).second && nShot < 3)
            SaveScreenshot(m_tavmio.Main(), "download-moving-" + std::to_string(++nShot) + ".bmp");
        Sleep(200);
    }
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File("paced.flv")) == plan.strBody);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));

    EXPECT_GE(widths.size(), 4u) << "the bar's width was seen to change fewer than three times";
    for (size_t i = 1; i < widths.size(); ++i)
        EXPECT_GT(widths[i], widths[i - 1]) << "the bar went back";
    EXPECT_GE(rates.size(), 3u) << "the label showed fewer than three rates during the transfer";
}

TEST_F(Download, BarAndLabelEndOnTheFinalValues)
{
    struct {
        const char* pszName;
        size_t nSize;
        size_t nChunk;      // sent at once, then a pause of dwDelayMs
        DWORD dwDelayMs;
    } const cases[] = {
        // Over in much less than the label's two seconds: no rate (or, on a
        // machine too busy for that, the rate of the whole body).
        {"fast", 8 * 1024 * 1024, 65536, 0},
        // Half of it at once; the other half after more than two seconds,
        // all at once: the last values differ from any before them.
        {"fast at the end", 200 * 1024, 100 * 1024, 2200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CStreamServer::CPlan plan;
        plan.strBody = tavtest::PatternBytes(c.nSize, 29);
        plan.nChunk = c.nChunk;
        plan.dwChunkDelayMs = c.dwDelayMs;
        m_stream.SetPlan(plan);
        const std::string strBefore = m_tavmio.ItemText(ID_SPEED);
        const std::string strName = std::string("final ") + c.pszName;

        m_tavmio.StartDownload(PAGE_ADDRESS, 0);
        HWND hSave = m_tavmio.WaitForDialog("Save As");
        ASSERT_NE(hSave, nullptr);
        DWORD dwSaved = GetTickCount();
        m_tavmio.Save(hSave, m_dir.File(strName));
        ASSERT_NE(m_tavmio.WaitForDialog("tavmio"), nullptr);
        DWORD dwDone = GetTickCount() - dwSaved;
        const std::string strSpeed = m_tavmio.ItemText(ID_SPEED);
        EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
        EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File(strName + ".flv")) == plan.strBody);
        EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));

        // The rate over the whole body, taken after its last chunk: that
        // came no sooner than the server's pause, and the box no later. The
        // body began after the save dialog's OK, so the time from there to
        // the box bounds its elapsed time from above only: a transfer may
        // take 1900 ms of the 2100 ms seen here and rightly show no rate.
        EXPECT_TRUE(ShowsFinalSpeed(strSpeed, strBefore, static_cast<long long>(c.nSize), c.dwDelayMs, dwDone + 20))
            << strSpeed << " after " << dwDone << " ms";
        EXPECT_EQ(m_tavmio.ItemText(ID_SPEED), strSpeed) << "changed after the box";
        // The bar full, once Explorer's window no longer covers it.
        EXPECT_TRUE(WaitUntil([&] { return m_tavmio.BarWidth() == m_tavmio.BarClientWidth(); }, 5000))
            << m_tavmio.BarWidth() << " of " << m_tavmio.BarClientWidth();
    }
    SaveScreenshot(m_tavmio.Main(), "download-final.bmp");
}

// --- stopping, in every phase of a download ---------------------------------

TEST_F(Download, StopOrDownloadInEveryPhaseLeavesTheProgramWorking)
{
    tavtest::CUnansweredListener unanswered;
    ASSERT_TRUE(unanswered.IsReady());
    tavtest::CSilentNameServer nameServer;
    ASSERT_TRUE(nameServer.IsListening()) << "port 53";
    const std::string strTempPage = TemporaryPage();
    CStreamServer::CPlan small;
    small.strBody = tavtest::PatternBytes(700, 31);
    CStreamServer::CPlan stalled;
    stalled.strBody = tavtest::PatternBytes(1024 * 1024, 37);
    stalled.nFirstPart = 20 * 1024;
    const std::string strPlayerPage = m_strPage;

    size_t nPagesBefore = 0;
    std::string strOutput; // the phase's output file, once there is one
    struct CPhase {
        const char* pszName;
        std::function<void()> arrange; // before Download
        bool bSave;                    // the phase comes after the save dialog
        std::function<bool()> reached;
    };
    const CPhase phases[] = {
        {"page header",
         [&] { SetNextPage(CServerReply::Raw("", CServerReply::endHold, 60000)); }, false,
         [&] { return PageRequests() > nPagesBefore; }},
        {"page body",
         [&] {
             SetNextPage(CServerReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'p'),
                                           CServerReply::endHold, 60000));
         },
         false, [&] { return FileSize(strTempPage) == 1000; }},
        {"message box up", [&] { m_strPage = "<html>no player here</html>\n"; }, false,
         [&] { return m_tavmio.HasMessageBox(); }},
        {"save dialog open", [] {}, false, [&] { return m_tavmio.WaitForDialog("Save As", 0) != nullptr; }},
        {"stream host lookup",
         [&] {
             while (nameServer.WaitForQuestion(0)) {
             }
             m_strStreamLocation = "http://stalled.example/videos/AbC123.flv";
         },
         true, [&] { return nameServer.WaitForQuestion(0); }},
        {"stream connect", [&] { m_strStreamLocation = unanswered.Url("/unanswered/AbC123.flv"); }, true,
         [&] { return m_tavmio.ItemText(ID_REQUEST).find("GET /unanswered/") == 0; }},
        {"body", [&] { m_stream.SetPlan(stalled); }, true,
         [&] { return m_stream.WaitForPause(0) && FileSize(strOutput) == 20 * 1024; }},
    };
    auto restore = [&] {
        m_strPage = strPlayerPage;
        m_strStreamLocation.clear();
        m_stream.SetPlan(small);
    };
    int nRow = 0;
    for (const CPhase& phase : phases) {
        for (int nAction : {ID_STOP, ID_DOWNLOAD}) {
            SCOPED_TRACE(testing::Message() << (nAction == ID_STOP ? "Stop" : "Download") << " in " << phase.pszName);
            restore();
            DeleteFileA(strTempPage.c_str());
            nPagesBefore = PageRequests();
            strOutput.clear();
            phase.arrange();
            m_tavmio.StartDownload(PAGE_ADDRESS, 0);
            if (phase.bSave) {
                HWND hSave = m_tavmio.WaitForDialog("Save As");
                ASSERT_NE(hSave, nullptr);
                strOutput = m_dir.File("phase " + std::to_string(++nRow) + ".flv");
                m_tavmio.Save(hSave, strOutput);
            }
            ASSERT_TRUE(WaitUntil(phase.reached)) << "the download did not reach the phase";
            restore();
            ASSERT_TRUE(m_tavmio.PressAndWait(nAction));

            if (nAction == ID_STOP) {
                // Nothing left over: no box, no dialog, the window usable,
                // the page and the output file closed.
                EXPECT_FALSE(m_tavmio.HasMessageBox());
                EXPECT_EQ(m_tavmio.WaitForDialog("Save As", 0), nullptr);
                EXPECT_TRUE(IsWindowEnabled(m_tavmio.Main()));
                EXPECT_TRUE(!tavtest::FileExists(strTempPage) || IsClosed(strTempPage));
                EXPECT_TRUE(strOutput.empty() || !tavtest::FileExists(strOutput) || IsClosed(strOutput));
                m_tavmio.StartDownload(PAGE_ADDRESS, 0);
            }
            // A whole download now works in the same program.
            HWND hSave = m_tavmio.WaitForDialog("Save As");
            ASSERT_NE(hSave, nullptr);
            const std::string strAfter = m_dir.File("after " + std::to_string(++nRow) + ".flv");
            m_tavmio.Save(hSave, strAfter);
            EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
            EXPECT_TRUE(tavtest::ReadFileBytes(strAfter) == small.strBody);
            EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));
            EXPECT_TRUE(IsWindowEnabled(m_tavmio.Main()));
        }
    }
}

TEST_F(Download, EscapeStopsTheDownloadBeforeTheProgramEnds)
{
    // During the body, and while the page's header is awaited: the program
    // ends at once, cleanly, and says nothing on its way out.
    CStreamServer::CPlan plan;
    plan.strBody = tavtest::PatternBytes(1024 * 1024, 41);
    plan.nFirstPart = 20 * 1024;
    m_stream.SetPlan(plan);
    DownloadTo(0, "escaped");
    const std::string strFile = m_dir.File("escaped.flv");
    ASSERT_TRUE(m_stream.WaitForPause(WAIT_MS));
    ASSERT_TRUE(WaitForFileSize(strFile, 20 * 1024));

    CTavmio other;
    ASSERT_TRUE(other.Start());
    SetNextPage(CServerReply::Raw("", CServerReply::endHold, 60000));
    size_t nPages = PageRequests();
    other.StartDownload(PAGE_ADDRESS, 0);
    ASSERT_TRUE(WaitUntil([&] { return PageRequests() > nPages; }));

    for (CTavmio* pProgram : {&m_tavmio, &other}) {
        pProgram->PressEscape();
        bool bBox = false;
        DWORD dwExitCode = 1;
        EXPECT_TRUE(WaitUntil([&] {
            bBox = bBox || pProgram->HasMessageBox();
            return pProgram->WaitForExit(0, &dwExitCode);
        }));
        EXPECT_FALSE(bBox);
        EXPECT_EQ(dwExitCode, 0u);
    }
    EXPECT_TRUE(m_stream.WaitForClientClose(WAIT_MS));
    EXPECT_TRUE(IsClosed(strFile));
    EXPECT_TRUE(tavtest::ReadFileBytes(strFile) == plan.strBody.substr(0, 20 * 1024));
}

// --- replies that cannot be saved as they are --------------------------------

TEST_F(Download, BrokenReplyHeadersAndLengthsLeaveTheChosenFileAlone)
{
    const std::string strChosen = m_dir.File("chosen.flv");
    const std::string strOld = "the user's older file, longer than any body here";
    // A length field with a longer name comes first; the real one counts.
    m_strStreamReply = "HTTP/1.1 200 OK\r\nX-Content-Length: 3\r\nContent-Length: 10\r\n\r\n0123456789";
    ASSERT_TRUE(tavtest::WriteFileBytes(strChosen, strOld));
    DownloadTo(0, "chosen.flv");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_EQ(tavtest::ReadFileBytes(strChosen), "0123456789");
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));

    const std::string strOk = "HTTP/1.1 200 OK\r\n";
    struct {
        const char* pszName;
        std::string strReply;
    } const cases[] = {
        {"header longer than its buffer",
         strOk + "Content-Length: 10\r\nX-Pad: " + std::string(1100, 'p') + "\r\n\r\n0123456789"},
        {"header cut off by the close", strOk + "Content-Length: 10\r\n"},
        {"no length, ended by the close", strOk + "Content-Type: video/x-flv\r\n\r\nsome body bytes"},
        {"chunked", strOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
        {"chunked with a length", strOk + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
        {"negative length", strOk + "Content-Length: -5\r\n\r\nhello"},
        {"length not a number", strOk + "Content-Length: many\r\n\r\nhello"},
        {"length with trailing text", strOk + "Content-Length: 5abc\r\n\r\nhello"},
        {"two lengths that disagree", strOk + "Content-Length: 5\r\nContent-Length: 3\r\n\r\nhello"},
        {"only a longer name's length", strOk + "X-Content-Length: 5\r\n\r\nhello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_strStreamReply = c.strReply;
        ASSERT_TRUE(tavtest::WriteFileBytes(strChosen, strOld));
        DownloadTo(0, "chosen.flv");
        EXPECT_EQ(m_tavmio.TakeMessage(), "Error!");
        EXPECT_EQ(tavtest::ReadFileBytes(strChosen), strOld);
        EXPECT_TRUE(IsWindowEnabled(m_tavmio.Main()));
    }
    // None of them opened the folder.
    EXPECT_TRUE(NoExplorerOn(m_dir.Path()));
}

// --- the temporary page -------------------------------------------------------

TEST_F(Download, TwoInstancesKeepTheirOwnTemporaryPages)
{
    // The other instance's page stops half-way, long enough for this one to
    // fetch its own page, resolve it and download.
    CStreamServer pageServer;
    ASSERT_TRUE(pageServer.IsListening());
    CStreamServer::CPlan page;
    page.strBody = std::string(4000, ' ') + "\n" + PlayerPage("Other Instance");
    page.nFirstPart = 2000;
    pageServer.SetPlan(page);
    CStreamServer::CPlan video;
    video.strBody = tavtest::PatternBytes(3000, 43);
    m_stream.SetPlan(video);

    CTavmio other;
    ASSERT_TRUE(other.Start());
    other.StartDownload(pageServer.Url("/watch?v=AbC123"), 0);
    ASSERT_TRUE(pageServer.WaitForPause(WAIT_MS));
    ASSERT_TRUE(WaitForFileSize(TemporaryPage(), 2000));

    DownloadTo(0, "this one");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File("this one.flv")) == video.strBody);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));

    pageServer.Release();
    HWND hSave = other.WaitForDialog("Save As");
    ASSERT_NE(hSave, nullptr) << "the other instance's page was spoiled";
    EXPECT_EQ(CTavmio::ProposedName(hSave), "Other Instance");
    other.Save(hSave, m_dir.File("other one"));
    EXPECT_EQ(other.TakeMessage(), "Download Complete");
    EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File("other one.flv")) == video.strBody);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));

    // Both pages were removed after reading.
    std::string strFolder = TemporaryPage().substr(0, TemporaryPage().rfind('\\'));
    for (const std::string& strName : FolderContents(strFolder))
        EXPECT_NE(strName.compare(0, 11, "tmpdownload"), 0) << strName << " was left behind";
}

TEST_F(Download, TemporaryPageHeldByAnotherProcessIsNoFailure)
{
    const std::string strHeld = TemporaryPage();
    ASSERT_TRUE(tavtest::WriteFileBytes(strHeld, "someone else's"));
    HANDLE hHeld = CreateFileA(strHeld.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    CStreamServer::CPlan video;
    video.strBody = tavtest::PatternBytes(3000, 47);
    m_stream.SetPlan(video);

    DownloadTo(0, "despite");
    EXPECT_EQ(m_tavmio.TakeMessage(), "Download Complete");
    EXPECT_TRUE(tavtest::ReadFileBytes(m_dir.File("despite.flv")) == video.strBody);
    EXPECT_TRUE(CloseExplorerOn(m_dir.Path()));
    CloseHandle(hHeld);
    EXPECT_EQ(tavtest::ReadFileBytes(strHeld), "someone else's");
    DeleteFileA(strHeld.c_str());
}

}  // namespace
