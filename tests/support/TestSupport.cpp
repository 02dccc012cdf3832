/*
 * Implements the shared test helpers: environment reads, a Winsock start and cleanup pair,
 * temporary folders removed recursively, whole-file reads and writes, a repeatable byte pattern, a
 * thread wrapper and the run-or-skip entry for test mains. CTempDir relies on RemoveTree in its
 * destructor. The file helpers move whole contents in one string.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace tavtest {

std::string GetEnv(const char* pszName)
{
    // Asked with no buffer, the call returns the size needed including the terminator, or 0 when
    // the variable is not set; the second call returns the length without the terminator.
    DWORD nLen = GetEnvironmentVariableA(pszName, nullptr, 0);
    if (nLen == 0)
        return std::string();
    std::vector<char> value(nLen + 1);
    nLen = GetEnvironmentVariableA(pszName, value.data(), static_cast<DWORD>(value.size()));
    return std::string(value.data(), nLen);
}

CWinsockScope::CWinsockScope()
{
    WSADATA data;
    // Only a successful start is balanced by WSACleanup in the destructor.
    m_bStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

CWinsockScope::~CWinsockScope()
{
    if (m_bStarted)
        WSACleanup();
}

CTempDir::CTempDir(const std::string& strParent)
{
    std::string strBase = strParent;
    if (strBase.empty()) {
        char szTemp[MAX_PATH];
        DWORD nLen = GetTempPathA(MAX_PATH, szTemp);
        strBase.assign(szTemp, nLen);
    }
    // The trailing separator is dropped because the name built below starts with one, so the two
    // join with a single backslash.
    if (!strBase.empty() && strBase.back() == '\\')
        strBase.pop_back();
    static LONG s_nCounter = 0;
    for (int nTry = 0; nTry < 1000; ++nTry) {
        char szName[64];
        // Process id plus a process-wide counter, e.g. tavtest-4242-1, then tavtest-4242-2;
        // InterlockedIncrement keeps names distinct across threads, and a name that already exists
        // makes CreateDirectoryA fail and moves on to the next. After 1000 failures m_strPath
        // stays empty and the destructor removes nothing.
        snprintf(szName, sizeof(szName), "\\tavtest-%lu-%ld", GetCurrentProcessId(),
                 InterlockedIncrement(&s_nCounter));
        std::string strPath = strBase + szName;
        if (CreateDirectoryA(strPath.c_str(), nullptr)) {
            m_strPath = strPath;
            return;
        }
    }
}

CTempDir::~CTempDir()
{
    if (!m_strPath.empty())
        RemoveTree(m_strPath);
}

void RemoveTree(const std::string& strPath)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strPath + "\\*").c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            std::string strName = data.cFileName;
            if (strName == "." || strName == "..")
                continue;
            std::string strChild = strPath + "\\" + strName;
            // Depth first: each subfolder is emptied and removed by the recursive call before its
            // parent's RemoveDirectoryA at the end.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(strChild);
            else
                DeleteFileA(strChild.c_str());
        } while (FindNextFileA(hFind, &data));
        FindClose(hFind);
    }
    RemoveDirectoryA(strPath.c_str());
}

bool FileExists(const std::string& strPath)
{
    DWORD dwAttributes = GetFileAttributesA(strPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileBytes(const std::string& strPath, bool* pbOk)
{
    std::string strData;
    // The wide sharing lets the file be read while another process still holds it open for writing
    // or deletion.
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (pbOk)
        *pbOk = hFile != INVALID_HANDLE_VALUE;
    if (hFile == INVALID_HANDLE_VALUE)
        return strData;
    char buffer[65536];
    DWORD nRead = 0;
    // Reads 64 KiB at a time until ReadFile reports zero bytes at end of file or fails.
    while (ReadFile(hFile, buffer, sizeof(buffer), &nRead, nullptr) && nRead > 0)
        strData.append(buffer, nRead);
    CloseHandle(hFile);
    return strData;
}

bool WriteFileBytes(const std::string& strPath, const std::string& strData)
{
    HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD nWritten = 0;
    BOOL bOk = WriteFile(hFile, strData.data(), static_cast<DWORD>(strData.size()), &nWritten, nullptr);
    CloseHandle(hFile);
    // True only when the single write stored every byte; CREATE_ALWAYS has already replaced any
    // older file.
    return bOk && nWritten == strData.size();
}

std::string PatternBytes(size_t nLength, unsigned nSeed)
{
    std::string strData(nLength, '\0');
    // The same seed always yields the same bytes; multiplying the seed spreads neighbouring seeds
    // apart.
    unsigned nState = nSeed * 2654435761u + 1;
    for (size_t i = 0; i < nLength; ++i) {
        nState = nState * 1103515245u + 12345u;
        // Bits 23 to 30 of the state are used because the low bits of this kind of generator
        // repeat with short periods.
        strData[i] = static_cast<char>(nState >> 23);
    }
    return strData;
}

CTestThread::CTestThread(std::function<void()> fn) : m_fn(std::move(fn))
{
    // m_fn is set in the initialiser list, so it is in place before the new thread can call it
    // through this.
    m_hThread = CreateThread(nullptr, 0, &CTestThread::ThreadProc, this, 0, nullptr);
}

CTestThread::~CTestThread()
{
    if (m_hThread) {
        // The wait has no limit: destruction blocks until the function returns.
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
}

bool CTestThread::WaitForEnd(DWORD dwTimeoutMs) const
{
    // Also false when the thread could not be created.
    return m_hThread && WaitForSingleObject(m_hThread, dwTimeoutMs) == WAIT_OBJECT_0;
}

DWORD WINAPI CTestThread::ThreadProc(LPVOID pParam)
{
    static_cast<CTestThread*>(pParam)->m_fn();
    return 0;
}

int RunTestsOrSkip(int argc, char** argv, const char* pszMissing)
{
    // A null or empty string means nothing is missing.
    if (pszMissing && *pszMissing) {
        // In CI a test that cannot run is a failure.
        bool bNoSkips = GetEnv("TAVMIO_NO_SKIPS") == "1";
        printf("%s: %s\n", bNoSkips ? "FAIL (TAVMIO_NO_SKIPS=1)" : "SKIP", pszMissing);
        fflush(stdout);
        return bNoSkips ? 1 : 77;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace tavtest
