#include "LoopbackListener.h"

namespace tavtest {

namespace {

// ReadRequest stops once it has read at least this many bytes, even if the headers have not ended.
const size_t MAX_REQUEST = 65536;
const DWORD REQUEST_TIMEOUT_MS = 10000;

} // namespace

SOCKET BindLoopback(int nType, unsigned short nPort, unsigned short* pnBoundPort)
{
    SOCKET hSocket = socket(AF_INET, nType, nType == SOCK_DGRAM ? IPPROTO_UDP : IPPROTO_TCP);
    if (hSocket == INVALID_SOCKET)
        return INVALID_SOCKET;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back the port actually
    // bound.
    address.sin_port = htons(nPort);
    int nSize = sizeof(address);
    if (bind(hSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == SOCKET_ERROR ||
        getsockname(hSocket, reinterpret_cast<sockaddr*>(&address), &nSize) == SOCKET_ERROR) {
        closesocket(hSocket);
        return INVALID_SOCKET;
    }
    // The port is written only on success and only when the caller asks for it.
    if (pnBoundPort)
        *pnBoundPort = ntohs(address.sin_port);
    return hSocket;
}

std::string LoopbackUrl(unsigned short nPort, const std::string& strObject)
{
    return "http://127.0.0.1:" + std::to_string(nPort) + strObject;
}

CLoopbackListener::CLoopbackListener(unsigned short nPort)
{
    InitializeCriticalSection(&m_lock);
    // The event is manual-reset and never reset, so once Stop signals it, Stopping and WaitForStop
    // keep seeing it.
    m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    SOCKET hListen = BindLoopback(SOCK_STREAM, nPort, &m_nPort);
    if (hListen == INVALID_SOCKET)
        return;
    if (listen(hListen, 16) == SOCKET_ERROR) {
        closesocket(hListen);
        return;
    }
    // The socket is kept only after listen succeeds, so a listener whose setup failed holds no
    // socket.
    m_hListen = hListen;
}

CLoopbackListener::~CLoopbackListener()
{
    Stop();
    if (m_hListen != INVALID_SOCKET)
        closesocket(m_hListen);
    CloseHandle(m_hStop);
    DeleteCriticalSection(&m_lock);
}

std::string CLoopbackListener::Url(const std::string& strObject) const
{
    return LoopbackUrl(m_nPort, strObject);
}

void CLoopbackListener::Start(Handler handler)
{
    // Does nothing if setup failed or a thread is already running, so the handler is never
    // replaced while the thread uses it.
    if (!IsListening() || m_hThread)
        return;
    m_handler = std::move(handler);
    // The thread uses this object, so it must end before the object goes away; the destructor's
    // Stop waits for it.
    m_hThread = CreateThread(nullptr, 0, &CLoopbackListener::AcceptProc, this, 0, nullptr);
}

void CLoopbackListener::Stop()
{
    // The event is set before the join, because the thread only notices it between 50 ms selects.
    SetEvent(m_hStop);
    if (m_hThread) {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
}

bool CLoopbackListener::WaitForStop(DWORD dwMs) const
{
    return WaitForSingleObject(m_hStop, dwMs) == WAIT_OBJECT_0;
}

DWORD WINAPI CLoopbackListener::AcceptProc(LPVOID pParam)
{
    auto* pListener = static_cast<CLoopbackListener*>(pParam);
    while (!pListener->Stopping()) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(pListener->m_hListen, &readable);
        timeval wait = {0, 50000};
        // A timeout or error sends the loop back to recheck the stop event, so Stop waits at most
        // about 50 ms plus the running handler.
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        SOCKET hClient = accept(pListener->m_hListen, nullptr, nullptr);
        if (hClient != INVALID_SOCKET)
            pListener->m_handler(hClient);
    }
    return 0;
}

std::string CLoopbackListener::ReadRequest(SOCKET hClient)
{
    DWORD dwTimeout = REQUEST_TIMEOUT_MS;
    // A client that stops sending makes recv fail after 10 s instead of blocking the listener
    // thread.
    setsockopt(hClient, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout),
               sizeof(dwTimeout));

    std::string strRequest;
    char buffer[4096];
    // Reads until the blank line that ends the headers; a body sent in the same segments may also
    // be included. The size check comes before each recv, so the result can be up to 4095 bytes
    // over MAX_REQUEST.
    while (strRequest.find("\r\n\r\n") == std::string::npos && strRequest.size() < MAX_REQUEST) {
        int nRead = recv(hClient, buffer, sizeof(buffer), 0);
        // A closed connection, an error or the receive timeout ends the read with whatever has
        // arrived.
        if (nRead <= 0)
            break;
        strRequest.append(buffer, static_cast<size_t>(nRead));
    }
    return strRequest;
}

void CLoopbackListener::AddRequest(const std::string& strRequest)
{
    EnterCriticalSection(&m_lock);
    m_requests.push_back(strRequest);
    LeaveCriticalSection(&m_lock);
}

std::vector<std::string> CLoopbackListener::Requests() const
{
    EnterCriticalSection(&m_lock);
    // Returns a copy taken under the lock, so callers never touch the list while the listener
    // thread appends to it.
    std::vector<std::string> requests = m_requests;
    LeaveCriticalSection(&m_lock);
    return requests;
}

bool CLoopbackListener::WaitForRequests(size_t nCount, DWORD dwTimeoutMs) const
{
    const DWORD dwStart = GetTickCount();
    while (Requests().size() < nCount) {
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

CUnansweredListener::CUnansweredListener()
{
    m_hListen = BindLoopback(SOCK_STREAM, 0, &m_nPort);
    // A backlog of 0 makes the queue of completed connections as small as the system allows, so
    // few fillers are needed.
    if (m_hListen == INVALID_SOCKET || listen(m_hListen, 0) == SOCKET_ERROR)
        return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_nPort);
    // Connections that complete fill the backlog; the first one that does
    // not complete shows that it is full.
    for (int nFiller = 0; nFiller < 64 && !m_bReady; ++nFiller) {
        SOCKET hFiller = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (hFiller == INVALID_SOCKET)
            return;
        m_fillers.push_back(hFiller);
        u_long nNonBlocking = 1;
        // Non-blocking, so connect returns at once and the select below decides whether the
        // connection completed.
        ioctlsocket(hFiller, FIONBIO, &nNonBlocking);
        connect(hFiller, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_SET(hFiller, &writable);
        FD_ZERO(&failed);
        FD_SET(hFiller, &failed);
        timeval wait = {0, 300000};
        // select returns 0 only if the socket became neither writable nor failed within 300 ms,
        // meaning the connection is still pending and the backlog is full.
        m_bReady = select(0, nullptr, &writable, &failed, &wait) == 0;
    }
}

CUnansweredListener::~CUnansweredListener()
{
    for (SOCKET hFiller : m_fillers)
        closesocket(hFiller);
    if (m_hListen != INVALID_SOCKET)
        closesocket(m_hListen);
}

std::string CUnansweredListener::Url(const std::string& strObject) const
{
    return LoopbackUrl(m_nPort, strObject);
}

CSilentNameServer::CSilentNameServer()
{
    // Port 53 is fixed, so there is no port to report; binding fails if it is taken and
    // IsListening then answers false.
    m_hSocket = BindLoopback(SOCK_DGRAM, 53, nullptr);
}

CSilentNameServer::~CSilentNameServer()
{
    if (m_hSocket != INVALID_SOCKET)
        closesocket(m_hSocket);
}

bool CSilentNameServer::WaitForQuestion(DWORD dwTimeoutMs) const
{
    if (!IsListening())
        return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_hSocket, &readable);
    // Splits milliseconds into seconds and microseconds: 2500 ms gives {2, 500000}.
    timeval wait = {static_cast<long>(dwTimeoutMs / 1000), static_cast<long>(dwTimeoutMs % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
        return false;
    // Read, so that the next wait is for a new question.
    char question[1024];
    // Reads one datagram of up to 1024 bytes; nothing is ever sent back.
    return recv(m_hSocket, question, sizeof(question), 0) > 0;
}

} // namespace tavtest
