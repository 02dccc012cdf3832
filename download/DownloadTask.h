// CDownloadTask: the main window's download job. Its worker thread resolves
// the video page, asks where to save, requests the stream (following
// redirections) and copies the body into the file while it reports progress
// and speed in the main window; the main thread starts, pauses and stops it.
#pragma once

#include <atomic>

#include "Afx.h"
#include "HttpSocket.h"
#include "StopSignal.h"

class CDownloaderDlg;

// Posted (and, for the last values, sent) by the worker to the main window,
// which answers it with CDownloadTask::ShowProgress.
constexpr UINT WM_DOWNLOAD_PROGRESS = WM_APP + 0x100;

class CDownloadTask {
public:
    CDownloadTask();
    virtual ~CDownloadTask();
    CDownloadTask(const CDownloadTask&) = delete;
    CDownloadTask& operator=(const CDownloadTask&) = delete;

    // The worker thread's work: the whole download, from the page address
    // and quality taken by StartThread to the saved file.
    void Download();
    // Copies the body of the current 2xx reply into the file.
    void ReceiveBody(CDownloaderDlg& dlg);

    // Main thread: starts a worker for the page address and quality now in
    // dlg's members; the worker reports through dlg's controls. The thread's
    // handle, or null (after the message "Failed") when it could not be
    // created.
    HANDLE StartThread(CDownloaderDlg& dlg);
    static DWORD WINAPI DownloadThreadProc(LPVOID pParam);
    // Main thread: pauses or continues the transfer, with a message. The
    // worker holds at its next safe point (between chunks and steps) rather
    // than being suspended wherever it is.
    void TogglePause();
    // Main thread: ends the worker and releases the socket and the file,
    // within about half a second. The worker is asked to end and woken where
    // it blocks; only one that does not end in time is terminated.
    void Stop();
    // Main thread: shows the newest progress and speed the worker recorded.
    void ShowProgress();

    // Milliseconds since the body transfer began.
    DWORD GetElapsed() const;
    // "700 b", "50.00 K", "3.00 M", "1.50 G" for a size or a rate in bytes.
    static CString FormatSize(double dValue);
    // The speed label's text ("50.00 K/S") after dwElapsed ms of a body
    // transfer with nBytesReceived bytes; empty while it is too early to
    // show a rate.
    static CString FormatSpeed(DWORD dwElapsed, LONGLONG nBytesReceived);

    CString m_strFilePath;
    CHttpSocket m_socket;
    // Set while a worker is known to run; the worker clears it when it ends
    // a transfer, Stop when it ends the worker.
    std::atomic<HANDLE> m_hThread{nullptr};
    DWORD m_dwStartTick = 0;
    std::atomic<LONGLONG> m_nBytesReceived{0};
    bool m_bPaused = false;
    CFile m_file;

private:
    bool IsStopping() const { return m_stop.IsSet(); }
    // Worker: waits while the job is paused; false when it is being stopped.
    bool WaitWhilePaused();
    // Worker: marks the worker as no longer running (m_hThread cleared).
    void EndTransfer();
    // Worker: "Error!", then the connection closed and the transfer ended.
    void FailRequest();
    // Opens Windows Explorer on a folder.
    static void OpenFolder(const CString& strFolder);

    // Worker: a message, once the main window shows everything recorded
    // below.
    void Tell(const char* pszText);

    // What the worker shows in the main window (the hidden request and reply
    // edits, the bar and the speed label) goes there without the worker
    // waiting for the window: it records the newest values and posts
    // WM_DOWNLOAD_PROGRESS unless one is on its way; the main thread shows
    // what is recorded when it gets it (ShowProgress), at most once a frame
    // (REFRESH_MS in DownloadTask.cpp). Before every message
    // the worker sends it instead (FlushShown), so the window shows the
    // values of the transfer as it ended.
    struct CShownText {
        CString strText;
        bool bChanged = false;
        void Set(const CString& str) { strText = str; bChanged = true; }
        void Reset() { strText.Empty(); bChanged = false; }
        bool Take(CString& str)
        {
            str = strText;
            bool b = bChanged;
            bChanged = false;
            return b;
        }
    };
    void StartShowing();
    void StopShowing();
    void ShowText(CShownText& text, const CString& strText);
    // The bar position and speed text for the current byte count.
    void ReportProgress();
    void PostUpdate();
    void FlushShown();
    // Main thread: shows what the worker recorded and starts a frame;
    // bFrameEnd at the frame's end, when there may be nothing new.
    void ShowRecorded(bool bFrameEnd);
    static void CALLBACK RefreshProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

    // Taken by StartThread on the main thread; the worker reads only these,
    // never the dialog's members, which the main thread rewrites.
    CDownloaderDlg* m_pDlg = nullptr;
    CString m_strPageURL;
    int m_nQuality = 0;
    // The address of the current request (the stream, then each redirection).
    CString m_strRequestURL;

    // The worker's handle, owned by the main thread (closed by Stop or by the
    // next StartThread); m_hThread only tells whether it still runs.
    HANDLE m_hWorker = nullptr;
    // Stop's request to the worker: it wakes the worker's sockets, and keeps
    // what the worker has open in case it must be terminated.
    CStopSignal m_stop;
    // Open while not paused; the worker waits on it between chunks, but only
    // when m_bHold says it may be closed.
    HANDLE m_hRunEvent = nullptr;
    std::atomic<bool> m_bHold{false};

    // Recorded by the worker for the main window, under m_csShown.
    CRITICAL_SECTION m_csShown;
    // A transfer is being shown; an update that arrives after it ended (or
    // was stopped) changes nothing.
    bool m_bShowing = false;
    bool m_bUpdatePending = false;
    // Counts the downloads that showed anything.
    unsigned m_nTransfer = 0;
    CShownText m_strShownRequest;
    CShownText m_strShownReply;
    CShownText m_strShownSpeed;
    bool m_bHavePos = false;
    bool m_bPosChanged = false;
    int m_nShownPos = 0;
    // Main thread: the download shown last, and the speed text it wrote.
    unsigned m_nWindowTransfer = 0;
    CString m_strWindowSpeed;
};
