// CHttpSocket against real sockets: the request it builds and sends, the
// reply header it reads from a scripted loopback server (well-formed and
// misbehaving), field and status access, time-outs, connection handling, and
// the class's exports in the program's export directory.
#include "HttpSocket.h"

#include "LoopbackServer.h"
#include "StopSignal.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using tavtest::CLoopbackServer;
using tavtest::CServerReply;

namespace {

// Built at namespace scope, so it exists before main runs the tests and outlives all of them;
// every socket made below depends on it being in place.
tavtest::CWinsockScope g_winsock;

// Opens the socket's state to the tests.
class CProbeSocket : public CHttpSocket {
public:
    using CHttpSocket::m_bConnected;
    using CHttpSocket::m_hSocket;
    using CHttpSocket::m_nPort;
    using CHttpSocket::m_szAddress;
};

// The socket's methods take char* even for text they only read; this only removes const so
// literals and c_str() results can be passed, and a null pointer stays null.
char* Text(const char* psz)
{
    return const_cast<char*>(psz);
}

// Builds a request for pObject, connects to the server and sends it.
int Fetch(CProbeSocket& socket, const CLoopbackServer& server, const char* pObject = "/")
{
    // The request is built into the object before any socket exists; SendRequest(nullptr, 0) below
    // then sends that stored text, as the "built request" case of SendRequestLengthRules shows.
    long nLength = 0;
    socket.FormatRequestHeader(Text("127.0.0.1"), Text(pObject), nLength, nullptr, nullptr, 0, 0, 0);
    // Its result is ignored: when no socket can be made, for instance once a stop is set, Connect
    // fails and Fetch returns 0 without sending anything.
    socket.Socket();
    if (!socket.Connect(Text("127.0.0.1"), server.Port()))
        return 0;
    // Returns SendRequest's result, 1 when the stored request went out; 0 from any step means
    // nothing reached the server.
    return socket.SendRequest(nullptr, 0);
}

// Collects the stored reply header line by line; the loop runs until GetResponseLine returns -1,
// which also rewinds it to the first line, so later calls start over.
std::string StoredHeader(CHttpSocket& socket)
{
    std::string strHeader;
    // 64 bytes is smaller than some header lines, so a long line arrives over several calls and is
    // appended in order.
    char buffer[64];
    int nCopied;
    while ((nCopied = socket.GetResponseLine(buffer, sizeof(buffer))) != -1)
        strHeader.append(buffer, static_cast<size_t>(nCopied));
    return strHeader;
}

// Everything Receive delivers until it reports the end.
std::string ReceiveRest(CHttpSocket& socket, long* pnLast = nullptr)
{
    // Reads until Receive returns 0 (the peer closed, or the socket is already closed) or -1
    // (time-out), as EndOfTransferCases checks; pnLast keeps that last value for the caller.
    std::string strData;
    char buffer[1024];
    long nRead;
    while ((nRead = socket.Receive(buffer, sizeof(buffer))) > 0)
        strData.append(buffer, static_cast<size_t>(nRead));
    if (pnLast)
        *pnLast = nRead;
    return strData;
}

// One of the fixed lines FormatRequestHeader writes after Host; it is 60 bytes with its CR LF,
// most of the 126-byte request checked at the end of BuildsTheRequestText.
const char* const USER_AGENT = "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";

TEST(HttpSocketRequest, BuildsTheRequestText)
{
    // The three lines every request carries, in this order, after Host (or Referer) and before any
    // cookie, range or the final empty line.
    const std::string strCommon = std::string("Accept:*/*\r\n") + USER_AGENT + "Connection:Keep-Alive\r\n";
    struct {
        const char* pszHost;
        const char* pszObject;
        const char* pszCookie;
        const char* pszReferer;
        // Range rules shown by the cases: an nFrom above zero gives a range; nTo only closes it
        // when it is larger than nFrom, so 1000 to 1000 is open-ended, and a negative nFrom gives
        // no Range line.
        long nFrom, nTo;
        std::string strExpected;
    } cases[] = {
        {"h", "/p?q=1", nullptr, nullptr, 0, 0,
         "GET /p?q=1 HTTP/1.1\r\nHost:h\r\n" + strCommon + "\r\n"},
        {"www.example.com", "/watch?v=1", "c=1", "http://r/", 0, 0,
         "GET /watch?v=1 HTTP/1.1\r\nHost:www.example.com\r\nReferer:http://r/\r\n" + strCommon +
             "Set Cookie:0c=1\r\n\r\n"},
        {"h", "/", nullptr, nullptr, 1000, 0,
         "GET / HTTP/1.1\r\nHost:h\r\n" + strCommon + "Range: bytes=1000-\r\n\r\n"},
        {"h", "/", nullptr, nullptr, 1000, 2000,
         "GET / HTTP/1.1\r\nHost:h\r\n" + strCommon + "Range: bytes=1000-2000\r\n\r\n"},
        {"h", "/", nullptr, nullptr, 1000, 1000,
         "GET / HTTP/1.1\r\nHost:h\r\n" + strCommon + "Range: bytes=1000-\r\n\r\n"},
        {"h", "/", nullptr, nullptr, -5, 10, "GET / HTTP/1.1\r\nHost:h\r\n" + strCommon + "\r\n"},
    };
    // One object builds every case; each call replaces the earlier request text, so nothing from a
    // previous case shows up in the next.
    CHttpSocket socket;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strExpected);
        // Starts at -1 so the check below proves the call writes the length rather than leaving it
        // alone.
        long nLength = -1;
        // The last argument is 7 here and 0 below, and both give the same text, so it does not
        // show in the request.
        const char* pRequest = socket.FormatRequestHeader(Text(c.pszHost), Text(c.pszObject), nLength,
                                                          Text(c.pszCookie), Text(c.pszReferer), c.nFrom,
                                                          c.nTo, 7);
        EXPECT_EQ(c.strExpected, pRequest);
        EXPECT_EQ(static_cast<long>(c.strExpected.size()), nLength);
    }

    long nLength = 0;
    socket.FormatRequestHeader(Text("h"), Text("/p?q=1"), nLength, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(126, nLength);
}

TEST(HttpSocketRequest, RequestThatDoesNotFitIsNotBuilt)
{
    CHttpSocket socket;
    // With an empty object the request is 120 bytes (126 less the 6 of "/p?q=1"), so an object of
    // nText - nBase bytes makes the whole request exactly nText long.
    long nBase = 0;
    socket.FormatRequestHeader(Text("h"), Text(""), nBase, nullptr, nullptr, 0, 0, 0);

    // The buffer holds 1024 bytes with the terminator: 1023 characters fit.
    for (long nText : {1023L, 1024L, 5000L}) {
        SCOPED_TRACE(nText);
        // For nText 1023 the object is 903 bytes and the request fills the buffer up to the byte
        // before its terminator.
        std::string strObject(static_cast<size_t>(nText - nBase), 'o');
        long nLength = -1;
        const char* pRequest =
            socket.FormatRequestHeader(Text("h"), Text(strObject.c_str()), nLength, nullptr, nullptr, 0, 0, 0);
        if (nText <= 1023) {
            EXPECT_EQ(nText, nLength);
            EXPECT_EQ(static_cast<size_t>(nText), strlen(pRequest));
        } else {
            // Past 1023 nothing is kept: the length is 0 and the returned text is empty, rather
            // than a cut request.
            EXPECT_EQ(0, nLength);
            EXPECT_STREQ("", pRequest);
        }
    }

    // A long cookie or referer counts the same way.
    std::string strLong(2000, 'c');
    long nLength = -1;
    // 2000 bytes of cookie or referer alone exceed the 1023-character limit, so both calls end
    // with length 0.
    socket.FormatRequestHeader(Text("h"), Text("/"), nLength, Text(strLong.c_str()), nullptr, 0, 0, 0);
    EXPECT_EQ(0, nLength);
    socket.FormatRequestHeader(Text("h"), Text("/"), nLength, nullptr, Text(strLong.c_str()), 0, 0, 0);
    EXPECT_EQ(0, nLength);
}

TEST(HttpSocketRequest, GetRequestHeaderCopiesWithoutTerminator)
{
    CHttpSocket socket;
    long nLength = 0;
    const std::string strRequest =
        socket.FormatRequestHeader(Text("h"), Text("/p?q=1"), nLength, nullptr, nullptr, 0, 0, 0);

    struct {
        int nBuffer;
        int nExpected;
    } cases[] = {{10, 10}, {126, 126}, {500, 126}, {0, 0}};
    // GetRequestHeader copies the smaller of the buffer size and the request length: 10 gives 10,
    // 500 gives the full 126, and 0 copies nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBuffer);
        std::vector<char> buffer(600, 'x');
        EXPECT_EQ(c.nExpected, socket.GetRequestHeader(buffer.data(), c.nBuffer));
        EXPECT_EQ(strRequest.substr(0, static_cast<size_t>(c.nExpected)),
                  std::string(buffer.data(), static_cast<size_t>(c.nExpected)));
        // The byte just past the copy still holds the 'x' filler, which proves no terminator is
        // written.
        EXPECT_EQ('x', buffer[static_cast<size_t>(c.nExpected)]);
    }
}

TEST(HttpSocketExchange, SendsTheRequestAndReadsHeaderThenBody)
{
    // Content-Length says 11 and exactly 11 body bytes follow, so the script's end comes right
    // after the body.
    const std::string strHeader = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nServer: test\r\n\r\n";
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Raw(strHeader + "hello world")}));
    ASSERT_TRUE(server.IsListening());

    CProbeSocket socket;
    long nLength = 0;
    // Kept as a copy to compare with what the server received byte for byte.
    const std::string strRequest =
        socket.FormatRequestHeader(Text("h"), Text("/p?q=1"), nLength, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(1, socket.Socket());
    ASSERT_EQ(1, socket.Connect(Text("127.0.0.1"), server.Port()));
    // A successful Connect records the address and port it used, which the probe class exposes.
    EXPECT_STREQ("127.0.0.1", socket.m_szAddress);
    EXPECT_EQ(server.Port(), socket.m_nPort);
    ASSERT_EQ(1, socket.SendRequest(nullptr, 0));

    // The request list is read only after the server reports one request, so the comparison does
    // not race its reader.
    ASSERT_TRUE(server.WaitForRequests(1, 5000));
    EXPECT_EQ(strRequest, server.Requests()[0]);
    EXPECT_EQ(126u, server.Requests()[0].size());

    // The stored header ends with its empty line; the body after it is left for Receive.
    EXPECT_EQ(strHeader, StoredHeader(socket));
    EXPECT_EQ(200, socket.GetServerState());
    long nLast = 1;
    EXPECT_EQ("hello world", ReceiveRest(socket, &nLast));
    // The final 0 marks the end; by then the object has closed its socket by itself and set the
    // handle to 0.
    EXPECT_EQ(0, nLast);
    EXPECT_EQ(0, socket.m_bConnected);
    EXPECT_EQ(0u, socket.m_hSocket);
    // The reply header outlives the connection.
    char szValue[16];
    // Returns 2, the length of "11": the stored header stays readable after the socket closed.
    EXPECT_EQ(2, socket.GetField("Content-Length", szValue, sizeof(szValue)));
    EXPECT_STREQ("11", szValue);
}

TEST(HttpSocketExchange, ReplyHeaderCases)
{
    // 1500 pad bytes push the empty line past the 1024-byte header buffer, so only the first 1024
    // bytes are stored and the rest, "body" included, goes to Receive.
    const std::string strLong = "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(1500, 'p') + "\r\n\r\nbody";
    struct {
        const char* pszName;
        std::string strReply;
        CServerReply::EEnd nEnd;
        std::string strStored; // the header as stored
        int nState;
        bool bStillConnected;
        std::string strRest; // what Receive delivers afterwards
    } cases[] = {
        {"ends at the empty line", "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\nrest", CServerReply::endClose,
         "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", 302, true, "rest"},
        {"fourth byte is not P", "HTTX/1.1 200 OK\r\n\r\nbody", CServerReply::endHold, "HTTX", 0, false, ""},
        {"not HTTP at all", "<html>hello</html>", CServerReply::endHold, "<htm", 0, false, ""},
        {"no empty line before the close", "HTTP/1.0 404 Not Found\r\nServer: x\r\n", CServerReply::endClose,
         "HTTP/1.0 404 Not Found\r\nServer: x\r\n", 404, true, ""},
        {"longer than the buffer", strLong, CServerReply::endClose, strLong.substr(0, 1024), 200, true,
         strLong.substr(1024)},
        {"status cut short", "HTTP/1.1 2", CServerReply::endClose, "HTTP/1.1 2", 2, true, ""},
        {"closed at once", "", CServerReply::endClose, "", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // With endHold the server keeps its end open for 10000 ms, so the "HTTX" and "<htm" cases
        // finish quickly only because the socket drops the connection itself after the fourth
        // byte.
        CLoopbackServer server(CLoopbackServer::Script({CServerReply::Raw(c.strReply, c.nEnd, 10000)}));
        CProbeSocket socket;
        ASSERT_EQ(1, Fetch(socket, server));
        EXPECT_EQ(c.strStored, StoredHeader(socket));
        // The state comes from whatever status digits arrived: "HTTP/1.1 2" gives 2, and a reply
        // refused at its fourth byte or an empty reply gives 0.
        EXPECT_EQ(c.nState, socket.GetServerState());
        // Only the fourth-byte refusal closes the connection here; a header without an empty line,
        // or an empty reply, stays connected until Receive meets the server's close.
        EXPECT_EQ(c.bStillConnected, socket.m_bConnected != 0);
        EXPECT_EQ(c.strRest, ReceiveRest(socket));
    }
}

TEST(HttpSocketExchange, HeaderArrivingInPiecesIsReadTheSame)
{
    // However the reply is cut into packets, the header ends at the same
    // byte and everything after it reaches Receive.
    const std::string strLong = "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(1100, 'p') + "\r\n\r\nbody";
    struct {
        const char* pszName;
        std::string strReply;
        std::string strStored;
        std::string strRest;
    } const cases[] = {
        {"empty line, then body", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody",
         "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n", "body"},
        {"CR LF CR inside a value", "HTTP/1.1 200 OK\r\nA: x\r\n\rB: y\r\n\r\nrest",
         "HTTP/1.1 200 OK\r\nA: x\r\n\rB: y\r\n\r\n", "rest"},
        {"longer than the buffer", strLong, strLong.substr(0, 1024), strLong.substr(1024)},
    };
    // A lone CR after CR LF, as in the second case, is not an end: only CR LF CR LF ends the
    // header, wherever the pieces break.
    for (const auto& c : cases) {
        // Pieces of 1, 3 and 7 bytes split the CR LF CR LF end across reads; 512 cuts the long
        // case inside its pad.
        for (size_t nPiece : {1, 3, 7, 512}) {
            SCOPED_TRACE(testing::Message() << c.pszName << ", pieces of " << nPiece);
            CServerReply reply = CServerReply::Raw(c.strReply);
            reply.nChunk = nPiece;
            // A 1 ms gap between small pieces and 5 ms between large ones, so pieces can arrive as
            // separate reads.
            reply.dwChunkDelayMs = nPiece < 512 ? 1 : 5;
            CLoopbackServer server(CLoopbackServer::Script({reply}));
            CProbeSocket socket;
            ASSERT_EQ(1, Fetch(socket, server));
            EXPECT_EQ(c.strStored, StoredHeader(socket));
            EXPECT_EQ(c.strRest, ReceiveRest(socket));
        }
    }
    // Refused after its fourth byte, also when the bytes come one by one.
    CServerReply reply = CServerReply::Raw("HTTX/1.1 200 OK\r\n\r\nbody", CServerReply::endHold, 10000);
    reply.nChunk = 1;
    CLoopbackServer server(CLoopbackServer::Script({reply}));
    CProbeSocket socket;
    ASSERT_EQ(1, Fetch(socket, server));
    // Even one byte at a time, the refusal comes at the fourth byte and nothing after it is
    // stored.
    EXPECT_EQ("HTTX", StoredHeader(socket));
    EXPECT_EQ(0, socket.m_bConnected);
}

TEST(HttpSocketExchange, ShortReplyDoesNotShowTheEarlierStatus)
{
    // The scripted replies are served in order, one per connection: the first Fetch gets the 302
    // redirect, the second a bare "HTTP/1.1".
    CLoopbackServer server(CLoopbackServer::Script(
        {CServerReply::Redirect("http://127.0.0.1/next", 302), CServerReply::Raw("HTTP/1.1")}));
    CProbeSocket socket;
    // -1 means no reply has been read yet.
    EXPECT_EQ(-1, socket.GetServerState());
    ASSERT_EQ(1, Fetch(socket, server));
    EXPECT_EQ(302, socket.GetServerState());
    // Needed before the second Fetch because Connect on a connected object closes it and fails, as
    // ConnectCases shows.
    socket.CloseSocket();
    ASSERT_EQ(1, Fetch(socket, server));
    EXPECT_EQ("HTTP/1.1", StoredHeader(socket));
    // A reply with no status sets the state to 0 instead of keeping the 302 from before.
    EXPECT_EQ(0, socket.GetServerState());
}

TEST(HttpSocketFields, GetFieldCases)
{
    const std::string strHeader =
        "HTTP/1.1 302 Found\r\n"
        "Content-Location: /first\r\n"
        "Location: http://127.0.0.1/second\r\n"
        "Content-Length:123\r\n"
        "X-Empty: \r\n"
        "\r\n";
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Raw(strHeader)}));
    CProbeSocket socket;
    // GetField before any reply returns -1 and leaves the buffer as it was.
    char szValue[64] = "untouched";
    EXPECT_EQ(-1, socket.GetField("Location", szValue, sizeof(szValue)));
    EXPECT_STREQ("untouched", szValue);
    ASSERT_EQ(1, Fetch(socket, server));

    // The name is searched as a plain, case-sensitive substring of the whole stored header, status
    // line included; the value starts two bytes after the match and runs to the next CR LF.
    // Worked: "Content-Length" followed by ":123" skips ":1" and gives "23"; "Location" first
    // matches inside Content-Location.
    struct {
        const char* pszName;
        int nMax;
        // The result is the full value length even when nMax cuts the copy: nMax 4 copies "/fi"
        // plus a terminator and still returns 6, and nMax 0 writes nothing.
        int nResult;
        const char* pszValue;
    } cases[] = {
        {"Location", 64, 6, "/first"},       // inside the earlier Content-Location line
        {"Content-Length", 64, 2, "23"},     // no space after the colon
        {"content-length", 64, -1, "untouched"},
        {"X-Empty", 64, 0, ""},
        {"Location: http", 64, 17, "/127.0.0.1/second"}, // a match anywhere
        {"HTTP/1.1", 64, 8, "02 Found"},     // the status line too
        {"Location", 4, 6, "/fi"},
        {"Location", 1, 6, ""},
        {"Location", 0, 6, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Reset for each case, so an untouched buffer shows that a call wrote nothing.
        strcpy(szValue, "untouched");
        EXPECT_EQ(c.nResult, socket.GetField(c.pszName, szValue, c.nMax));
        EXPECT_STREQ(c.pszValue, szValue);
    }
}

TEST(HttpSocketFields, FieldWithoutLineEndCopiesNothing)
{
    // Cut off in the middle of a value: the value has no CR LF after it.
    for (const char* pszReply : {"HTTP/1.1 200 OK\r\nLocation: http://127.0.0.1/abc",
                                 "HTTP/1.1 200 OK\r\nLocation", "HTTP/1.1 200 OK\r\nLocation:"}) {
        SCOPED_TRACE(pszReply);
        CLoopbackServer server(CLoopbackServer::Script({CServerReply::Raw(pszReply)}));
        CProbeSocket socket;
        ASSERT_EQ(1, Fetch(socket, server));
        // Filled with 'x' so the checks can show exactly which bytes GetField wrote.
        char szValue[8];
        memset(szValue, 'x', sizeof(szValue));
        // With no CR LF after the value the result is negative and only the first byte becomes a
        // terminator; the other seven stay 'x'.
        EXPECT_LT(socket.GetField("Location", szValue, sizeof(szValue)), 0);
        EXPECT_EQ('\0', szValue[0]);
        EXPECT_EQ(std::string(7, 'x'), std::string(szValue + 1, 7));
    }
}

TEST(HttpSocketFields, ResponseLinesComeOneByOneAndRewind)
{
    CLoopbackServer server(
        CLoopbackServer::Script({CServerReply::Raw("HTTP/1.1 200 OK\r\nA: 1\r\nLonger-Line: abcdef\r\n\r\n")}));
    CProbeSocket socket;
    char buffer[32];
    EXPECT_EQ(-1, socket.GetResponseLine(buffer, sizeof(buffer)));
    ASSERT_EQ(1, Fetch(socket, server));

    std::vector<std::string> lines;
    int nCopied;
    // With an 8-byte buffer each call copies at most 8 bytes and stops after an LF, so "HTTP/1.1
    // 200 OK\r\n" comes as "HTTP/1.1", " 200 OK\r" and "\n".
    while ((nCopied = socket.GetResponseLine(buffer, 8)) != -1)
        lines.emplace_back(buffer, static_cast<size_t>(nCopied));
    const std::vector<std::string> expected = {"HTTP/1.1", " 200 OK\r", "\n",       "A: 1\r\n",
                                               "Longer-L", "ine: abc", "def\r\n", "\r\n"};
    EXPECT_EQ(expected, lines);
    // After the -1 it starts again from the first line.
    nCopied = socket.GetResponseLine(buffer, sizeof(buffer));
    EXPECT_EQ("HTTP/1.1 200 OK\r\n", std::string(buffer, static_cast<size_t>(nCopied)));
    // A zero-sized buffer copies nothing and returns 0, not -1.
    EXPECT_EQ(0, socket.GetResponseLine(buffer, 0));
}

TEST(HttpSocketReceive, EndOfTransferCases)
{
    // Content-Length promises 100 bytes but only 10 are sent, so the end comes from the server's
    // close or from the time-out, never from the length.
    const std::string strHeader = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
    struct {
        const char* pszName;
        CServerReply reply;
        int nTimeout;
        long nLast;
    } cases[] = {
        {"peer closes", CServerReply::Raw(strHeader + "0123456789"), 0, 0},
        {"receive time-out", CServerReply::Raw(strHeader + "0123456789", CServerReply::endHold, 20000), 300, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLoopbackServer server(CLoopbackServer::Script({c.reply}));
        CProbeSocket socket;
        ASSERT_EQ(1, Fetch(socket, server));
        if (c.nTimeout) {
            // 300 ms against a 20000 ms hold, so the receive times out long before the server lets
            // go.
            EXPECT_EQ(1, socket.SetTimeout(c.nTimeout, 0));
        }
        long nLast = 1;
        EXPECT_EQ("0123456789", ReceiveRest(socket, &nLast));
        // 0 for the peer's close, -1 for the time-out; either way the object closes its socket and
        // clears the handle.
        EXPECT_EQ(c.nLast, nLast);
        EXPECT_EQ(0, socket.m_bConnected);
        EXPECT_EQ(0u, socket.m_hSocket);
        char ch;
        // Once closed, Receive returns 0 at once, and the status of the reply already read is
        // kept.
        EXPECT_EQ(0, socket.Receive(&ch, 1));
        EXPECT_EQ(200, socket.GetServerState());
    }
}

TEST(HttpSocketConnection, ConnectCases)
{
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Http(200, "a"), CServerReply::Http(200, "b")}));
    // A port nobody listens on: one the system just handed out and took back.
    unsigned short nClosedPort;
    {
        // A server made without a script, only to get a port from the system; once it is destroyed
        // nothing listens there.
        CLoopbackServer closed(nullptr);
        nClosedPort = closed.Port();
    }

    CProbeSocket socket;
    // No socket made yet, so Connect fails at once.
    EXPECT_EQ(0, socket.Connect(nullptr, server.Port()));
    ASSERT_EQ(1, socket.Socket());
    EXPECT_EQ(0, socket.Connect(Text("127.0.0.1"), nClosedPort));
    // A failed connect still records the address and port it tried.
    EXPECT_STREQ("127.0.0.1", socket.m_szAddress);
    EXPECT_EQ(nClosedPort, socket.m_nPort);
    EXPECT_EQ(0, socket.m_bConnected);

    ASSERT_EQ(1, socket.Socket());
    ASSERT_EQ(1, socket.Connect(Text("localhost"), server.Port()));
    // The name is resolved and the resolved address is recorded, not the name.
    EXPECT_STREQ("127.0.0.1", socket.m_szAddress);
    EXPECT_EQ(0, socket.Socket()); // connected: no new socket

    // Connecting again closes the connection and fails.
    EXPECT_EQ(0, socket.Connect(Text("127.0.0.1"), server.Port()));
    EXPECT_EQ(0, socket.m_bConnected);
    EXPECT_EQ(0u, socket.m_hSocket);
    // CloseSocket on an object that is already closed returns 1.
    EXPECT_EQ(1, socket.CloseSocket());

    // The same object makes a new request after Socket and Connect.
    ASSERT_EQ(1, Fetch(socket, server, "/again"));
    EXPECT_EQ(200, socket.GetServerState());
    EXPECT_EQ("b", ReceiveRest(socket));
    ASSERT_TRUE(server.WaitForRequests(2, 5000));
    EXPECT_EQ("/again", CLoopbackServer::RequestObject(server.Requests()[1]));

    // Not connected: nothing is sent.
    EXPECT_EQ(0, socket.SendRequest(nullptr, 0));
}

TEST(HttpSocketConnection, UnconnectedSocketIsReleasedBySocket)
{
    CProbeSocket socket;
    ASSERT_EQ(1, socket.Socket());
    // Kept for the check below; when the second Socket gets back the same handle value the old
    // socket cannot be tested, because that value now names the live one.
    const SOCKET hFirst = socket.m_hSocket;
    ASSERT_EQ(1, socket.Socket());
    if (socket.m_hSocket != hFirst) {
        int nType = 0;
        int nSize = sizeof(nType);
        // getsockopt fails on the first handle, so the second Socket call closed the unconnected
        // socket it replaced.
        EXPECT_EQ(SOCKET_ERROR, getsockopt(hFirst, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&nType), &nSize));
    }
}

TEST(HttpSocketConnection, SendRequestLengthRules)
{
    // 29 bytes, shorter than the 126-byte built request, which the "caller's shorter text" case
    // depends on.
    const std::string strOwn = "GET /own HTTP/1.1\r\nHost:x\r\n\r\n";
    const std::string strLongObject(2000, 'o');
    struct {
        const char* pszName;
        const char* pszObject; // of the built request
        const char* pszData;   // null: the built request
        long nLength;
        int nResult;
        // The server records whatever arrived, so the expected text is the first nReceived bytes
        // of what was to be sent, and empty when nothing was sent.
        size_t nReceived; // bytes that reach the server
    } cases[] = {
        {"built request", "/p?q=1", nullptr, 0, 1, 126},
        // Length 0 means the built request's length, but never past the end
        // of the caller's text.
        {"caller's shorter text", "/p?q=1", strOwn.c_str(), 0, 1, strOwn.size()},
        {"explicit length", "/p?q=1", strOwn.c_str(), 19, 1, 19},
        {"negative length", "/p?q=1", strOwn.c_str(), -1, 0, 0},
        {"request too long to build", strLongObject.c_str(), nullptr, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLoopbackServer server(CLoopbackServer::Script({CServerReply::Http(200, "")}));
        CProbeSocket socket;
        long nLength = 0;
        const std::string strBuilt =
            socket.FormatRequestHeader(Text("h"), Text(c.pszObject), nLength, nullptr, nullptr, 0, 0, 0);
        socket.Socket();
        ASSERT_EQ(1, socket.Connect(Text("127.0.0.1"), server.Port()));
        // A request without its empty line gets no reply: do not wait long.
        socket.SetTimeout(500, 0);
        EXPECT_EQ(c.nResult, socket.SendRequest(c.pszData, c.nLength));
        // The close marks the end of what was sent, so the wait below sees one request even when
        // only part of a request, or nothing, went out.
        socket.CloseSocket();
        ASSERT_TRUE(server.WaitForRequests(1, 5000));
        // Worked: in the "explicit length" case 19 bytes reach the server, exactly "GET /own
        // HTTP/1.1\r\n" (4 + 4 + 9 + 2).
        const std::string strSent = c.pszData ? std::string(c.pszData) : strBuilt;
        EXPECT_EQ(strSent.substr(0, c.nReceived), server.Requests()[0]);
    }
}

// --- exports --------------------------------------------------------------

struct CExportTable {
    // Set only after the names were read; strModule can already be filled when a later step fails.
    bool bOk = false;
    std::string strModule;
    // A set, so each name is held once and the export test looks names up by count.
    std::set<std::string> names;
};

// Reads the export directory of a PE file (32 or 64 bits) from disk.
CExportTable ReadExportTable(const std::string& strPath)
{
    CExportTable table;
    bool bRead = false;
    // bRead is false when the file cannot be read; a file shorter than the DOS header is refused
    // before any cast.
    const std::string strFile = tavtest::ReadFileBytes(strPath, &bRead);
    if (!bRead || strFile.size() < sizeof(IMAGE_DOS_HEADER))
        return table;
    const char* pBase = strFile.data();
    // Checks nOffset first and then compares nSize with the bytes left, so a huge offset or size
    // cannot wrap the sum past the file end.
    auto fits = [&](size_t nOffset, size_t nSize) {
        return nOffset <= strFile.size() && nSize <= strFile.size() - nOffset;
    };

    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const size_t nNt = static_cast<size_t>(pDos->e_lfanew);
    // e_lfanew is the file offset of the NT headers; they are read first in their 32-bit form,
    // whose Signature, FileHeader and optional-header Magic sit at the same places in both forms.
    if (pDos->e_magic != IMAGE_DOS_SIGNATURE || !fits(nNt, sizeof(IMAGE_NT_HEADERS32)))
        return table;
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(pBase + nNt);
    if (pNt->Signature != IMAGE_NT_SIGNATURE)
        return table;
    const auto* pNt64 = reinterpret_cast<const IMAGE_NT_HEADERS64*>(pNt);
    // Magic picks the 64-bit layout, whose data directory lies further on because some of its
    // fields are wider.
    const IMAGE_DATA_DIRECTORY exportDir = pNt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC
                                               ? pNt64->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT]
                                               : pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // A zero address means there is no export directory, and bOk stays false.
    if (exportDir.VirtualAddress == 0)
        return table;

    // The section table follows the optional header, whose size is taken from the file header
    // rather than from the struct, so both widths work.
    const size_t nSections =
        nNt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + pNt->FileHeader.SizeOfOptionalHeader;
    const WORD nCount = pNt->FileHeader.NumberOfSections;
    // NumberOfSections section headers must lie inside the file before the table is read.
    if (!fits(nSections, nCount * sizeof(IMAGE_SECTION_HEADER)))
        return table;
    const auto* pSections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(pBase + nSections);
    // Maps an image address to a file offset through the section containing it, counting only the
    // section's bytes in the file; no match gives SIZE_MAX, which every later bound check refuses.
    // Worked: a section at 0x2000 stored at 0x800 maps 0x2010 to 0x810.
    auto offsetOf = [&](DWORD dwRva) -> size_t {
        for (WORD i = 0; i < nCount; ++i) {
            const IMAGE_SECTION_HEADER& s = pSections[i];
            if (dwRva >= s.VirtualAddress && dwRva < s.VirtualAddress + s.SizeOfRawData)
                return dwRva - s.VirtualAddress + s.PointerToRawData;
        }
        return static_cast<size_t>(-1);
    };
    auto textAt = [&](DWORD dwRva) {
        size_t nOffset = offsetOf(dwRva);
        if (nOffset >= strFile.size())
            return std::string();
        // strnlen stops at the file end, so a name without a terminator is cut there instead of
        // read past the data.
        return std::string(pBase + nOffset, strnlen(pBase + nOffset, strFile.size() - nOffset));
    };

    const size_t nDir = offsetOf(exportDir.VirtualAddress);
    if (!fits(nDir, sizeof(IMAGE_EXPORT_DIRECTORY)))
        return table;
    const auto* pExports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(pBase + nDir);
    // The module name the directory records, which the export test compares.
    table.strModule = textAt(pExports->Name);
    const size_t nNames = offsetOf(pExports->AddressOfNames);
    // NumberOfNames entries of 4 bytes each must fit before the list of name addresses is read.
    if (!fits(nNames, pExports->NumberOfNames * sizeof(DWORD)))
        return table;
    const auto* pNameRvas = reinterpret_cast<const DWORD*>(pBase + nNames);
    // Each entry is the address of one name; a name outside the file comes back empty.
    for (DWORD i = 0; i < pExports->NumberOfNames; ++i)
        table.names.insert(textAt(pNameRvas[i]));
    table.bOk = true;
    return table;
}

TEST(HttpSocketConnection, HandleThatFailsToCloseIsForgotten)
{
    // Closed behind the object's back (as a failing close leaves it): the
    // failure is reported once, and the object makes new connections.
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Http(200, "a"), CServerReply::Http(200, "b")}));
    CProbeSocket socket;
    ASSERT_EQ(1, Fetch(socket, server));
    // The handle is closed directly, behind the object's back, so the object's own close of it
    // fails.
    ASSERT_EQ(0, closesocket(socket.m_hSocket));
    // That failing close returns 0 but still clears the handle and the flag.
    EXPECT_EQ(0, socket.CloseSocket());
    EXPECT_EQ(0u, socket.m_hSocket);
    EXPECT_EQ(0, socket.m_bConnected);
    // With nothing left to close, the next call returns 1.
    EXPECT_EQ(1, socket.CloseSocket());

    // A new socket and connection work afterwards and get the second scripted reply.
    ASSERT_EQ(1, Fetch(socket, server, "/again"));
    EXPECT_EQ(200, socket.GetServerState());
    EXPECT_EQ("b", ReceiveRest(socket));
}

// --- stopping the socket from another thread --------------------------------

const DWORD STOP_WAIT_MS = 10000;

bool IsSocket(SOCKET hSocket)
{
    // getsockopt with SO_TYPE succeeds only on a handle that still names an open socket.
    int nType = 0;
    int nSize = sizeof(nType);
    return getsockopt(hSocket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&nType), &nSize) == 0;
}

TEST(HttpSocketStop, StopEndsEachBlockingCallOfTheSignalsThread)
{
    // Each call would block for minutes; the stop comes once the thread is
    // about to make it (it says so, or the server has its request). The call
    // then returns at once, with a failure.
    const std::string strHeader = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
    // Its port takes connection attempts that get no answer, which the first case uses to block
    // Connect.
    tavtest::CUnansweredListener unanswered;
    ASSERT_TRUE(unanswered.IsReady());
    // Holds of 60000 ms outlast the 10000 ms the test waits, so only the stop can end these calls
    // in time.
    CLoopbackServer silent(CLoopbackServer::Script({CServerReply::Raw("", CServerReply::endHold, 60000)}));
    CLoopbackServer stalled(
        CLoopbackServer::Script({CServerReply::Raw(strHeader + "0123456789", CServerReply::endHold, 60000)}));

    // Each call tells whether it ended as a stopped call should; bOnRequest:
    // the stop comes once the server has the request, else when the thread
    // says it is about to block.
    struct {
        const char* pszName;
        // Runs on the worker thread under the stop's scope and returns true only when the call
        // ended the way a stopped call should.
        std::function<bool(CProbeSocket& socket, HANDLE hReady)> call;
        bool bOnRequest;
    } const cases[] = {
        {"connect to a server that does not answer",
         [&](CProbeSocket& socket, HANDLE hReady) {
             socket.Socket();
             // Set just before the blocking Connect; the stop may land before or during the call,
             // and either way the call must fail.
             SetEvent(hReady);
             return socket.Connect(Text("127.0.0.1"), unanswered.Port()) == 0 && !socket.m_bConnected;
         },
         false},
        {"reply header that does not come",
         [&](CProbeSocket& socket, HANDLE) {
             // Stopped once the server has the request: the header read ends
             // with nothing stored.
             return Fetch(socket, silent) == 1 && StoredHeader(socket).empty() && socket.GetServerState() == 0;
         },
         true},
        {"body that stops coming",
         [&](CProbeSocket& socket, HANDLE hReady) {
             if (Fetch(socket, stalled) != 1 || socket.GetServerState() != 200)
                 return false;
             char buffer[100];
             // The 10 body bytes come first; only the next Receive blocks, since the other 90
             // promised bytes never arrive.
             if (socket.Receive(buffer, sizeof(buffer)) != 10)
                 return false;
             SetEvent(hReady);
             // The end of the transfer, and the socket closed.
             return socket.Receive(buffer, sizeof(buffer)) <= 0 && !socket.m_bConnected;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CStopSignal stop;
        // Manual-reset and unsignalled; the thread also sets it after its call, so the wait below
        // ends even when the call returns false before its own SetEvent.
        HANDLE hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        bool bStopped = false;
        {
            tavtest::CTestThread thread([&] {
                CStopSignal::CScope scope(stop);
                CProbeSocket socket;
                bStopped = c.call(socket, hReady);
                SetEvent(hReady);
            });
            // The header case gives no signal of its own, so the server's receipt of the request
            // marks the moment the thread waits for the header.
            if (c.bOnRequest)
                ASSERT_TRUE(silent.WaitForRequests(1, STOP_WAIT_MS));
            else
                ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hReady, STOP_WAIT_MS));
            stop.Set();
            EXPECT_TRUE(thread.WaitForEnd(STOP_WAIT_MS)) << "the call is still blocked after the stop";
            stop.Set(); // a call that did not end cannot hold up the thread's end
        }
        CloseHandle(hReady);
        // Checked after the thread has been waited for, so the flag holds the call's final
        // verdict.
        EXPECT_TRUE(bStopped);
    }
}

TEST(HttpSocketStop, NoNewConnectionOnceStopped)
{
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Http(200, "a")}));
    CStopSignal stop;
    // Set before the scope binds it to this thread, so the very first socket call already sees it.
    stop.Set();
    CStopSignal::CScope scope(stop);
    CProbeSocket socket;
    // A set stop refuses a new socket, and Fetch then fails at Connect without reaching the
    // server.
    EXPECT_EQ(0, socket.Socket());
    EXPECT_EQ(0, Fetch(socket, server));
    EXPECT_EQ(0u, server.Requests().size());

    // Reset for the next worker: the same thread connects again.
    stop.Reset();
    // After Reset the same object, on the same thread, makes a socket and connects normally.
    ASSERT_EQ(1, Fetch(socket, server));
    EXPECT_EQ("a", ReceiveRest(socket));
}

TEST(HttpSocketStop, WhatATerminatedThreadLeftIsClosedAfterIt)
{
    // The held connection gives the socket left behind a live peer.
    CLoopbackServer server(CLoopbackServer::Script({CServerReply::Raw("", CServerReply::endHold, 60000)}));
    tavtest::CTempDir dir;
    const std::string strFile = dir.File("held");
    CStopSignal stop;
    HANDLE hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Never set: it parks the worker so that only TerminateThread ends it.
    HANDLE hNever = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Filled in on the worker thread and read here only after hReady is signalled.
    SOCKET hLeftSocket = INVALID_SOCKET, hClosedSocket = INVALID_SOCKET;

    tavtest::CTestThread thread([&] {
        CStopSignal::CScope scope(stop);
        // One socket closed as usual, one left open, and a file held without
        // sharing; then the thread is stuck where nothing reaches it.
        CProbeSocket closed;
        // Closed the normal way, so its handle leaves the stop's list, which the last check relies
        // on.
        closed.Socket();
        hClosedSocket = closed.m_hSocket;
        closed.CloseSocket();
        // Allocated and never deleted, so nothing in the thread closes this socket; only the stop
        // signal can.
        auto* pLeft = new CProbeSocket;
        pLeft->Socket();
        pLeft->Connect(Text("127.0.0.1"), server.Port());
        hLeftSocket = pLeft->m_hSocket;
        // Sharing mode 0, so a second open of the file fails while this handle is held.
        HANDLE hFile = CreateFileA(strFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // Handed to the stop signal so CloseLeftovers can close it after the thread is gone.
        stop.AddHandle(hFile);
        SetEvent(hReady);
        WaitForSingleObject(hNever, INFINITE);
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hReady, STOP_WAIT_MS));
    ASSERT_TRUE(IsSocket(hLeftSocket));
    // The second open fails, which proves the worker holds the file.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileA(strFile.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Ends the thread without running any destructor, leaving the socket and the file open.
    TerminateThread(thread.Handle(), 0);
    ASSERT_TRUE(thread.WaitForEnd(STOP_WAIT_MS));

    // Closes what the terminated thread left registered: the connected socket and the file.
    stop.CloseLeftovers();
    EXPECT_FALSE(IsSocket(hLeftSocket));
    HANDLE hFile = CreateFileA(strFile.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, hFile) << "the file is no longer held";
    CloseHandle(hFile);
    // The socket closed as usual was not on the list any more: a new socket
    // that got its handle is not touched.
    SOCKET hNew = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // A second CloseLeftovers must not close the new socket, even when the system handed out a
    // value that was closed earlier.
    stop.CloseLeftovers();
    EXPECT_TRUE(IsSocket(hNew));
    closesocket(hNew);
    (void)hClosedSocket;
    CloseHandle(hNever);
    CloseHandle(hReady);
}

TEST(HttpSocketExports, ProgramExportsTheClass)
{
    // Path of the program's executable, given by the test environment.
    const std::string strExe = tavtest::GetEnv("TAVMIO_EXE");
    ASSERT_FALSE(strExe.empty()) << "TAVMIO_EXE is not set";
    const CExportTable table = ReadExportTable(strExe);
    ASSERT_TRUE(table.bOk) << "no export directory in " << strExe;
    // The module name recorded inside the export directory, not the path the file was read from.
    EXPECT_EQ("tavmio.exe", table.strModule);

    // The decorated names of exactly these signatures.
    const char* const expected[] = {
        "_ZN11CHttpSocketC1Ev",                              // constructor
        "_ZN11CHttpSocketC2Ev",
        "_ZN11CHttpSocketD0Ev",                              // virtual destructor
        "_ZN11CHttpSocketD1Ev",
        "_ZN11CHttpSocketD2Ev",
        "_ZTV11CHttpSocket",                                 // virtual table
        "_ZN11CHttpSocket6SocketEv",
        "_ZN11CHttpSocket7ConnectEPci",
        "_ZN11CHttpSocket19FormatRequestHeaderEPcS0_RlS0_S0_lli",
        "_ZN11CHttpSocket11SendRequestEPKcl",
        "_ZN11CHttpSocket7ReceiveEPcl",
        "_ZN11CHttpSocket11CloseSocketEv",
        "_ZNK11CHttpSocket16GetRequestHeaderEPci",
        "_ZN11CHttpSocket10SetTimeoutEii",
        "_ZN11CHttpSocket17GetResponseHeaderERi",
        "_ZN11CHttpSocket15GetResponseLineEPci",
        "_ZN11CHttpSocket8GetFieldEPKcPci",
        "_ZN11CHttpSocket14GetServerStateEv",
    };
    // Each listed name must be in the set; exports beyond the list are not checked.
    for (const char* pszName : expected)
        EXPECT_EQ(1u, table.names.count(pszName)) << pszName << " is not exported";
}

} // namespace
