/*
 * Keeps a stop request per signal and makes one signal current per thread through a thread-local
 * pointer. Set raises a flag and a manual-reset event and shuts down every registered socket, all
 * under one lock. AddSocket checks the flag under that same lock, so a socket is either refused or
 * registered before Set walks the list. CloseLeftovers empties both lists and closes what they
 * held.
 */
#include "StopSignal.h"

#include <algorithm>

#include "Afx.h"

namespace {

// Each thread has its own pointer; CScope saves and restores it, so scopes nest.
thread_local CStopSignal* t_pCurrent = nullptr;

template <typename T>
void RemoveOne(std::vector<T>& items, T item)
{
    // Only the first equal entry goes; a missing entry changes nothing.
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end())
        items.erase(it);
}

} // namespace

CStopSignal::CStopSignal()
{
    InitializeCriticalSection(&m_lock);
    // Manual reset: once Set signals it, every waiter sees it until Reset.
    m_hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CStopSignal::~CStopSignal()
{
    CloseLeftovers();
    if (m_hEvent)
        CloseHandle(m_hEvent);
    DeleteCriticalSection(&m_lock);
}

void CStopSignal::Set()
{
    EnterCriticalSection(&m_lock);
    m_bSet = true;
    SetEvent(m_hEvent);
    // A receive blocked on a connected socket returns at once; a socket
    // still connecting is left to the connect's own wait for the event.
    for (SOCKET hSocket : m_sockets)
        shutdown(hSocket, SD_BOTH);
    LeaveCriticalSection(&m_lock);
}

void CStopSignal::Reset()
{
    EnterCriticalSection(&m_lock);
    m_bSet = false;
    ResetEvent(m_hEvent);
    LeaveCriticalSection(&m_lock);
}

BOOL CStopSignal::AddSocket(SOCKET hSocket)
{
    EnterCriticalSection(&m_lock);
    BOOL bAdded = !m_bSet.load();
    if (bAdded)
        m_sockets.push_back(hSocket);
    LeaveCriticalSection(&m_lock);
    return bAdded;
}

void CStopSignal::RemoveSocket(SOCKET hSocket)
{
    EnterCriticalSection(&m_lock);
    RemoveOne(m_sockets, hSocket);
    LeaveCriticalSection(&m_lock);
}

void CStopSignal::AddHandle(HANDLE hHandle)
{
    EnterCriticalSection(&m_lock);
    m_handles.push_back(hHandle);
    LeaveCriticalSection(&m_lock);
}

void CStopSignal::RemoveHandle(HANDLE hHandle)
{
    EnterCriticalSection(&m_lock);
    RemoveOne(m_handles, hHandle);
    LeaveCriticalSection(&m_lock);
}

void CStopSignal::CloseLeftovers()
{
    EnterCriticalSection(&m_lock);
    std::vector<SOCKET> sockets;
    std::vector<HANDLE> handles;
    // The lists are emptied under the lock and closed outside it, so a second call closes nothing.
    sockets.swap(m_sockets);
    handles.swap(m_handles);
    LeaveCriticalSection(&m_lock);
    for (SOCKET hSocket : sockets)
        closesocket(hSocket);
    for (HANDLE hHandle : handles)
        CloseHandle(hHandle);
}

CStopSignal* CStopSignal::GetCurrent()
{
    return t_pCurrent;
}

bool CStopSignal::IsCurrentSet()
{
    return t_pCurrent && t_pCurrent->IsSet();
}

CStopSignal::CScope::CScope(CStopSignal& signal) : m_pPrevious(t_pCurrent)
{
    t_pCurrent = &signal;
}

CStopSignal::CScope::~CScope()
{
    // Restoring the saved pointer needs scopes to end in reverse order of creation.
    t_pCurrent = m_pPrevious;
}

void ShowWorkerMessage(const char* pszText)
{
    // With no current signal, the message is always shown.
    if (!CStopSignal::IsCurrentSet())
        AfxMessageBox(pszText);
}
