/*
 * Keeps the process's single skin engine. It owns the theme file, the parsed schema, the metrics,
 * the map from window classes to skin objects and the theme-class handles, and it maps each
 * skinned window to its skin object under a reader-writer lock. A per-thread CBT hook attaches
 * windows as they are created, and a process-wide win-event hook arms a timer on skinned windows
 * that are reordered. LoadTheme drops the old schema and hooks, opens and parses the new package,
 * then re-hooks the APIs, refreshes the metrics and tells every attached window of the change. A
 * window's skin object is released through InternalRelease when it is detached.
 */
#include "XTPSkinEngine.h"

#include "XTPSkinApiHooks.h"
#include "XTPSkinModuleEnumerator.h"
#include "XTPSkinObject.h"
#include "XTPSkinObjectClassMap.h"
#include "XTPSkinObjectFrame.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeFile.h"
#include "XTPSkinThemeMetrics.h"
#include "XTPSkinThemeSchema.h"

#include <shlwapi.h>
#include <vssym32.h>

#include <cstring>
#include <new>

namespace {

// Read by the hook callbacks. It is null before the first GetInstance and after the destroyer has
// run.
CXTPSkinEngine* s_pEngine = nullptr;
// Once raised, GetInstance never builds another engine, so late callers during static destruction
// get null.
BOOL s_bEngineDestroyed = FALSE;

// Destroys the engine at process end, once static destruction reaches it.
struct CEngineDestroyer {
    ~CEngineDestroyer()
    {
        // The flag is raised before the delete so that nothing reached from the destructor can
        // make GetInstance create a second engine.
        CXTPSkinEngine* pEngine = s_pEngine;
        s_bEngineDestroyed = TRUE;
        delete pEngine;
        s_pEngine = nullptr;
    }
} s_engineDestroyer;

// The calling thread's window-creation hook; removed when the thread ends.
struct CThreadCreationHook {
    HHOOK hHook = nullptr;
    ~CThreadCreationHook()
    {
        if (hHook)
            UnhookWindowsHookEx(hHook);
    }
};
// WH_CBT is installed for one thread id only, so each thread that calls InstallCreationHook keeps
// its own handle here, and the thread's end unhooks it.
thread_local CThreadCreationHook t_creationHook;

DWORD ReadComCtlVersion()
{
    HMODULE hModule = GetModuleHandleA("COMCTL32.DLL");
    auto pfnGetVersion =
        hModule ? reinterpret_cast<DLLGETVERSIONPROC>(
                      reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hModule, "DllGetVersion")))
                : nullptr;
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof(info); // 20 bytes
    if (!pfnGetVersion || FAILED(pfnGetVersion(&info)))
        return 0x00040000;
    return (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
}

BOOL IsWindows95(const OSVERSIONINFOA& version)
{
    // A minor version below 10 limits this to 4.0–4.9 on the 9x platform, so 4.10 and 4.90 do not
    // count.
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion == 4 &&
           version.dwMinorVersion < 10;
}

// Whether the memory at p can be read for cb bytes.
BOOL IsReadable(const void* p, size_t cb)
{
    MEMORY_BASIC_INFORMATION mbi;
    // Only the region that holds p is examined.
    if (!p || !VirtualQuery(p, &mbi, sizeof(mbi)) || mbi.State != MEM_COMMIT)
        return FALSE;
    const DWORD dwReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                             PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (!(mbi.Protect & dwReadable) || (mbi.Protect & PAGE_GUARD))
        return FALSE;
    auto pEnd = static_cast<const BYTE*>(mbi.BaseAddress) + mbi.RegionSize;
    // A range that runs past the region's end is rejected even if the next region is readable. For
    // example, with a region at 0x1000 of size 0x1000, p=0x1FF8 and cb=12 end at 0x2004, which is
    // past 0x2000, so the result is FALSE.
    return static_cast<const BYTE*>(p) + cb <= pEnd;
}

// Whether hSheet is a property sheet that is not a wizard: it names its tab
// control, and the sheet data behind its dialog user slot starts with the
// sheet's own handle followed by the header's size and flags.
BOOL IsTabbedPropertySheet(HWND hSheet)
{
    HWND hTab = reinterpret_cast<HWND>(SendMessageA(hSheet, 0x474 /* PSM_GETTABCONTROL */, 0, 0));
    if (!hTab || !IsWindow(hTab))
        return FALSE;
    // The layout is read only after IsReadable confirms the bytes are committed, and the stored
    // handle must equal hSheet.
    struct SHEET_DATA {
        HWND hWnd;
        DWORD dwSize;
        DWORD dwFlags;
    };
    auto pData = reinterpret_cast<const SHEET_DATA*>(GetWindowLongPtrA(hSheet, DWLP_USER));
    if (!IsReadable(pData, sizeof(SHEET_DATA)) || pData->hWnd != hSheet)
        return FALSE;
    const DWORD dwWizardFlags = 0x01002020; // PSH_WIZARD97, PSH_WIZARD_LITE, PSH_WIZARD
    // The result is TRUE only when none of the three wizard bits is set.
    return (pData->dwFlags & dwWizardFlags) == 0;
}

} // namespace

// Creates the engine lazily on the first call. It returns null after process-end destruction or if
// allocation fails.
CXTPSkinEngine* CXTPSkinEngine::GetInstance()
{
    if (!s_pEngine && !s_bEngineDestroyed)
        s_pEngine = new (std::nothrow) CXTPSkinEngine();
    return s_pEngine;
}

// Never creates the engine, so the result is null until GetInstance has succeeded.
CXTPSkinEngine* CXTPSkinEngine::GetExistingInstance()
{
    return s_pEngine;
}

CXTPSkinEngine::CXTPSkinEngine()
{
    m_pMetrics = new CXTPSkinThemeMetrics(this);
    m_pThemeFile = new CXTPSkinThemeFile(this);

    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExA(&version);
    m_bWin9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    m_pClassMap = new CXTPSkinObjectClassMap();
    // The standard class entries differ when the system is Windows 95.
    m_pClassMap->AddStandardEntries(IsWindows95(version));

    m_dwComCtlVersion = ReadComCtlVersion();
    m_pApiHooks = CXTPSkinApiHooks::GetInstance();

    HMODULE hUser32 = GetModuleHandleA("USER32");
    if (hUser32) {
        m_pfnSetWinEventHook = reinterpret_cast<decltype(&SetWinEventHook)>(
            reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hUser32, "SetWinEventHook")));
        m_pfnUnhookWinEvent = reinterpret_cast<decltype(&UnhookWinEvent)>(
            reinterpret_cast<void*>(XTP_SKIN_REAL(GetProcAddress)(hUser32, "UnhookWinEvent")));
    }
    // The reorder hook is installed only when both functions resolve. It watches every thread of
    // this process for reorder events only.
    if (m_pfnSetWinEventHook && m_pfnUnhookWinEvent)
        m_hWinEventHook = m_pfnSetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, nullptr,
                                               &WinEventHook, GetCurrentProcessId(), 0, 0);
    // Hooks window creation on the constructing thread only.
    InstallCreationHook();
}

CXTPSkinEngine::~CXTPSkinEngine()
{
    // Theme classes go before the schema and file they draw on. Windows are detached with their
    // procedures restored before the API hooks are removed.
    RemoveThemeClasses();
    m_pThemeFile->Close();
    RemoveColorFilters();
    delete m_pSchema;
    m_pSchema = nullptr;
    delete m_pMetrics;
    m_pMetrics = nullptr;
    delete m_pThemeFile;
    m_pThemeFile = nullptr;
    delete m_pClassMap;
    m_pClassMap = nullptr;
    m_bLoaded = FALSE;
    DetachAllWindows(TRUE);
    if (m_pApiHooks)
        m_pApiHooks->UnhookAll();
    // The unhook function came from USER32, so it is called only while that module is still
    // loaded.
    if (m_hWinEventHook && GetModuleHandleA("USER32"))
        m_pfnUnhookWinEvent(m_hWinEventHook);
}

void CXTPSkinEngine::RemoveThemeClasses()
{
    // The map owns each class, so every handle returned by GetThemeClass becomes invalid here.
    for (auto& entry : m_mapThemeClasses)
        delete entry.second;
    m_mapThemeClasses.clear();
}

// Lookup ignores case because names are upper-cased, so "button" and "Button" share the key
// "BUTTON". An unknown name creates and keeps a new class, so a class is returned for any name.
CXTPSkinThemeClass* CXTPSkinEngine::GetThemeClass(const char* pszClassName)
{
    CString strName(pszClassName);
    strName.MakeUpper();
    auto it = m_mapThemeClasses.find(strName.Str());
    if (it != m_mapThemeClasses.end())
        return it->second;
    CXTPSkinThemeClass* pClass = new CXTPSkinThemeClass(this, strName);
    m_mapThemeClasses[strName.Str()] = pClass;
    return pClass;
}

BOOL CXTPSkinEngine::IsThemeClassHandle(const void* pClass) const
{
    // Compares the pointer against every held class without dereferencing it, so any value can be
    // tested.
    for (const auto& entry : m_mapThemeClasses) {
        if (entry.second == pClass)
            return TRUE;
    }
    return FALSE;
}

BOOL CXTPSkinEngine::CanListModules()
{
    // Evaluated once per process, on the first call.
    static const BOOL s_bCanList = CXTPSkinModuleEnumerator::IsAvailable();
    return s_bCanList;
}

// Leaves the theme file and the class handles in place; LoadTheme closes those itself.
void CXTPSkinEngine::UnloadTheme()
{
    delete m_pSchema;
    m_pSchema = nullptr;
    m_bLoaded = FALSE;
    m_pApiHooks->UnhookAll();
}

void CXTPSkinEngine::ApplyTheme()
{
    m_pApiHooks->HookAll(m_dwOptions);
    m_pMetrics->RefreshMetrics();
    // Cached regions were built under the previous hooks and metrics, so they are dropped.
    if (m_pSchema)
        m_pSchema->ResetRegionCache();
}

// Returns TRUE only when the package opens and ParseIni returns a non-negative value. On any
// failure the engine ends up unloaded with the hooks removed, even if a theme was loaded before.
BOOL CXTPSkinEngine::LoadTheme(const char* pszPath, const char* pszIniFileName)
{
    BOOL bWasLoaded = m_bLoaded;
    UnloadTheme();

    BOOL bOk = FALSE;
    HDC hDesktopDC = GetDC(nullptr);
    // With no desktop DC the depth is 0, which still passes the test below. A depth of 8 keeps the
    // system drawing, while 16 or 32 goes on to load.
    int nBitsPixel = hDesktopDC ? GetDeviceCaps(hDesktopDC, BITSPIXEL) : 0;
    if (hDesktopDC)
        ReleaseDC(nullptr, hDesktopDC);
    // Palette screens of 256 colours or fewer keep the system's drawing.
    if ((nBitsPixel < 1 || nBitsPixel > 8) && CanListModules()) {
        // Class handles point into the schema just deleted, and their images
        // come from the package about to be closed.
        RemoveThemeClasses();
        m_pThemeFile->Close();
        if (m_pThemeFile->Open(pszPath, pszIniFileName)) {
            m_pSchema = m_pThemeFile->CreateSchema();
            bOk = m_pSchema && m_pSchema->ParseIni(m_pThemeFile) >= 0;
        }
    }

    if (bOk) {
        m_bLoaded = TRUE;
        ApplyTheme();
        NotifyThemeChanged(bWasLoaded, TRUE);
        return TRUE;
    }
    m_bLoaded = FALSE;
    delete m_pSchema;
    m_pSchema = nullptr;
    // Without a theme the metrics fall back to the system's values.
    m_pMetrics->RefreshMetrics();
    NotifyThemeChanged(bWasLoaded, FALSE);
    return FALSE;
}

// The options are stored even while unloaded so that the next LoadTheme uses them. When a theme is
// loaded, the hooks are reinstalled under the new options.
void CXTPSkinEngine::SetOptions(DWORD dwOptions)
{
    m_dwOptions = dwOptions;
    if (!m_bLoaded)
        return;
    m_pApiHooks->UnhookAll();
    ApplyTheme();
    NotifyThemeChanged(TRUE, TRUE);
}

// EnumWindows callback that always returns TRUE so the walk continues. It posts rather than sends,
// and only to this process's windows whose class name, truncated to 49 characters, contains that
// text.
BOOL CALLBACK CXTPSkinEngine::PostSysColorChange(HWND hWnd, LPARAM)
{
    char szClass[50] = {};
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (strstr(szClass, ".NET-BroadcastEventWindow") && dwProcessId == GetCurrentProcessId())
        PostMessageA(hWnd, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

void CXTPSkinEngine::NotifyThemeChanged(BOOL bPrevState, BOOL bNewState)
{
    EnumWindows(&PostSysColorChange, 0);

    // A theme change reaches windows that may create or destroy others: walk
    // a copy of the map, each object held until it has been told.
    std::vector<std::pair<HWND, CXTPSkinObject*>> arrObjects;
    AcquireSRWLockExclusive(&m_lockWindows);
    arrObjects.reserve(m_mapWindows.size());
    for (const auto& entry : m_mapWindows) {
        // The reference is taken under the lock so that a detach during the loop cannot free an
        // object still in the copy.
        entry.second->InternalAddRef();
        arrObjects.emplace_back(entry);
    }
    ReleaseSRWLockExclusive(&m_lockWindows);

    for (const auto& entry : arrObjects) {
        // A window destroyed without being detached is removed here instead of being told.
        if (IsWindow(entry.first))
            entry.second->OnThemeChanged(bPrevState, bNewState);
        else
            DetachWindow(entry.first, FALSE);
        entry.second->InternalRelease();
    }
}

// Only a DS_CONTROL child counts as a tab page, when its parent is already a tab page or is a
// non-wizard property sheet. A missing lpcs, no parent or a non-child style gives a dialog.
int CXTPSkinEngine::GetFrameKind(HWND hWnd, LPCREATESTRUCTA lpcs)
{
    (void)hWnd;
    if (!lpcs || !lpcs->hwndParent)
        return FRAME_KIND_DIALOG;
    if ((lpcs->style & (DS_CONTROL | WS_CHILD)) != (DS_CONTROL | WS_CHILD))
        return FRAME_KIND_DIALOG;
    HWND hParent = lpcs->hwndParent;
    if (CXTPSkinObject* pParent = FindSkinObject(hParent)) {
        auto pFrame = static_cast<CXTPSkinObjectFrame*>(pParent);
        if (pFrame->GetFrameKind() == FRAME_KIND_TABPAGE)
            return FRAME_KIND_TABPAGE;
    }
    return IsTabbedPropertySheet(hParent) ? FRAME_KIND_TABPAGE : FRAME_KIND_DIALOG;
}

// Returns null for tooltips, IME (in any case), WindowsForms classes, and unmapped classes whose
// name contains "Internet Explorer". Other unmapped classes get a generic frame.
CXTPSkinObject* CXTPSkinEngine::AttachWindow(HWND hWnd, const char* pszClassName, LPCREATESTRUCTA lpcs, BOOL bAuto)
{
    if (!hWnd || !pszClassName)
        return nullptr;
    if (strcmp(pszClassName, "tooltips_class32") == 0 || lstrcmpiA(pszClassName, "IME") == 0 ||
        strstr(pszClassName, "WindowsForms"))
        return nullptr;
    // A window is subclassed once, whatever asks again.
    if (CXTPSkinObject* pExisting = FindSkinObject(hWnd))
        return pExisting;

    CXTPSkinObject* pObject = nullptr;
    if (CXTPSkinObjectClassInfo* pInfo = m_pClassMap ? m_pClassMap->Lookup(pszClassName) : nullptr) {
        pObject = pInfo->CreateObject(pszClassName, lpcs);
    } else if (!strstr(pszClassName, "Internet Explorer")) {
        pObject = new (std::nothrow) CXTPSkinObjectFrame();
    }
    if (!pObject)
        return nullptr;

    if (strcmp(pszClassName, "#32770") == 0)
        static_cast<CXTPSkinObjectFrame*>(pObject)->SetFrameKind(GetFrameKind(hWnd, lpcs));

    pObject->SetEngine(this);
    AcquireSRWLockExclusive(&m_lockWindows);
    // Mapped before subclassing, so messages that arrive during SubclassWindow can find the
    // object.
    m_mapWindows[hWnd] = pObject;
    ReleaseSRWLockExclusive(&m_lockWindows);

    pObject->SubclassWindow(hWnd, lpcs, bAuto);
    return pObject;
}

// Restoring and releasing happen after the lock is dropped, so code they run can take the
// non-recursive SRW lock again. An unknown window is ignored.
void CXTPSkinEngine::DetachWindow(HWND hWnd, BOOL bAuto)
{
    AcquireSRWLockExclusive(&m_lockWindows);
    CXTPSkinObject* pObject = nullptr;
    auto it = m_mapWindows.find(hWnd);
    if (it != m_mapWindows.end()) {
        pObject = it->second;
        m_mapWindows.erase(it);
    }
    ReleaseSRWLockExclusive(&m_lockWindows);
    if (!pObject)
        return;
    pObject->RestoreWindowProc(bAuto);
    pObject->InternalRelease();
}

void CXTPSkinEngine::DetachAllWindows(BOOL bRestoreProcs)
{
    AcquireSRWLockExclusive(&m_lockWindows);
    std::unordered_map<HWND, CXTPSkinObject*, WindowHash> mapWindows;
    // The swap empties the member map in one locked step. Windows attached while the loop runs
    // land in the new map and are left alone.
    mapWindows.swap(m_mapWindows);
    ReleaseSRWLockExclusive(&m_lockWindows);
    for (auto& entry : mapWindows) {
        if (bRestoreProcs)
            entry.second->RestoreWindowProc(FALSE);
        entry.second->InternalRelease();
    }
}

// No reference is taken, so the pointer holds only until the window is detached. AcquireSkinObject
// is the counted form, which must be paired with InternalRelease.
CXTPSkinObject* CXTPSkinEngine::FindSkinObject(HWND hWnd)
{
    AcquireSRWLockShared(&m_lockWindows);
    auto it = m_mapWindows.find(hWnd);
    CXTPSkinObject* pObject = it == m_mapWindows.end() ? nullptr : it->second;
    ReleaseSRWLockShared(&m_lockWindows);
    return pObject;
}

CXTPSkinObject* CXTPSkinEngine::AcquireSkinObject(HWND hWnd)
{
    AcquireSRWLockShared(&m_lockWindows);
    auto it = m_mapWindows.find(hWnd);
    CXTPSkinObject* pObject = it == m_mapWindows.end() ? nullptr : it->second;
    if (pObject)
        pObject->InternalAddRef();
    ReleaseSRWLockShared(&m_lockWindows);
    return pObject;
}

int CXTPSkinEngine::GetSkinObjectCount()
{
    AcquireSRWLockShared(&m_lockWindows);
    int nCount = static_cast<int>(m_mapWindows.size());
    ReleaseSRWLockShared(&m_lockWindows);
    return nCount;
}

void CXTPSkinEngine::InstallCreationHook()
{
    // A second call on the same thread keeps the existing hook.
    if (!t_creationHook.hHook)
        t_creationHook.hHook = SetWindowsHookExA(WH_CBT, &CbtFilterHook, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK CXTPSkinEngine::CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // The chain is called first, and its result is returned unchanged, so attaching never vetoes a
    // creation.
    LRESULT lResult = CallNextHookEx(t_creationHook.hHook, nCode, wParam, lParam);
    CXTPSkinEngine* pEngine = s_pEngine;
    if (nCode == HCBT_CREATEWND && pEngine && pEngine->m_bAttachOnCreate) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        char szClass[50] = {};
        // Class names longer than 49 characters are truncated before matching.
        GetClassNameA(hWnd, szClass, sizeof(szClass));
        auto pCreate = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        pEngine->AttachWindow(hWnd, szClass, pCreate ? pCreate->lpcs : nullptr, TRUE);
    }
    return lResult;
}

// Acts only on reorder events for window objects, while a theme is loaded with the frames option
// set, and only for windows already attached.
void CALLBACK CXTPSkinEngine::WinEventHook(HWINEVENTHOOK, DWORD dwEvent, HWND hWnd, LONG idObject, LONG, DWORD,
                                           DWORD)
{
    CXTPSkinEngine* pEngine = s_pEngine;
    if (dwEvent != EVENT_OBJECT_REORDER || idObject != OBJID_WINDOW || !pEngine ||
        !(pEngine->m_dwOptions & SKIN_OPTION_FRAMES) || !pEngine->m_bLoaded)
        return;
    if (!pEngine->FindSkinObject(hWnd))
        return;
    if (GetWindowLongPtrA(hWnd, GWL_STYLE) & (WS_CAPTION | WS_VSCROLL | WS_HSCROLL))
        SetTimer(hWnd, XTP_SKIN_REORDER_TIMER, 1000, nullptr);
}

// Reads from the SYSMETRICS class, which is created on first use, with part 0 and state 0. It
// returns FALSE when there is no schema or the lookup does not return S_OK.
BOOL CXTPSkinEngine::QuerySysMetricsBool(int nPropId)
{
    if (!m_pSchema)
        return FALSE;
    BOOL bValue = FALSE;
    int nClassId = GetThemeClass("SYSMETRICS")->GetClassId();
    return m_pSchema->GetBool(nClassId, 0, 0, nPropId, bValue) == S_OK ? bValue : FALSE;
}

COLORREF CXTPSkinEngine::QuerySysColor(int nPropId) const
{
    // Turns a TMT colour id into an index into the metrics array. For example, TMT_FIRSTCOLOR+5
    // gives index 5. Out-of-range ids give (COLORREF)-1, which no RGB value equals.
    int nIndex = nPropId - TMT_FIRSTCOLOR;
    return nIndex >= 0 && nIndex < XTP_SKINMETRICS_COLORS ? m_pMetrics->m_clrTheme[nIndex] : (COLORREF)-1;
}

void CXTPSkinEngine::AddColorFilter(CXTPSkinColorFilter* pFilter)
{
    // A null filter is ignored, and filters run in the order they were added.
    if (pFilter)
        m_arrColorFilters.emplace_back(pFilter);
}

void CXTPSkinEngine::RemoveColorFilters()
{
    m_arrColorFilters.clear();
}

void CXTPSkinEngine::ApplyColorFilters(COLORREF* pColor) const
{
    if (!pColor)
        return;
    for (const auto& pFilter : m_arrColorFilters)
        pFilter->ApplyColorFilter(*pColor);
}
