#include "DownloadTask.h"

#include <shellapi.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "DownloaderDlg.h"
#include "VideoAddress.h"

namespace {

// Progress is shown in units of this many bytes.
constexpr long PROGRESS_UNIT = 1024;
// The body is read in pieces of up to this size (never past its announced
// length); progress still moves in PROGRESS_UNIT steps.
constexpr long RECEIVE_SIZE = 1024 * 1024;
// Receive time-out of the stream connection.
constexpr int RECEIVE_TIMEOUT_MS = 30000;
// How long Stop lets a worker end on its own before it terminates it.
constexpr DWORD STOP_WAIT_MS = 500;
// While Stop waits it closes the worker's windows this often, so that a box
// that comes up during the wait goes too.
constexpr DWORD CLOSE_WINDOWS_MS = 10;
// The main window shows the worker's progress at most once a frame of this
// length (a 60 Hz screen's); what changes meanwhile waits for the frame's end.
constexpr UINT REFRESH_MS = 16;

BOOL CALLBACK CloseThreadWindow(HWND hWnd, LPARAM)
{
    // Message boxes and the save dialog take this as their Cancel.
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// Waits up to dwTimeout ms for the worker hThread to end. Meanwhile it
// handles the messages other threads send to this thread's windows, so that
// a worker blocked in a call into one of them can go on to its end, and
// closes every window the worker shows. TRUE when it ended.
BOOL WaitForWorkerEnd(HANDLE hThread, DWORD dwTimeout)
{
    const DWORD dwThreadId = GetThreadId(hThread);
    const DWORD dwStart = GetTickCount();
    for (;;) {
        EnumThreadWindows(dwThreadId, &CloseThreadWindow, 0);
        DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= dwTimeout)
            return WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0;
        DWORD dwWait = dwTimeout - dwSpent < CLOSE_WINDOWS_MS ? dwTimeout - dwSpent : CLOSE_WINDOWS_MS;
        DWORD dwResult = MsgWaitForMultipleObjects(1, &hThread, FALSE, dwWait, QS_SENDMESSAGE);
        if (dwResult == WAIT_OBJECT_0)
            return TRUE;
        if (dwResult == WAIT_OBJECT_0 + 1) {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

} // namespace

CDownloadTask::CDownloadTask()
{
    InitializeCriticalSection(&m_csShown);
    m_hRunEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
}

CDownloadTask::~CDownloadTask()
{
    Stop();
    if (m_hWorker)
        CloseHandle(m_hWorker);
    if (m_hRunEvent)
        CloseHandle(m_hRunEvent);
    DeleteCriticalSection(&m_csShown);
}

// ---------------------------------------------------------------------------
// Worker thread

DWORD WINAPI CDownloadTask::DownloadThreadProc(LPVOID pParam)
{
    static_cast<CDownloadTask*>(pParam)->Download();
    return 0;
}

bool CDownloadTask::WaitWhilePaused()
{
    // The flag spares the receive loop a wait on the event for every chunk.
    if (m_bHold.load())
        WaitForSingleObject(m_hRunEvent, INFINITE);
    return !IsStopping();
}

void CDownloadTask::EndTransfer()
{
    StopShowing();
    m_hThread = nullptr;
}

void CDownloadTask::Tell(const char* pszText)
{
    FlushShown();
    ShowWorkerMessage(pszText);
}

void CDownloadTask::FailRequest()
{
    Tell("Error!");
    m_socket.CloseSocket();
    EndTransfer();
}

void CDownloadTask::Download()
{
    // Stop reaches every socket and lookup of this thread through m_stop,
    // the page fetch's too.
    CStopSignal::CScope stopScope(m_stop);
    CDownloaderDlg& dlg = *m_pDlg;

    CString strProposedName;
    BOOL bResolved;
    {
        CTemporaryPage page(GetDownloadFolder());
        bResolved = ResolveVideoAddress(m_strPageURL, strProposedName, page.GetPath(), m_nQuality);
    }
    if (!bResolved) {
        ShowWorkerMessage("Failure!");
        return;
    }
    if (!WaitWhilePaused())
        return;

    CFileDialog dlgSave(FALSE, nullptr, strProposedName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    if (dlgSave.DoModal() != IDOK || IsStopping())
        return;

    m_strFilePath = dlgSave.GetPathName();
    m_strFilePath.MakeLower();
    const char* pszExtension = nullptr;
    if (m_nQuality == 0 || m_nQuality == 1)
        pszExtension = ".flv";
    else if (m_nQuality == 2)
        pszExtension = ".mp4";
    if (pszExtension && (m_strFilePath.GetLength() <= 4 || m_strFilePath.Right(4) != pszExtension))
        m_strFilePath += pszExtension;

    m_strRequestURL = g_strStreamAddress;
    m_nBytesReceived = 0;
    StartShowing();

    int nStatus = -1;
    for (int nRedirections = 0;; ++nRedirections) {
        if (!WaitWhilePaused())
            return;
        CString strHost, strObject;
        int nPort = 80;
        SplitAddress(m_strRequestURL, strHost, strObject, nPort);

        // The socket's interface takes writable pointers; it does not write
        // through them.
        long nLength = 0;
        const char* pszRequest = m_socket.FormatRequestHeader(
            const_cast<char*>(strHost.GetString()), const_cast<char*>(strObject.GetString()), nLength, nullptr,
            nullptr, static_cast<long>(m_nBytesReceived.load()), 0, 0);
        ShowText(m_strShownRequest, pszRequest);

        // Refused once Stop has asked the worker to end.
        m_socket.Socket();
        if (IsStopping())
            return;

        // A connection or request that fails leaves the previous reply in the
        // socket; its status must not be taken for this request's.
        nStatus = -1;
        if (m_socket.Connect(const_cast<char*>(strHost.GetString()), nPort)) {
            // Set before the request, so that it also covers the wait for the
            // reply header.
            m_socket.SetTimeout(RECEIVE_TIMEOUT_MS, 0);
            if (m_socket.SendRequest(nullptr, 0))
                nStatus = m_socket.GetServerState();
        }
        CString strReply;
        if (nStatus != -1) {
            strReply = GetReplyHeader(m_socket);
            // A connection closed before a status line came leaves the
            // status digits of an earlier reply in the socket's buffer; a
            // header without its empty line (cut off, or longer than the
            // buffer) would have its rest taken for the body.
            if (!IsCompleteReplyHeader(strReply))
                nStatus = -1;
        }
        ShowText(m_strShownReply, strReply);
        if (IsStopping())
            return;

        if (nStatus < 300 || nStatus > 399)
            break;
        if (nRedirections == MAX_REDIRECTIONS) {
            nStatus = -1;
            break;
        }
        if (!GetRedirectLocation(m_socket, m_strRequestURL)) {
            nStatus = -1;
            break;
        }
        m_socket.CloseSocket();
    }

    if (nStatus >= 200 && nStatus <= 299) {
        ReceiveBody(dlg);
        return;
    }
    FailRequest();
}

void CDownloadTask::ReceiveBody(CDownloaderDlg& dlg)
{
    // Only a body of announced length can be saved as it is: one without a
    // usable length (chunked, delimited by the close, garbled) would leave a
    // file that is not the video, so the chosen file is not touched at all.
    const CString strHeader = GetReplyHeader(m_socket);
    LONGLONG nTotal = 0;
    CString strEncoding;
    if (!GetContentLength(strHeader, nTotal) || FindReplyField(strHeader, "Transfer-Encoding", strEncoding) != 0) {
        FailRequest();
        return;
    }

    // Shown by the main thread when it gets to it; the worker does not wait.
    ::ShowWindowAsync(dlg.m_progress.m_hWnd, SW_SHOW);
    LONGLONG nUnits = (m_nBytesReceived + nTotal) / PROGRESS_UNIT;
    dlg.m_progress.SetRange(0, nUnits > INT_MAX ? INT_MAX : static_cast<int>(nUnits));

    CString strFolder = m_strFilePath.Left(m_strFilePath.ReverseFind('\\'));
    if (!m_file.Open(m_strFilePath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                        CFile::shareDenyNone)) {
        // Nothing was written, so there is no folder to show.
        Tell(CString("Can't open the file for writing!\n") + m_strFilePath);
        m_socket.CloseSocket();
        EndTransfer();
        return;
    }

    m_dwStartTick = GetTickCount();
    enum { RECEIVED, CLOSED, TIMED_OUT, WRITE_FAILED, STOPPED } nOutcome = RECEIVED;
    LONGLONG nCount = 0;
    std::vector<char> buffer(RECEIVE_SIZE);
    while (nCount < nTotal) {
        if (!WaitWhilePaused()) {
            nOutcome = STOPPED;
            break;
        }
        // Never past the announced length.
        long nWant = nTotal - nCount < RECEIVE_SIZE ? static_cast<long>(nTotal - nCount) : RECEIVE_SIZE;
        long nRead = m_socket.Receive(buffer.data(), nWant);
        if (IsStopping()) {
            nOutcome = STOPPED;
            break;
        }
        if (nRead == 0) {
            nOutcome = CLOSED;
            break;
        }
        if (nRead < 0) {
            nOutcome = TIMED_OUT;
            break;
        }
        // Paused while the chunk was on its way: it is written when the job
        // continues, so that nothing moves while paused.
        if (!WaitWhilePaused()) {
            nOutcome = STOPPED;
            break;
        }
        if (!m_file.Write(buffer.data(), static_cast<UINT>(nRead))) {
            nOutcome = WRITE_FAILED;
            break;
        }
        m_nBytesReceived += nRead;
        nCount += nRead;
        ReportProgress();
    }

    // Written from the first byte: a longer file chosen for the download
    // keeps none of its old bytes after the new ones.
    if (nOutcome != WRITE_FAILED)
        m_file.SetLength(static_cast<ULONGLONG>(nCount));

    switch (nOutcome) {
    case RECEIVED:
        Tell("Download Complete");
        break;
    case CLOSED:
        Tell("Connecting closed by the server!");
        break;
    case TIMED_OUT:
        Tell("Time out when reading the data.");
        break;
    case WRITE_FAILED:
        Tell(CString("Can't write to the file!\n") + m_strFilePath);
        break;
    case STOPPED:
        break;
    }

    m_socket.CloseSocket();
    m_file.Close();
    bool bShowFolder = !IsStopping();
    // From here on the worker no longer touches the job.
    EndTransfer();
    if (bShowFolder)
        OpenFolder(strFolder);
}

void CDownloadTask::StartShowing()
{
    EnterCriticalSection(&m_csShown);
    m_bShowing = true;
    ++m_nTransfer;
    m_strShownRequest.Reset();
    m_strShownReply.Reset();
    m_strShownSpeed.Reset();
    m_bHavePos = false;
    m_bPosChanged = false;
    LeaveCriticalSection(&m_csShown);
}

void CDownloadTask::StopShowing()
{
    EnterCriticalSection(&m_csShown);
    m_bShowing = false;
    LeaveCriticalSection(&m_csShown);
}

void CDownloadTask::ShowText(CShownText& text, const CString& strText)
{
    EnterCriticalSection(&m_csShown);
    text.Set(strText);
    bool bPost = !m_bUpdatePending;
    m_bUpdatePending = true;
    LeaveCriticalSection(&m_csShown);
    if (bPost)
        PostUpdate();
}

void CDownloadTask::ReportProgress()
{
    LONGLONG nBytes = m_nBytesReceived.load();
    LONGLONG nUnits = nBytes / PROGRESS_UNIT;
    int nPos = nUnits > INT_MAX ? INT_MAX : static_cast<int>(nUnits);
    CString strSpeed = FormatSpeed(GetElapsed(), nBytes);

    EnterCriticalSection(&m_csShown);
    bool bChanged = !m_bHavePos || nPos != m_nShownPos;
    m_bHavePos = true;
    m_nShownPos = nPos;
    m_bPosChanged = m_bPosChanged || bChanged;
    // Until the speed thresholds are passed the label keeps its text.
    if (!strSpeed.IsEmpty() && strSpeed != m_strShownSpeed.strText) {
        m_strShownSpeed.Set(strSpeed);
        bChanged = true;
    }
    bool bPost = bChanged && !m_bUpdatePending;
    if (bPost)
        m_bUpdatePending = true;
    LeaveCriticalSection(&m_csShown);
    if (bPost)
        PostUpdate();
}

void CDownloadTask::PostUpdate()
{
    if (!::PostMessageA(m_pDlg->m_hWnd, WM_DOWNLOAD_PROGRESS, 0, 0)) {
        EnterCriticalSection(&m_csShown);
        m_bUpdatePending = false;
        LeaveCriticalSection(&m_csShown);
    }
}

void CDownloadTask::FlushShown()
{
    // Sent, not posted: it returns once the main window shows it all.
    ::SendMessageA(m_pDlg->m_hWnd, WM_DOWNLOAD_PROGRESS, 0, 0);
}

void CDownloadTask::ShowProgress()
{
    ShowRecorded(false);
}

void CALLBACK CDownloadTask::RefreshProc(HWND hWnd, UINT, UINT_PTR nIdEvent, DWORD)
{
    ::KillTimer(hWnd, nIdEvent);
    reinterpret_cast<CDownloadTask*>(nIdEvent)->ShowRecorded(true);
}

void CDownloadTask::ShowRecorded(bool bFrameEnd)
{
    EnterCriticalSection(&m_csShown);
    const bool bShowing = m_bShowing && m_pDlg;
    const bool bChanged = m_strShownRequest.bChanged || m_strShownReply.bChanged || m_strShownSpeed.bChanged ||
                          m_bPosChanged;
    if (!bShowing || (bFrameEnd && !bChanged)) {
        // Nothing waits: the worker's next change is posted again.
        m_bUpdatePending = false;
        LeaveCriticalSection(&m_csShown);
        return;
    }
    // Until the frame ends the worker only records; the frame's end shows
    // what it recorded meanwhile.
    m_bUpdatePending = true;
    const bool bNewTransfer = m_nTransfer != m_nWindowTransfer;
    m_nWindowTransfer = m_nTransfer;
    CString strRequest, strReply, strSpeed;
    const bool bRequest = m_strShownRequest.Take(strRequest);
    const bool bReply = m_strShownReply.Take(strReply);
    const bool bSpeed = m_strShownSpeed.Take(strSpeed);
    const bool bPos = m_bPosChanged;
    m_bPosChanged = false;
    const int nPos = m_nShownPos;
    LeaveCriticalSection(&m_csShown);

    if (bRequest)
        m_pDlg->m_editRequest.SetWindowText(strRequest);
    if (bReply)
        m_pDlg->m_editReply.SetWindowText(strReply);
    // SetPos repaints only when the bar's edge moves.
    if (bPos)
        m_pDlg->m_progress.SetPos(nPos);
    // A new transfer writes its first rate whatever the label shows.
    if (bSpeed && (bNewTransfer || strSpeed != m_strWindowSpeed)) {
        m_pDlg->m_speedLabel.SetWindowText(strSpeed);
        m_strWindowSpeed = strSpeed;
    }
    // The timer's id is the job, so that its procedure finds it.
    if (!::SetTimer(m_pDlg->m_hWnd, reinterpret_cast<UINT_PTR>(this), REFRESH_MS, &CDownloadTask::RefreshProc)) {
        EnterCriticalSection(&m_csShown);
        m_bUpdatePending = false;
        LeaveCriticalSection(&m_csShown);
    }
}

void CDownloadTask::OpenFolder(const CString& strFolder)
{
    ShellExecuteA(nullptr, nullptr, "explorer.exe", strFolder, strFolder, SW_SHOWMAXIMIZED);
}

// ---------------------------------------------------------------------------
// Main thread

HANDLE CDownloadTask::StartThread(CDownloaderDlg& dlg)
{
    if (m_hThread.load())
        Stop();
    if (m_hWorker) {
        // A worker that ended its transfer may still be opening the folder;
        // it no longer touches the job, so its handle can go.
        CloseHandle(m_hWorker);
        m_hWorker = nullptr;
    }

    m_pDlg = &dlg;
    m_strPageURL = dlg.m_strURL;
    m_nQuality = dlg.m_nQuality;
    m_stop.Reset();
    m_bHold = false;
    SetEvent(m_hRunEvent);

    // Created suspended, so that the handle is recorded before the worker
    // can clear it.
    HANDLE hThread = CreateThread(nullptr, 0, &CDownloadTask::DownloadThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!hThread) {
        AfxMessageBox("Failed");
        return nullptr;
    }
    m_hWorker = hThread;
    m_hThread = hThread;
    ResumeThread(hThread);
    return hThread;
}

void CDownloadTask::TogglePause()
{
    if (!m_hThread.load()) {
        AfxMessageBox("Please download first.");
        return;
    }
    // The worker is held at its next wait for the run event, not suspended:
    // a thread suspended at an arbitrary point may hold a lock (the heap's,
    // the window manager's) that the message box below needs.
    CString strText;
    if (!m_bPaused) {
        m_bHold = true;
        ResetEvent(m_hRunEvent);
        m_bPaused = true;
        strText.Format("Suspend %lld", static_cast<long long>(m_nBytesReceived.load()));
        AfxMessageBox(strText);
    } else {
        strText.Format("Resume  %lld", static_cast<long long>(m_nBytesReceived.load()));
        AfxMessageBox(strText);
        SetEvent(m_hRunEvent);
        m_bHold = false;
        m_bPaused = false;
    }
}

void CDownloadTask::Stop()
{
    if (!m_hThread.load())
        return;
    HANDLE hWorker = m_hWorker;

    // Ask the worker to end: it checks the request between its steps, a
    // paused worker is let go, its sockets are shut down (a blocked receive
    // returns, a lookup or connect gives up) and the boxes it shows are
    // closed, also one that comes up while Stop waits.
    m_stop.Set();
    SetEvent(m_hRunEvent);
    BOOL bEnded = WaitForWorkerEnd(hWorker, STOP_WAIT_MS);
    if (!bEnded) {
        // Stuck where nothing reaches it. Whatever it held is released here.
        TerminateThread(hWorker, 0);
        WaitForSingleObject(hWorker, STOP_WAIT_MS);
    }

    {
        // The job's socket leaves the signal's list as it closes; what the
        // worker left besides (a page fetch's socket and file) is closed
        // after it.
        CStopSignal::CScope stopScope(m_stop);
        m_socket.CloseSocket();
    }
    m_stop.CloseLeftovers();
    m_file.Close();
    StopShowing();
    // A box or the save dialog of a terminated worker disabled the main
    // window and never came to enable it again.
    if (!bEnded && m_pDlg && ::IsWindow(m_pDlg->m_hWnd) && !::IsWindowEnabled(m_pDlg->m_hWnd))
        ::EnableWindow(m_pDlg->m_hWnd, TRUE);

    CloseHandle(hWorker);
    m_hWorker = nullptr;
    m_hThread = nullptr;
}

// ---------------------------------------------------------------------------
// Speed display

DWORD CDownloadTask::GetElapsed() const
{
    return GetTickCount() - m_dwStartTick;
}

CString CDownloadTask::FormatSize(double dValue)
{
    CString strText;
    if (dValue < 1024.0)
        strText.Format("%d b", static_cast<int>(dValue));
    else if (dValue < 1048576.0)
        strText.Format("%.2f K", dValue / 1024.0);
    else if (dValue < 1073741824.0)
        strText.Format("%.2f M", dValue / 1048576.0);
    else
        strText.Format("%.2f G", dValue / 1073741824.0);
    return strText;
}

CString CDownloadTask::FormatSpeed(DWORD dwElapsed, LONGLONG nBytesReceived)
{
    if (!(dwElapsed > 5000 || (dwElapsed > 2000 && nBytesReceived > 10240)))
        return CString();
    double dRate = static_cast<double>(nBytesReceived) / (dwElapsed * 0.001);
    return FormatSize(dRate) + "/S";
}
