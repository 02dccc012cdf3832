/*
 * Finds and drives the program under test from outside its process. Window lookups go through
 * EnumWindows with a predicate built from ProcessOf, ClassOf and TextOf, and TopWindows keeps the
 * visible matches. CProgram starts the executable, then polls those lookups until its main dialog
 * shows. It keeps that handle for Item, WaitForDialog and the destructor, so Start must come
 * first.
 */
#include "ProgramDriver.h"

#include "TestSupport.h"
#include "UserInput.h"

namespace tavtest {

std::string ClassOf(HWND hWnd)
{
    char szClass[128] = {};
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    return szClass;
}

std::string TextOf(HWND hWnd)
{
    char szText[2048] = {};
    DWORD_PTR nResult = 0;
    // The time-out with SMTO_ABORTIFHUNG keeps a hung window from blocking the test; when the call
    // fails, the zeroed buffer gives an empty string, and longer texts are cut to 2047 characters.
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), reinterpret_cast<LPARAM>(szText), SMTO_ABORTIFHUNG, 5000,
                        &nResult);
    return szText;
}

DWORD ProcessOf(HWND hWnd)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    return dwPid;
}

namespace {

struct CWindowSearch {
    const std::function<bool(HWND)>* pPred;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<CWindowSearch*>(lParam);
    if (IsWindowVisible(hWnd) && (*pSearch->pPred)(hWnd))
        pSearch->found.push_back(hWnd);
    // Returning TRUE keeps EnumWindows going, so every matching window is collected, in
    // enumeration order.
    return TRUE;
}

} // namespace

std::vector<HWND> TopWindows(const std::function<bool(HWND)>& pred)
{
    CWindowSearch search = {&pred, {}};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SaveScreenshot(HWND hWnd, const std::string& strName)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    CScreenShot(rc).Save(strName);
}

CProgram::~CProgram()
{
    // Null when Start never created a process.
    if (!m_pi.hProcess)
        return;
    if (m_hMain && IsWindow(m_hMain))
        PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    // The close message gets 5 seconds; a process still running after that is killed with exit
    // code 1.
    if (WaitForSingleObject(m_pi.hProcess, 5000) != WAIT_OBJECT_0)
        TerminateProcess(m_pi.hProcess, 1);
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
}

bool CProgram::Start()
{
    return Start(GetEnv("TAVMIO_EXE"));
}

bool CProgram::Start(const std::string& strPath)
{
    std::string strDir = strPath.substr(0, strPath.rfind('\\'));
    // Quoting keeps a path with spaces as one argument; CreateProcessA needs this buffer writable.
    std::string strCmd = "\"" + strPath + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    if (!CreateProcessA(strPath.c_str(), &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, strDir.c_str(), &si,
                        &m_pi))
        return false;
    WaitForInputIdle(m_pi.hProcess, DEFAULT_WAIT_MS);
    WaitUntil([&] {
        std::vector<HWND> found = TopWindows([&](HWND h) {
            // #32770 is the system dialog class; the main window is this process's dialog
            // captioned Tavmio.
            return ProcessOf(h) == m_pi.dwProcessId && ClassOf(h) == "#32770" && TextOf(h) == "Tavmio";
        });
        m_hMain = found.empty() ? nullptr : found[0];
        return m_hMain != nullptr;
    });
    return m_hMain != nullptr;
}

HWND CProgram::WaitForDialog(const std::string& strCaption, DWORD dwTimeout, DWORD dwPollMs) const
{
    HWND hFound = nullptr;
    WaitUntil(
        [&] {
            std::vector<HWND> found = TopWindows([&](HWND h) {
                // Leaving out m_hMain lets a dialog captioned like the main window be found, not
                // the main window itself.
                return h != m_hMain && ProcessOf(h) == m_pi.dwProcessId && ClassOf(h) == "#32770" &&
                       TextOf(h) == strCaption;
            });
            hFound = found.empty() ? nullptr : found[0];
            return hFound != nullptr;
        },
        dwTimeout, dwPollMs);
    return hFound;
}

bool CProgram::WaitForExit(DWORD dwTimeout, DWORD* pdwExitCode) const
{
    if (WaitForSingleObject(m_pi.hProcess, dwTimeout) != WAIT_OBJECT_0)
        return false;
    if (pdwExitCode)
        GetExitCodeProcess(m_pi.hProcess, pdwExitCode);
    return true;
}

std::string CProgram::AppTitle()
{
    std::string strName = GetEnv("TAVMIO_EXE");
    // For C:\bin\Tavmio.exe this gives Tavmio.exe, then Tavmio; with no backslash or no dot the
    // whole name is kept, because npos plus one is zero and substr up to npos takes everything.
    strName = strName.substr(strName.rfind('\\') + 1);
    return strName.substr(0, strName.rfind('.'));
}

} // namespace tavtest
