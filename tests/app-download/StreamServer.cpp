/*
 * Serves one HTTP reply per accepted connection, each on its own thread. The constructor creates
 * four manual-reset events and starts the listener, whose accept callback hands the socket and a
 * copy of the current plan to a new thread. Serve sends the header and body and sets the paused,
 * client-closed and all-sent events that the test waits on; Release sets the event that a paused
 * connection polls. SetPlan swaps the plan and clears all four events. The destructor stops the
 * listener first, then waits for every serving thread.
 */
#include "StreamServer.h"

#include <cstdio>

namespace tavtest {

namespace {

// True only when the event is signalled within the timeout; a timeout or a failed wait gives
// false.
bool WaitEvent(HANDLE hEvent, DWORD dwTimeoutMs)
{
    return WaitForSingleObject(hEvent, dwTimeoutMs) == WAIT_OBJECT_0;
}

} // namespace

CStreamServer::CStreamServer(unsigned short nPort)
    : m_listener(nPort)
{
    InitializeCriticalSection(&m_lock);
    // Manual reset and unsignalled at first: once set, an event stays set for every waiter and
    // every paused connection until SetPlan clears it.
    m_hRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hClientClosed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hPaused = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hAllSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_listener.Start([this](SOCKET hClient) { Accept(hClient); });
}

CStreamServer::~CStreamServer()
{
    // Stopping first makes the pacing delays and hold loops in the serving threads return, so the
    // waits below need not run out.
    m_listener.Stop();
    for (HANDLE hThread : m_threads) {
        WaitForSingleObject(hThread, 10000);
        CloseHandle(hThread);
    }
    CloseHandle(m_hPaused);
    CloseHandle(m_hAllSent);
    CloseHandle(m_hClientClosed);
    CloseHandle(m_hRelease);
    DeleteCriticalSection(&m_lock);
}

void CStreamServer::SetPlan(const CPlan& plan)
{
    EnterCriticalSection(&m_lock);
    m_plan = plan;
    LeaveCriticalSection(&m_lock);
    // Only the plan is swapped under the lock; a connection already running keeps its old copy and
    // may still set these events.
    ResetEvent(m_hRelease);
    ResetEvent(m_hClientClosed);
    ResetEvent(m_hPaused);
    ResetEvent(m_hAllSent);
}

void CStreamServer::Release()
{
    SetEvent(m_hRelease);
}

bool CStreamServer::WaitForClientClose(DWORD dwTimeoutMs) const
{
    return WaitEvent(m_hClientClosed, dwTimeoutMs);
}

bool CStreamServer::WaitForPause(DWORD dwTimeoutMs) const
{
    return WaitEvent(m_hPaused, dwTimeoutMs);
}

bool CStreamServer::WaitForAllSent(DWORD dwTimeoutMs) const
{
    return WaitEvent(m_hAllSent, dwTimeoutMs);
}

void CStreamServer::Accept(SOCKET hClient)
{
    EnterCriticalSection(&m_lock);
    // The plan is copied under the lock so a concurrent SetPlan cannot tear it; ServeProc deletes
    // the copy.
    auto* pConnection = new CConnection{this, hClient, m_plan};
    HANDLE hThread = CreateThread(nullptr, 0, &CStreamServer::ServeProc, pConnection, 0, nullptr);
    if (hThread)
        m_threads.push_back(hThread);
    LeaveCriticalSection(&m_lock);
    // With no thread, nothing else would close the socket or free the connection.
    if (!hThread) {
        closesocket(hClient);
        delete pConnection;
    }
}

DWORD WINAPI CStreamServer::ServeProc(LPVOID pParam)
{
    auto* pConnection = static_cast<CConnection*>(pParam);
    pConnection->pServer->Serve(pConnection->hClient, pConnection->plan);
    closesocket(pConnection->hClient);
    delete pConnection;
    return 0;
}

bool CStreamServer::SendPaced(SOCKET hClient, const std::string& strData, size_t nFrom, size_t nTo,
                              const CPlan& plan) const
{
    // A chunk size of 0 sends the whole range in one piece. With 150000 bytes and nChunk 65536,
    // the pieces are 65536, 65536 and 18928.
    size_t nChunk = plan.nChunk ? plan.nChunk : strData.size();
    while (nFrom < nTo) {
        int nPiece = static_cast<int>(nTo - nFrom < nChunk ? nTo - nFrom : nChunk);
        int nSent = send(hClient, strData.data() + nFrom, nPiece, 0);
        if (nSent <= 0)
            return false;
        nFrom += static_cast<size_t>(nSent);
        // A true result from WaitForStop during the delay ends the send with false.
        if (plan.dwChunkDelayMs && m_listener.WaitForStop(plan.dwChunkDelayMs))
            return false;
    }
    return true;
}

bool CStreamServer::HoldUntilReleased(SOCKET hClient) const
{
    for (;;) {
        if (m_listener.Stopping())
            return false;
        // The release event is checked without waiting, and select blocks for at most 20 ms. Stop,
        // release and a client close are each noticed within about that time.
        if (WaitEvent(m_hRelease, 0))
            return true;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(hClient, &readable);
        timeval tv = {0, 20000};
        if (select(0, &readable, nullptr, nullptr, &tv) > 0) {
            // The client sends nothing more: readable means it closed.
            char ch;
            if (recv(hClient, &ch, 1, 0) <= 0) {
                SetEvent(m_hClientClosed);
                return false;
            }
        }
    }
}

void CStreamServer::Serve(SOCKET hClient, const CPlan& plan)
{
    std::string strRequest = CLoopbackListener::ReadRequest(hClient);
    if (strRequest.empty())
        return;
    m_listener.AddRequest(strRequest);

    // With nAnnounced 1000 and a 400-byte body, the header promises more than is ever sent.
    long long nAnnounced = plan.nAnnounced >= 0 ? plan.nAnnounced : static_cast<long long>(plan.strBody.size());
    char szHeader[160];
    snprintf(szHeader, sizeof(szHeader), "HTTP/1.1 %d Status\r\nContent-Length: %lld\r\nContent-Type: video/x-flv\r\n\r\n",
             plan.nStatus, nAnnounced);
    std::string strHeader = szHeader;
    if (send(hClient, strHeader.data(), static_cast<int>(strHeader.size()), 0) != static_cast<int>(strHeader.size()))
        return;

    // nFirstPart is clamped to the body size. For a 100-byte body and nFirstPart 40, 40 bytes go
    // out before the pause.
    size_t nFirst = plan.nFirstPart < plan.strBody.size() ? plan.nFirstPart : plan.strBody.size();
    if (!SendPaced(hClient, plan.strBody, 0, nFirst, plan))
        return;
    // The pause runs whenever nFirstPart is not npos, even when it covers the whole body.
    if (nFirst < plan.strBody.size() || plan.nFirstPart != std::string::npos) {
        if (plan.bCloseAfterFirstPart) {
            shutdown(hClient, SD_SEND);
            return;
        }
        SetEvent(m_hPaused);
        if (!HoldUntilReleased(hClient))
            return;
        if (!SendPaced(hClient, plan.strBody, nFirst, plan.strBody.size(), plan))
            return;
    }
    SetEvent(m_hAllSent);
    // Let the client read everything before the connection goes.
    shutdown(hClient, SD_SEND);
    // Keeps the socket open until the client closes its side or the server stops.
    while (!m_listener.Stopping()) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(hClient, &readable);
        timeval tv = {0, 20000};
        char buffer[256];
        if (select(0, &readable, nullptr, nullptr, &tv) > 0 && recv(hClient, buffer, sizeof(buffer), 0) <= 0)
            break;
    }
}

} // namespace tavtest
