/*
 * Test helpers for the skin engine: they load or drop themes, pump the thread's message queue, and
 * record where each message goes. CRecordingSkin objects, which the engine creates for any class
 * name passed to RecordClass, and the test window procedures all append to one shared Log in call
 * order. Each entry is tagged 'H', 'D' or 'P', and Places turns the entries into a string for one
 * window and message. The static members of CRecordingSkin let a test take over or rewrite one
 * message for every instance at once. SnapshotImports and DescribeImportChanges compare the import
 * address tables of all loaded modules before and after a step, to show which slots changed.
 */
#include "SkinTestSupport.h"

#include "ThemeTestSupport.h"
#include "XTPSkinObjectClassMap.h"

#include <gtest/gtest.h>

namespace skintest {

// Makes the class creatable from its runtime class, which is how RecordClass hands it to the
// engine's class map.
IMPLEMENT_DYNCREATE(CRecordingSkin, CXTPSkinObjectFrame)

CNcDestroySeen g_ncDestroy;
// Zero means no message is taken over: OnWndMsg checks it before calling s_handler.
UINT CRecordingSkin::s_nHandledMsg = 0;
std::function<BOOL(CRecordingSkin*, WPARAM, LPARAM, LRESULT*)> CRecordingSkin::s_handler;
std::function<void(WPARAM*, LPARAM*)> CRecordingSkin::s_rewrite;
LONG CRecordingSkin::s_nAlive = 0;

CXTPSkinEngine* Engine()
{
    return CXTPSkinEngine::GetInstance();
}

bool LoadOwnTheme()
{
    std::string strPath = themetest::OwnPackagePath();
    // An empty path means the package was not found; the && then skips LoadTheme entirely and
    // returns false.
    return !strPath.empty() && Engine()->LoadTheme(strPath.c_str(), nullptr);
}

bool LoadLightTheme()
{
    std::string strPath = themetest::LightPackagePath();
    return !strPath.empty() && Engine()->LoadTheme(strPath.c_str(), "Blue.ini");
}

void UnloadTheme()
{
    // Loads a path that cannot exist, relying on the failed load to leave the engine with no
    // theme.
    Engine()->LoadTheme("Z:\\nonexistent\\none.cjstyles", nullptr);
}

void PumpFor(DWORD dwMs)
{
    // The predicate never holds, so this always runs until the timeout.
    PumpUntil([] { return false; }, dwMs);
}

bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    // GetTickCount wraps, but the unsigned subtraction below still gives the elapsed time across
    // the wrap.
    DWORD dwStart = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The predicate is checked after every drain, so a condition met by a dispatched message
        // ends the loop without another wait.
        if (done())
            return true;
        if (GetTickCount() - dwStart >= dwTimeoutMs)
            return false;
        // Sleeps up to 10 ms, or less if input arrives, so the loop does not spin while the queue
        // is empty.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::vector<CSeenMessage>& Log()
{
    // Function-local static: it is created on first use and shared by every recorder, test
    // procedure and Places call.
    static std::vector<CSeenMessage> s_log;
    return s_log;
}

void ClearLog()
{
    Log().clear();
}

std::string Places(HWND hWnd, UINT nMsg)
{
    std::string strPlaces;
    // For example, a message seen first by HandleMessage, then the test procedure, then a default
    // procedure gives "HPD".
    for (const CSeenMessage& seen : Log()) {
        if (seen.hWnd == hWnd && seen.nMsg == nMsg)
            strPlaces += seen.cWhere;
    }
    return strPlaces;
}

CRecordingSkin::CRecordingSkin()
{
    InterlockedIncrement(&s_nAlive);
}

CRecordingSkin::~CRecordingSkin()
{
    m_nMagic = 0;
    InterlockedDecrement(&s_nAlive);
}

BOOL CRecordingSkin::HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    Log().push_back({m_hWnd, nMsg, 'H', 0});
    // When a rewrite is set for this message, it changes the parameters in place and returns FALSE
    // without calling the base HandleMessage, so the message goes on with the new values.
    if (s_rewrite && nMsg == s_nHandledMsg) {
        s_rewrite(pwParam, plParam);
        return FALSE;
    }
    return CXTPSkinObjectFrame::HandleMessage(nMsg, pwParam, plParam, pResult);
}

BOOL CRecordingSkin::HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    Log().push_back({m_hWnd, nMsg, 'D', 0});
    return CXTPSkinObjectFrame::HandleDefaultMessage(nMsg, pwParam, plParam, pResult);
}

void CRecordingSkin::OnThemeChanged(BOOL bPrevState, BOOL bNewState)
{
    m_arrThemeChanges.push_back({bPrevState, bNewState});
    CXTPSkinObjectFrame::OnThemeChanged(bPrevState, bNewState);
}

BOOL CRecordingSkin::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Takes over only when a message number is set and a handler exists; otherwise the base frame
    // handles it as usual.
    if (s_nHandledMsg && nMsg == s_nHandledMsg && s_handler)
        return s_handler(this, wParam, lParam, pResult);
    return CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
}

namespace {

LRESULT CALLBACK AppWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hWnd, nMsg, 'P', 0});
    if (nMsg == WM_NCDESTROY) {
        // Reads the procedure the window has while it is being destroyed, and whether the engine
        // still maps a skin object to it, so a test can check both after DestroyWindow returns.
        g_ncDestroy.pfnProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
        g_ncDestroy.bHadSkin = Engine()->FindSkinObject(hWnd) != nullptr;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

LRESULT CALLBACK AppDlgWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hWnd, nMsg, 'P', 0});
    return DefDlgProcA(hWnd, nMsg, wParam, lParam);
}

const char* RegisterOnce(const char* pszName, WNDPROC pfnProc, int cbWndExtra, const char* pszBaseClass)
{
    WNDCLASSA wcExisting = {};
    // A class already registered under this name in this module is reused; a second RegisterClassA
    // would fail.
    if (GetClassInfoA(GetModuleHandleA(nullptr), pszName, &wcExisting))
        return pszName;
    WNDCLASSA wc = {};
    if (pszBaseClass) {
        // Copies the system class, its procedure included, under the new name; this module's
        // instance and name are then put over it.
        GetClassInfoA(nullptr, pszBaseClass, &wc);
    } else {
        wc.lpfnWndProc = pfnProc;
        wc.cbWndExtra = cbWndExtra;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    }
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = pszName;
    RegisterClassA(&wc);
    return pszName;
}

} // namespace

WNDPROC AppProc()
{
    return &AppWndProc;
}

const char* AppClass()
{
    return RegisterOnce("TavmioAppWindow", &AppWndProc, 0, nullptr);
}

const char* AppDialogClass()
{
    return RegisterOnce("TavmioAppDialog", &AppDlgWndProc, DLGWINDOWEXTRA, nullptr);
}

const char* SystemButtonClass()
{
    return RegisterOnce("TavmioSystemButton", nullptr, 0, "Button");
}

const char* RegisterTestClass(const char* pszName, WNDPROC pfnProc)
{
    return RegisterOnce(pszName, pfnProc, 0, nullptr);
}

void RecordClass(const char* pszClassName)
{
    Engine()->GetClassMap()->AddClass(pszClassName, RUNTIME_CLASS(CRecordingSkin));
}

CTestWindow::CTestWindow(const char* pszClass, DWORD dwStyle, HWND hParent, DWORD dwExStyle)
{
    m_hWnd = CreateWindowExA(dwExStyle, pszClass, "Tavmio test", dwStyle, 40, 40, 320, 200, hParent, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
}

CTestWindow::~CTestWindow()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

std::string SkinClassOf(HWND hWnd)
{
    CXTPSkinObject* pObject = Engine()->FindSkinObject(hWnd);
    return pObject ? pObject->GetRuntimeClass()->m_lpszClassName : "";
}

std::unique_ptr<tavtest::CDib32> CaptureClient(HWND hWnd)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    // The client rectangle starts at (0, 0), so right and bottom are the width and height.
    auto pDib = std::make_unique<tavtest::CDib32>(rc.right, rc.bottom);
    HDC hDC = GetDC(hWnd);
    BitBlt(pDib->GetDC(), 0, 0, rc.right, rc.bottom, hDC, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, hDC);
    // Makes sure the batched GDI calls have finished before the bitmap's pixels are read.
    GdiFlush();
    return pDib;
}

COLORREF PixelAt(HDC hDC, int x, int y)
{
    GdiFlush();
    return GetPixel(hDC, x, y);
}

} // namespace skintest

#include "XTPSkinModuleEnumerator.h"

#include <imagehlp.h>

#include <algorithm>
#include <set>

namespace skintest {

std::vector<CImportSlot> SnapshotImports()
{
    std::vector<CImportSlot> slots;
    CXTPSkinModuleEnumerator modules;
    for (HMODULE hModule = modules.GetFirstModule(); hModule; hModule = modules.GetNextModule()) {
        ULONG cb = 0;
        // TRUE reads the module as a mapped image, so the offsets below are relative to the module
        // base.
        auto pDescriptor = static_cast<PIMAGE_IMPORT_DESCRIPTOR>(
            ImageDirectoryEntryToData(hModule, TRUE, IMAGE_DIRECTORY_ENTRY_IMPORT, &cb));
        if (!pDescriptor)
            continue;
        auto pBase = reinterpret_cast<BYTE*>(hModule);
        // The descriptor array ends with an entry whose Name is zero; descriptors with no
        // FirstThunk have no table to read.
        for (; pDescriptor->Name; ++pDescriptor) {
            if (!pDescriptor->FirstThunk)
                continue;
            // FirstThunk is the offset of the module's import address table; the table ends at a
            // null slot.
            for (auto pSlot = reinterpret_cast<void**>(pBase + pDescriptor->FirstThunk); *pSlot; ++pSlot)
                slots.push_back({hModule, pSlot, *pSlot});
        }
    }
    return slots;
}

std::string ModuleName(HMODULE hModule)
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(hModule, szPath, MAX_PATH);
    const char* pszName = strrchr(szPath, '\\');
    // Returns only the part after the last backslash; with none, the whole buffer, which is empty
    // if GetModuleFileNameA failed.
    return pszName ? pszName + 1 : szPath;
}

std::string DescribeImportChanges(const std::vector<CImportSlot>& before, const std::vector<CImportSlot>& after)
{
    std::string strText;
    int nShown = 0;
    for (const CImportSlot& slot : after) {
        // nShown goes up only for slots missing from the earlier snapshot, so at most the first 10
        // changes are written out.
        if (std::find(before.begin(), before.end(), slot) == before.end() && nShown++ < 10) {
            char szLine[160];
            wsprintfA(szLine, "%s slot %p holds %p\n", ModuleName(slot.hModule).c_str(), slot.pSlot, slot.pValue);
            strText += szLine;
        }
    }
    return strText;
}

} // namespace skintest
