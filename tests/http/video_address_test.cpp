// Video address resolution against the scripted loopback server: fetching a
// page through redirections into a file, the messages on failures, and the
// stream address and proposed name taken from the page's player line.
#include "VideoAddress.h"

#include "DialogWatcher.h"
#include "LoopbackServer.h"
#include "ProgramDriver.h"
#include "StopSignal.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using tavtest::CDialogWatcher;
using tavtest::CLoopbackServer;
using tavtest::CServerReply;

namespace {

// A single namespace-scope object, so it is constructed before any test body runs and destroyed
// only after the last one.
tavtest::CWinsockScope g_winsock;
// Messages are captioned with the application's title.
CWinApp g_app("tavmio");

// Compared for exact equality with the texts of the message boxes the program shows, so any change
// to that wording must be made here too.
const char* const CANNOT_CONNECT = "Error!Can't connect to the youtube server!";
const char* const CLOSED = "Connecting closed by the server!";
const char* const TIMED_OUT = "Time out when reading the data.";

using Texts = std::vector<std::string>;

// Runs FetchPage while answering its message boxes.
struct CFetchResult {
    // What FetchPage returned.
    BOOL bResult;
    // The texts of the message boxes shown during the call, in the order the watcher reports them.
    Texts messages;
};

// The watcher is created before FetchPage and read after it, so it sees only the boxes raised by
// this one call. Each box is also checked to carry the application's title, one expectation per
// box.
CFetchResult Fetch(const std::string& strAddress, const std::string& strFile)
{
    CDialogWatcher watcher;
    CFetchResult result;
    result.bResult = FetchPage(strAddress.c_str(), strFile.c_str());
    result.messages = watcher.MessageTexts();
    for (const tavtest::CShownDialog& dialog : watcher.Dialogs())
        EXPECT_EQ("tavmio", dialog.strCaption);
    return result;
}

// Starts a listener with no responder, reads its port and destroys it on return. The returned
// number therefore names a port where nothing listens any more, which the failure table uses as a
// Location no connection can reach.
unsigned short ClosedPort()
{
    CLoopbackServer closed(nullptr);
    return closed.Port();
}

TEST(DownloadFolder, IsTavmioInApplicationData)
{
    // An empty APPDATA stops the test here, so the comparison never runs against a bare
    // "\\Tavmio".
    const std::string strAppData = tavtest::GetEnv("APPDATA");
    ASSERT_FALSE(strAppData.empty());
    // lstrcmpiA compares without regard to case and returns 0 only when the two paths match.
    EXPECT_EQ(0, lstrcmpiA((strAppData + "\\Tavmio").c_str(), GetDownloadFolder()));
}

TEST(SplitAddress, Cases)
{
    struct {
        const char* pszAddress;
        BOOL bResult;
        const char* pszHost;
        const char* pszObject;
        int nPort;
    } cases[] = {
        {"http://www.youtube.com/watch?v=AbC123&feature=x", TRUE, "www.youtube.com", "/watch?v=AbC123&feature=x", 80},
        {"http://127.0.0.1:8080/p?q=1#top", TRUE, "127.0.0.1", "/p?q=1#top", 8080},
        {"http://host/a b/c", TRUE, "host", "/a%20b/c", 80},
        {"http://host/x/../y", TRUE, "host", "/y", 80},
        {"not an address", FALSE, "", "", 0},
        {"/relative/path", FALSE, "", "", 0},
        {"", FALSE, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszAddress);
        // The outputs start as "old" and -1, so the FALSE rows prove that SplitAddress clears them
        // to empty strings and 0 rather than leaving them untouched.
        CString strHost = "old", strObject = "old";
        int nPort = -1;
        EXPECT_EQ(c.bResult, SplitAddress(c.pszAddress, strHost, strObject, nPort));
        EXPECT_STREQ(c.pszHost, strHost);
        EXPECT_STREQ(c.pszObject, strObject);
        EXPECT_EQ(c.nPort, nPort);
    }
}

TEST(FetchPage, RedirectionsAcrossPortsAreFollowed)
{
    // first:/start -302-> second:/via -301-> third:/on -303-> first:/final -> 200
    const std::string strPage = tavtest::PatternBytes(50000);
    // This is filled in at the Url call below, before any request is sent. The lambda in third
    // captures it by reference because first, whose address it names, does not exist yet.
    std::string strFinal;
    CLoopbackServer third([&](const std::string&) { return CServerReply::Redirect(strFinal, 303); });
    // The servers are built from the end of the chain backwards, because each redirect needs the
    // Url of the server it points to.
    CLoopbackServer second(CLoopbackServer::Script({CServerReply::Redirect(third.Url("/on"), 301)}));
    CLoopbackServer first(CLoopbackServer::Routes({
        {"/start", CServerReply::Redirect(second.Url("/via"), 302)},
        {"/final", CServerReply::Http(200, strPage)},
    }));
    strFinal = first.Url("/final");

    tavtest::CTempDir dir;
    const CFetchResult result = Fetch(first.Url("/start"), dir.File("page"));
    EXPECT_TRUE(result.bResult);
    EXPECT_EQ(Texts(), result.messages);
    EXPECT_EQ(strPage, tavtest::ReadFileBytes(dir.File("page")));

    // Two requests on first and one each on second and third mean that every hop was requested
    // exactly once, and in chain order.
    const std::vector<std::string> requests = first.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("/start", CLoopbackServer::RequestObject(requests[0]));
    EXPECT_EQ("/final", CLoopbackServer::RequestObject(requests[1]));
    EXPECT_EQ(1u, second.Requests().size());
    EXPECT_EQ(1u, third.Requests().size());
    // The Host line names the host only, whatever the port.
    EXPECT_EQ("127.0.0.1", CLoopbackServer::RequestField(requests[1], "Host"));
}

TEST(FetchPage, FailureCases)
{
    // Written into the page file before every row. Rows that still expect it prove the file was
    // never opened for writing, while rows expecting other content prove it was truncated or
    // rewritten.
    const std::string strEarlier(6000, 'X'); // a longer page fetched before
    // Set per row before the fetch; the responders read it through their reference captures.
    std::string strSelf;                     // "http://127.0.0.1:<port>" of the row's server
    const std::string strClosed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    // Turns a fixed reply into a responder that ignores the requested object.
    auto reply = [](const CServerReply& r) { return [r](const std::string&) { return r; }; };
    // A Location of exactly n characters back to the same server.
    auto locationOf = [&](size_t n) {
        // Pads strSelf + "/" with 'a' up to exactly n characters. For example, a 22-character
        // strSelf plus "/" is 23 characters, so n = 255 adds 232 'a's.
        return [&strSelf, n](const std::string& strObject) {
            // Any object other than "/start" is the redirect target, which answers 200 "arrived";
            // that is why the 255 row expects two requests and that body.
            if (strObject != "/start")
                return CServerReply::Http(200, "arrived");
            std::string strLocation = strSelf + "/";
            strLocation += std::string(n - strLocation.size(), 'a');
            return CServerReply::Redirect(strLocation);
        };
    };
    // Promises 5000 body bytes; the "closed mid-body" row then sends only 3000 and closes. That
    // row expects CLOSED and keeps the 3000 bytes written so far. The row whose header lacks an
    // empty line also gets CLOSED, but leaves the file empty.
    const std::string strHead5000 = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n";

    struct {
        const char* pszName;
        std::function<CServerReply(const std::string& strObject)> responder;
        BOOL bResult;
        Texts messages;
        std::string strFile; // the file afterwards
        size_t nRequests;
    } cases[] = {
        {"reply not starting with HTTP", reply(CServerReply::Raw("<html>hello</html>")), FALSE,
         {CANNOT_CONNECT}, strEarlier, 1},
        {"404", reply(CServerReply::Http(404, "missing")), FALSE, {CANNOT_CONNECT}, strEarlier, 1},
        {"status cut short", reply(CServerReply::Raw("HTTP/1.1")), FALSE, {CANNOT_CONNECT}, strEarlier, 1},
        {"header without empty line", reply(CServerReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n")),
         FALSE, {CLOSED}, "", 1},
        {"closed mid-body", reply(CServerReply::Raw(strHead5000 + std::string(3000, 'b'))), FALSE, {CLOSED},
         std::string(3000, 'b'), 1},
        {"no Content-Length", reply(CServerReply::Raw("HTTP/1.1 200 OK\r\n\r\nbody")), TRUE, {}, "", 1},
        {"Content-Length not a number", reply(CServerReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nbody")),
         TRUE, {}, "", 1},
        {"short page after a longer one", reply(CServerReply::Http(200, "short")), TRUE, {}, "short", 1},
        {"redirection without Location", reply(CServerReply::Raw("HTTP/1.1 302 Found\r\n\r\n")), FALSE,
         {CANNOT_CONNECT}, strEarlier, 1},
        {"relative Location", reply(CServerReply::Redirect("/elsewhere")), FALSE, {CANNOT_CONNECT}, strEarlier, 1},
        {"Location to a closed port", reply(CServerReply::Redirect(strClosed)), FALSE, {CANNOT_CONNECT},
         strEarlier, 1},
        {"Location of 255 characters", locationOf(255), TRUE, {}, "arrived", 2},
        {"Location of 256 characters", locationOf(256), FALSE, {CANNOT_CONNECT}, strEarlier, 1},
        {"endless redirection", [&](const std::string&) { return CServerReply::Redirect(strSelf + "/again"); },
         FALSE, {CANNOT_CONNECT}, strEarlier, 1 + MAX_REDIRECTIONS},
        // Fields count by their whole name only.
        {"a longer name ending in Content-Length first",
         reply(CServerReply::Raw("HTTP/1.1 200 OK\r\nX-Content-Length: 3\r\nContent-Length: 10\r\n\r\n0123456789")),
         TRUE, {}, "0123456789", 1},
        {"Content-Location before Location",
         [&](const std::string& strObject) {
             if (strObject == "/start")
                 return CServerReply::Raw("HTTP/1.1 302 Found\r\nContent-Location: /wrong\r\nLocation: " + strSelf +
                                          "/right\r\nContent-Length: 0\r\n\r\n");
             return CServerReply::Http(200, strObject);
         },
         TRUE, {}, "/right", 2},
        {"two Locations that disagree",
         reply(CServerReply::Raw("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/a\r\nLocation: "
                                 "http://127.0.0.1:1/b\r\n\r\n")),
         FALSE, {CANNOT_CONNECT}, strEarlier, 1},
    };
    // Each row gets a fresh server and a fresh folder, so request counts and file contents never
    // carry over between rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A copy of the row's responder, taken by value into the server's lambda.
        const auto responder = c.responder;
        CLoopbackServer server([responder](const std::string& strRequest) {
            // The server passes the whole request text; RequestObject reduces it to the object
            // path that the responders compare against "/start".
            return responder(CLoopbackServer::RequestObject(strRequest));
        });
        // Must run before Fetch, since the locationOf and self-redirect responders build their
        // Locations from it.
        strSelf = server.Url("");
        tavtest::CTempDir dir;
        ASSERT_TRUE(tavtest::WriteFileBytes(dir.File("page"), strEarlier));

        const CFetchResult result = Fetch(server.Url("/start"), dir.File("page"));
        EXPECT_EQ(c.bResult, result.bResult);
        EXPECT_EQ(c.messages, result.messages);
        EXPECT_EQ(c.strFile, tavtest::ReadFileBytes(dir.File("page")));
        // The endless row expects 1 + MAX_REDIRECTIONS requests: the first one plus each
        // redirection followed before FetchPage gives up.
        EXPECT_EQ(c.nRequests, server.Requests().size());
    }
}

TEST(FetchPage, FileThatCannotBeOpenedFailsQuietly)
{
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Http(200, "page")}));
    tavtest::CTempDir dir;
    // The page is placed in a subfolder that was never created, so opening the file fails. The
    // expectations show that this failure returns FALSE without any message box.
    const CFetchResult result = Fetch(server.Url("/"), dir.File("missing\\page"));
    EXPECT_FALSE(result.bResult);
    EXPECT_EQ(Texts(), result.messages);
}

TEST(FetchPage, AddressTooLongForARequestIsNotSent)
{
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Http(200, "page")}));
    tavtest::CTempDir dir;
    // An object of over 1100 characters. Zero requests together with CANNOT_CONNECT show that the
    // length is rejected before anything is sent.
    const CFetchResult result = Fetch(server.Url("/" + std::string(1100, 'a')), dir.File("page"));
    EXPECT_FALSE(result.bResult);
    EXPECT_EQ(Texts{CANNOT_CONNECT}, result.messages);
    EXPECT_EQ(0u, server.Requests().size());
}

// The slow cases, side by side: the server stops sending in the middle of the
// body, or sends no reply at all, and keeps the connection open past the
// 30-second receive time-out.
TEST(FetchPage, StalledTransferTimesOut)
{
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Raw(
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", CServerReply::endHold, 60000)}));
    CLoopbackServer silent(CLoopbackServer::Script({CServerReply::Raw("", CServerReply::endHold, 60000)}));
    tavtest::CTempDir dir;
    ASSERT_TRUE(tavtest::WriteFileBytes(dir.File("silent"), "earlier page"));
    CDialogWatcher watcher;
    // Both start as TRUE, so the later EXPECT_FALSE checks can only pass if FetchPage really
    // returned FALSE.
    BOOL bBody = TRUE, bHeader = TRUE;
    {
        // The header-wait fetch runs on its own thread while the body-stall fetch runs on this
        // one. The two time-outs therefore overlap instead of adding up, and the results are read
        // only after the block ends.
        tavtest::CTestThread header([&] { bHeader = FetchPage(silent.Url("/").c_str(), dir.File("silent").c_str()); });
        bBody = FetchPage(server.Url("/").c_str(), dir.File("page").c_str());
    }
    EXPECT_FALSE(bBody);
    // The ten bytes received before the stall stay in the file.
    EXPECT_EQ("0123456789", tavtest::ReadFileBytes(dir.File("page")));
    // A header that never comes is a server that cannot be reached; the
    // page file is not touched.
    EXPECT_FALSE(bHeader);
    EXPECT_EQ("earlier page", tavtest::ReadFileBytes(dir.File("silent")));
    Texts messages = watcher.MessageTexts();
    // Sorted because the two fetches run on different threads and their boxes can appear in either
    // order.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ((Texts{CANNOT_CONNECT, TIMED_OUT}), messages);
}

TEST(FetchPage, StopOnItsThreadEndsItAtOnceWithoutAMessage)
{
    const std::string strHead = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n";
    struct {
        const char* pszName;
        CServerReply reply;
        // Also the condition the test waits for before stopping, so that the stop lands in the
        // named stage.
        std::string strFile; // what the page file holds when the stop comes
    } const cases[] = {
        {"waiting for the reply header", CServerReply::Raw("", CServerReply::endHold, 60000), "earlier"},
        {"in the body", CServerReply::Raw(strHead + std::string(1000, 'b'), CServerReply::endHold, 60000),
         std::string(1000, 'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLoopbackServer server(CLoopbackServer::Script({c.reply}));
        tavtest::CTempDir dir;
        const std::string strFile = dir.File("page");
        ASSERT_TRUE(tavtest::WriteFileBytes(strFile, "earlier"));
        CDialogWatcher watcher;
        CStopSignal stop;
        BOOL bResult = TRUE;
        {
            tavtest::CTestThread thread([&] {
                // Made on the fetching thread itself, so the signal applies to the fetch running
                // there.
                CStopSignal::CScope scope(stop);
                bResult = FetchPage(server.Url("/").c_str(), strFile.c_str());
            });
            // A received request and a file holding the row's content mean the fetch has reached
            // the stage under test. In the header row, "earlier" shows that the file has not yet
            // been replaced.
            ASSERT_TRUE(server.WaitForRequests(1, 10000));
            ASSERT_TRUE(tavtest::WaitUntil([&] { return tavtest::ReadFileBytes(strFile) == c.strFile; }, 10000));
            stop.Set();
            // Both servers hold their connections open for 60000, so an end within 10 seconds can
            // only come from the stop.
            EXPECT_TRUE(thread.WaitForEnd(10000)) << "still fetching after the stop";
        }
        EXPECT_FALSE(bResult);
        EXPECT_EQ(Texts(), watcher.MessageTexts());
        // Not held open any more.
        HANDLE hFile = CreateFileA(strFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, hFile);
        CloseHandle(hFile);
    }
}

TEST(ReplyFields, WholeNamesAndLengths)
{
    // FindReplyField's result and value, and what GetContentLength makes of
    // the same header.
    struct {
        // Each row is placed between the status line and the empty line at the point where
        // strHeader is built.
        const char* pszHeader; // the field lines after "HTTP/1.1 200 OK"
        // 1 means the field was found once, or twice with the same value. 0 means absent,
        // including names that only end in "Content-Length" or carry a space before the colon. -1
        // means two copies that disagree.
        int nFound;
        const char* pszValue;
        // GetContentLength accepts only plain digits, with spaces or tabs around them. Signs,
        // trailing text, inner spaces, lists and empty values are refused. 999999999999999999 fits
        // a LONGLONG, while 9999999999999999999 exceeds its maximum of 9223372036854775807 and is
        // refused.
        BOOL bLength;
        LONGLONG nLength;
    } const cases[] = {
        {"Content-Length: 42", 1, "42", TRUE, 42},
        {"content-length:42", 1, "42", TRUE, 42},
        {"Content-Length: \t 42 \t", 1, "42", TRUE, 42},
        {"Content-Length: 0", 1, "0", TRUE, 0},
        {"X-Content-Length: 5", 0, "", FALSE, 0},
        {"X-Content-Length: 5\r\nContent-Length: 7", 1, "7", TRUE, 7},
        {"Content-Length : 5", 0, "", FALSE, 0},
        {"Content-Length: 7\r\nContent-Length: 7", 1, "7", TRUE, 7},
        {"Content-Length: 7\r\nContent-Length: 8", -1, "", FALSE, 0},
        {"Content-Length: -5", 1, "-5", FALSE, 0},
        {"Content-Length: +5", 1, "+5", FALSE, 0},
        {"Content-Length: 12abc", 1, "12abc", FALSE, 0},
        {"Content-Length: 1 2", 1, "1 2", FALSE, 0},
        {"Content-Length: 7, 7", 1, "7, 7", FALSE, 0},
        {"Content-Length:", 1, "", FALSE, 0},
        {"Content-Length: 999999999999999999", 1, "999999999999999999", TRUE, 999999999999999999LL},
        {"Content-Length: 9999999999999999999", 1, "9999999999999999999", FALSE, 0},
        {"Transfer-Encoding: chunked", 0, "", FALSE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszHeader);
        const CString strHeader = CString("HTTP/1.1 200 OK\r\n") + c.pszHeader + "\r\n\r\n";
        CString strValue;
        EXPECT_EQ(c.nFound, FindReplyField(strHeader, "Content-Length", strValue));
        // The value is checked only when the field was found once; otherwise it must be empty.
        EXPECT_STREQ(c.nFound == 1 ? c.pszValue : "", strValue);
        LONGLONG nLength = 0;
        // nLength starts at 0, and every refused row expects 0, so a refusal leaves it unchanged.
        EXPECT_EQ(c.bLength, GetContentLength(strHeader, nLength));
        EXPECT_EQ(c.nLength, nLength);
    }
    // The status line is not a field, and a header without line ends has
    // none.
    CString strValue;
    // A field counts only after a line end, so text before the status line is not read. In the
    // second call the field line never ends, so it is not found.
    EXPECT_EQ(0, FindReplyField("Content-Length: 5 HTTP/1.1 200 OK\r\n\r\n", "Content-Length", strValue));
    EXPECT_EQ(0, FindReplyField("HTTP/1.1 200 OK\r\nContent-Length: 5", "Content-Length", strValue));
}

TEST(TemporaryPage, EachUserGetsANameOfItsOwn)
{
    tavtest::CTempDir dir;
    const CString strFolder = dir.Path().c_str();
    const std::string strBase = dir.File("tmpdownload");
    {
        // While first is alive, its name is taken, so second gets the ".2" suffix.
        CTemporaryPage first(strFolder);
        EXPECT_EQ(strBase, first.GetPath().Str());
        CTemporaryPage second(strFolder);
        EXPECT_EQ(strBase + ".2", second.GetPath().Str());
    }
    // Free again once its user is done; a page left behind is no user.
    ASSERT_TRUE(tavtest::WriteFileBytes(strBase, "left behind"));
    {
        // A file with no live CTemporaryPage behind it does not block the plain name.
        CTemporaryPage again(strFolder);
        EXPECT_EQ(strBase, again.GetPath().Str());
    }
    // A file some other process holds open, and a folder of that name, are
    // passed over.
    HANDLE hHeld = CreateFileA(strBase.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    ASSERT_TRUE(CreateDirectoryA((strBase + ".2").c_str(), nullptr));
    {
        CTemporaryPage page(strFolder);
        EXPECT_EQ(strBase + ".3", page.GetPath().Str());
    }
    CloseHandle(hHeld);
    // After both pages are destroyed, the content is unchanged, so neither object deleted or
    // rewrote a file it did not create.
    EXPECT_EQ("left behind", tavtest::ReadFileBytes(strBase));

    // A missing folder keeps the usual name (and the download fails there,
    // as it does for anyone).
    CTemporaryPage missing((dir.Path() + "\\missing").c_str());
    // The name is built without checking whether the folder exists.
    EXPECT_EQ(dir.Path() + "\\missing\\tmpdownload", missing.GetPath().Str());
}

// --- resolution -------------------------------------------------------------

const std::string STREAM = "http://www.youtube.com/get_video?video_id=";
// Yields video id "AbC123", ticket "XyZ" and title "My Clip: 1/2". In the proposed name, ':' and
// '/' each become '_', giving "My Clip_ 1_2".
const std::string WORKED_LINE =
    "<script>var fullscreenUrl = '/watch_fullscreen?fs=1&video_id=AbC123&l=60&t=XyZ&hl=en&title=My Clip: 1/2';";

TEST(ResolveVideoAddress, PlayerLineCases)
{
    // The stream address built from the id and the ticket. Quality 1 adds "&fmt=6", quality 2 adds
    // "&fmt=18", and 0 adds nothing. The unknown quality 7 also adds nothing, and leaves the name
    // untouched although the call succeeds.
    const std::string strAbc = STREAM + "AbC123&t=XyZ&use_get_video_info=1&load_modules=1";
    const char* const UNCHANGED = "(unchanged)";
    struct {
        const char* pszName;
        std::string strPage;
        // The rows "no ticket" and "ticket without a following &" fail yet still set the name,
        // which shows that the title is taken before the ticket is checked. Only the first line
        // containing fullscreenurl is read, even when a later line is complete.
        int nQuality;
        BOOL bResult;
        std::string strStream; // g_strStreamAddress afterwards
        std::string strName;
    } cases[] = {
        {"worked line, high FLV", "<html>\n" + WORKED_LINE + "\n</html>\n", 1, TRUE, strAbc + "&fmt=6", "My Clip_ 1_2"},
        {"worked line, normal FLV", WORKED_LINE, 0, TRUE, strAbc, "My Clip_ 1_2"},
        {"worked line, MP4", WORKED_LINE, 2, TRUE, strAbc + "&fmt=18", "My Clip_ 1_2"},
        {"worked line, unknown quality", WORKED_LINE, 7, TRUE, strAbc, UNCHANGED},
        {"key words in any case", "var FullScreenUrl = '/w?&Video_ID=AbC123&L=1&T=XyZ&TITLE=Mixed Case';", 2, TRUE,
         strAbc + "&fmt=18", "Mixed Case"},
        {"video id without a following &", "fullscreenurl='/w?&t=XyZ&title=T'&video_id=AbC123", 1, FALSE, "", UNCHANGED},
        {"& before the apostrophe", "fullscreenurl='/w?&video_id=AbC123&t=XyZ&title=Tom & Jerry';", 0, TRUE, strAbc,
         "Tom "},
        {"only the first fullscreenurl line", "a fullscreenUrl without parameters\n" + WORKED_LINE, 1, FALSE, "",
         UNCHANGED},
        {"other lines are ignored", "&video_id=Other&t=Bad&title=Bad'\n" + WORKED_LINE, 0, TRUE, strAbc,
         "My Clip_ 1_2"},
        {"no ticket", "fullscreenurl='/w?&video_id=AbC123&hl=en&title=Clip';", 1, FALSE, "", "Clip"},
        {"ticket without a following &", "fullscreenurl='/w?&video_id=AbC123&title=Clip'&t=XyZ", 2, FALSE, "", "Clip"},
        {"no title", "fullscreenurl='/w?&video_id=AbC123&t=XyZ&hl=en'", 1, TRUE, strAbc, UNCHANGED},
        {"title with file name characters", "fullscreenurl &video_id=AbC123&t=XyZ&title=a*b\\c/d?e\"f<g>h|i:j%20k. l'",
         0, TRUE, strAbc, "a_b_c_d_e_f_g_h_i_j%20k. l"},
        {"title to the end of the line", "fullscreenurl &video_id=AbC123&t=XyZ&title=End of line\r\nnext line\r\n",
         0, TRUE, strAbc, "End of line"},
        {"title up to & without apostrophe", "fullscreenurl &video_id=AbC123&t=XyZ&title=abc&x=1", 0, TRUE, strAbc,
         "abc"},
        {"no player line", "<html>&video_id=AbC123&t=XyZ&</html>", 1, FALSE, "", UNCHANGED},
        {"empty page", "", 1, FALSE, "", UNCHANGED},
    };

    // One route per row, keyed by its index, so a single server serves the whole table.
    std::map<std::string, CServerReply> routes;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        routes["/watch?v=" + std::to_string(i)] = CServerReply::Http(200, cases[i].strPage);
    CLoopbackServer server(CLoopbackServer::Routes(routes));
    tavtest::CTempDir dir;
    const std::string strTemp = dir.File("tmpdownload");

    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.pszName);
        // Reset before each call, so failing rows prove that the stream address is left as it was.
        g_strStreamAddress = "(previous)";
        CString strName = UNCHANGED;
        CDialogWatcher watcher;
        EXPECT_EQ(c.bResult, ResolveVideoAddress(server.Url("/watch?v=" + std::to_string(i)).c_str(), strName,
                                                 strTemp.c_str(), c.nQuality));
        EXPECT_STREQ(c.bResult ? c.strStream.c_str() : "(previous)", g_strStreamAddress);
        EXPECT_STREQ(c.strName.c_str(), strName);
        // Every row's page arrives complete, and the temporary file is gone afterwards whether
        // resolution succeeded or not.
        EXPECT_FALSE(tavtest::FileExists(strTemp));
        // Failures to find the player line raise no message box.
        EXPECT_EQ(Texts(), watcher.MessageTexts());
    }
}

TEST(ResolveVideoAddress, TitleInUtf8IsConvertedToTheAnsiCodePage)
{
    // tools/wine-env.sh pins Wine's locale to en-US: another code page is a
    // broken test environment, not a reason to pass.
    ASSERT_EQ(1252u, GetACP()) << "the Windows locale must be en-US (ANSI code page 1252)";
    // The title ends at the apostrophe, so only the bytes before it reach the name.
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Http(
        200, "fullscreenurl &video_id=A&t=T&title=Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5 \xCE\xA9'")}));
    tavtest::CTempDir dir;
    CString strName;
    // Quality 0, with the temporary file in a fresh folder.
    ASSERT_TRUE(ResolveVideoAddress(server.Url("/").c_str(), strName, dir.File("tmp").c_str(), 0));
    // Characters 1252 cannot hold become its default character, "?", which
    // is then replaced like any question mark.
    EXPECT_STREQ("Caf\xE9 \x80 _ _", strName);
}

TEST(ResolveVideoAddress, FailedFetchKeepsTheTemporaryFile)
{
    // A cut transfer leaves the partial page behind, and an earlier page
    // with a complete player line is not read in place of a new one.
    CLoopbackServer server(CLoopbackServer::Script({
        CServerReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n" + std::string(100, 'p')),
        CServerReply::Http(200, "no player line here"),
    }));
    tavtest::CTempDir dir;
    const std::string strTemp = dir.File("tmpdownload");
    // The 200 newlines push the complete player line past the 100 bytes the cut transfer writes.
    // If the file were written over without truncation, the line would survive, and the check that
    // follows would catch it.
    ASSERT_TRUE(tavtest::WriteFileBytes(strTemp, std::string(200, '\n') + WORKED_LINE + "\n"));

    CDialogWatcher watcher;
    CString strName;
    // The first scripted reply is cut after 100 of 900 bytes.
    EXPECT_FALSE(ResolveVideoAddress(server.Url("/").c_str(), strName, strTemp.c_str(), 1));
    EXPECT_EQ(std::string(100, 'p'), tavtest::ReadFileBytes(strTemp));

    ASSERT_TRUE(tavtest::WriteFileBytes(strTemp, std::string(200, '\n') + WORKED_LINE + "\n"));
    // The second reply is complete but has no player line, so resolution fails and the file is
    // deleted.
    EXPECT_FALSE(ResolveVideoAddress(server.Url("/").c_str(), strName, strTemp.c_str(), 1));
    // strName starts empty here, and neither failed call put a title into it.
    EXPECT_TRUE(strName.IsEmpty());
    EXPECT_FALSE(tavtest::FileExists(strTemp));
    // Only the cut transfer raised a box; the missing player line raised none.
    EXPECT_EQ(Texts{CLOSED}, watcher.MessageTexts());
}

} // namespace
