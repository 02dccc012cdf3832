// CStopSignal: how one thread stops another that may be blocked in the
// network. The working thread makes the signal current for itself (CScope);
// from then on its CHttpSocket calls answer to it: Set shuts down every
// socket the worker has open (so a blocked receive returns at once), a host
// lookup or connect in progress gives up, and no new socket is made.
//
// The signal also keeps the handles the worker holds open (its sockets, and
// the files and other handles it adds), so that should the worker have to be
// terminated after all, the thread that stopped it can close what it left
// (CloseLeftovers).
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <vector>

class CStopSignal {
public:
    CStopSignal();
    ~CStopSignal();
    CStopSignal(const CStopSignal&) = delete;
    CStopSignal& operator=(const CStopSignal&) = delete;

    // Any thread: asks the worker to stop and wakes it where it blocks.
    void Set();
    // Before a new worker starts: clears the request. Whatever a previous
    // worker left must have been closed first (CloseLeftovers).
    void Reset();
    bool IsSet() const { return m_bSet.load(); }
    // Manual-reset event, signalled while the stop is requested.
    HANDLE GetEvent() const { return m_hEvent; }

    // The worker's handles. AddSocket refuses (FALSE, nothing kept) once the
    // stop is requested: the caller must not go on with that socket.
    BOOL AddSocket(SOCKET hSocket);
    void RemoveSocket(SOCKET hSocket);
    void AddHandle(HANDLE hHandle);
    void RemoveHandle(HANDLE hHandle);
    // After the worker has ended (or been terminated): closes every socket
    // and handle it has not removed.
    void CloseLeftovers();

    // The signal the calling thread answers to, or null.
    static CStopSignal* GetCurrent();
    // True when the calling thread has a signal and it is set.
    static bool IsCurrentSet();

    // Makes a signal current for the calling thread while it lives.
    class CScope {
    public:
        explicit CScope(CStopSignal& signal);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CStopSignal* m_pPrevious;
    };

private:
    std::atomic<bool> m_bSet{false};
    HANDLE m_hEvent = nullptr;
    // Guards the lists, and keeps Set from shutting down a socket that the
    // worker is closing at the same moment.
    CRITICAL_SECTION m_lock;
    std::vector<SOCKET> m_sockets;
    std::vector<HANDLE> m_handles;
};

// Shows a plain message from a worker thread, unless the thread's stop is
// requested: a worker being stopped has nothing more to tell the user.
void ShowWorkerMessage(const char* pszText);
