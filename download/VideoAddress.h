// Video address resolution: fetches a video page into a temporary file and
// turns its player line into the address of the video stream and a proposed
// file name. Runs on the download worker thread.
#pragma once

#include "Afx.h"
#include "HttpSocket.h"

// The stream address of the last successful resolution.
extern CString g_strStreamAddress;

// Host of the video site, which also serves the video streams.
extern const char* const VIDEO_SITE_HOST;
// Redirections FetchPage follows for one page before it gives up.
constexpr int MAX_REDIRECTIONS = 20;

// The user's application-data folder followed by "\Tavmio" (not created);
// empty when the shell cannot name the folder.
CString GetDownloadFolder();

// Splits an absolute http address into host, object (path with query) and
// port, after browser-mode canonicalisation. FALSE, with an empty host and
// object, when the address cannot be split.
BOOL SplitAddress(const CString& strAddress, CString& strHost, CString& strObject, int& nPort);

// The reply header the socket holds, as received.
CString GetReplyHeader(CHttpSocket& socket);
// A reply header that is complete: a status line and the empty line that
// ends the header, within the socket's buffer.
BOOL IsCompleteReplyHeader(const CString& strHeader);
// The value of a field of a reply header: a line "Name: value" whose name is
// pszName as a whole, in any letter case, with the spaces around the value
// removed. 1 when found (repeated lines with the same value count as one), 0
// when there is none, -1 when repeated lines disagree.
int FindReplyField(const CString& strHeader, const char* pszName, CString& strValue);
// The body length a reply header announces: TRUE when it has one
// Content-Length of decimal digits only.
BOOL GetContentLength(const CString& strHeader, LONGLONG& nLength);

// The Location of the redirection reply held by socket. FALSE when it is
// missing, ambiguous, or longer than the 255 characters a redirection may
// have: a cut address would lead somewhere else.
BOOL GetRedirectLocation(CHttpSocket& socket, CString& strLocation);

// The temporary page file of one resolution, in the download folder:
// "tmpdownload", or, while another instance of the program or any other
// process has that one in use, "tmpdownload.2" up to "tmpdownload.16". The
// name stays reserved for this object's life, so that two instances never
// write, read or delete each other's page.
class CTemporaryPage {
public:
    explicit CTemporaryPage(const CString& strFolder);
    ~CTemporaryPage();
    CTemporaryPage(const CTemporaryPage&) = delete;
    CTemporaryPage& operator=(const CTemporaryPage&) = delete;
    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;
    // A named mutex that exists while an instance uses the name.
    HANDLE m_hReservation = nullptr;
};

// Downloads the resource at strPageAddress into strFilePath, following
// redirections. The user sees a message when the server cannot be reached or
// the transfer breaks off. On a thread with a stop signal (StopSignal.h) a
// stop ends it at once, without a message.
BOOL FetchPage(CString strPageAddress, CString strFilePath);

// Fetches the page into strTempFilePath and builds the stream address for
// nQuality (0 normal FLV, 1 high FLV, 2 high MP4) from its player line; on
// success it is left in g_strStreamAddress. strProposedName receives the
// title when the line has one.
BOOL ResolveVideoAddress(CString strPageAddress, CString& strProposedName, CString strTempFilePath,
                         int nQuality);
