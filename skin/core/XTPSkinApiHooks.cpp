#include "XTPSkinApiHooks.h"

#include "XTPSkinApiReplacements.h"
#include "XTPSkinEngine.h"
#include "XTPSkinModuleEnumerator.h"

#include <imagehlp.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// The real address of each slot's function while the slot holds an entry.
// Written only by the thread that installs and removes the patches; read by
// the replacements on any thread.
FARPROC volatile s_arrRealFunctions[xtpSkinSlotCount] = {};

CXTPSkinApiHooks* s_pHooks = nullptr;

// Removes the patches and frees the object at process end.
struct CHooksDestroyer {
    ~CHooksDestroyer()
    {
        delete s_pHooks;
        s_pHooks = nullptr;
    }
} s_hooksDestroyer;

ULONG_PTR MaxApplicationAddress()
{
    static const ULONG_PTR s_nMax = [] {
        SYSTEM_INFO info = {};
        GetSystemInfo(&info);
        return reinterpret_cast<ULONG_PTR>(info.lpMaximumApplicationAddress);
    }();
    return s_nMax;
}

// Windows 9x hands out the entries of its shared system modules as a
// "push address" stub above the application range; the address pushed is
// the function. Elsewhere this finds nothing.
FARPROC* FindPushStubTarget(FARPROC pfn)
{
    auto p = reinterpret_cast<BYTE*>(pfn);
    if (reinterpret_cast<ULONG_PTR>(p) <= MaxApplicationAddress() || IsBadReadPtr(p, 5) || p[0] != 0x68)
        return nullptr;
    return reinterpret_cast<FARPROC*>(p + 1);
}

FARPROC ResolvePushStub(FARPROC pfn)
{
    if (FARPROC* pTarget = FindPushStubTarget(pfn)) {
        DWORD nTarget = 0;
        memcpy(&nTarget, pTarget, sizeof(nTarget));
        return reinterpret_cast<FARPROC>(static_cast<ULONG_PTR>(nTarget));
    }
    return pfn;
}

// Writes a pointer into a page that may be read-only, putting the page's
// protection back afterwards.
BOOL WriteProtected(FARPROC* pPlace, FARPROC pfnValue)
{
    MEMORY_BASIC_INFORMATION mbi;
    if (!VirtualQuery(pPlace, &mbi, sizeof(mbi)))
        return FALSE;
    // Only the slot's page changes protection: the region may hold code that
    // another thread is running.
    const DWORD dwExecute = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    DWORD dwNew = (mbi.Protect & dwExecute) ? PAGE_EXECUTE_READWRITE : PAGE_READWRITE;
    DWORD dwOld = 0;
    if (!VirtualProtect(pPlace, sizeof(FARPROC), dwNew, &dwOld))
        return FALSE;
    InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(pPlace), reinterpret_cast<PVOID>(pfnValue));
    DWORD dwIgnored = 0;
    VirtualProtect(pPlace, sizeof(FARPROC), dwOld, &dwIgnored);
    FlushInstructionCache(GetCurrentProcess(), pPlace, sizeof(FARPROC));
    return TRUE;
}

struct HOOK_ROW {
    int nSlot;
    const char* pszModule;
    const char* pszFunction;
    DWORD dwOption; // 0: always
};

const HOOK_ROW kHookRows[] = {
    {xtpSkinSlot_LoadLibraryA, "KERNEL32.DLL", "LoadLibraryA", 0},
    {xtpSkinSlot_LoadLibraryW, "KERNEL32.DLL", "LoadLibraryW", 0},
    {xtpSkinSlot_LoadLibraryExA, "KERNEL32.DLL", "LoadLibraryExA", 0},
    {xtpSkinSlot_LoadLibraryExW, "KERNEL32.DLL", "LoadLibraryExW", 0},
    {xtpSkinSlot_GetProcAddress, "KERNEL32.DLL", "GetProcAddress", 0},
    {xtpSkinSlot_GetModuleHandleA, "KERNEL32.DLL", "GetModuleHandleA", 0},
    {xtpSkinSlot_CreateThread, "KERNEL32.DLL", "CreateThread", 0},
    {xtpSkinSlot_RegisterClassA, "USER32.DLL", "RegisterClassA", 0},
    {xtpSkinSlot_RegisterClassW, "USER32.DLL", "RegisterClassW", 0},
    {xtpSkinSlot_GetSysColor, "USER32.DLL", "GetSysColor", SKIN_OPTION_COLORS},
    {xtpSkinSlot_GetSysColorBrush, "USER32.DLL", "GetSysColorBrush", SKIN_OPTION_COLORS},
    {xtpSkinSlot_DrawEdge, "USER32.DLL", "DrawEdge", SKIN_OPTION_COLORS},
    {xtpSkinSlot_FillRect, "USER32.DLL", "FillRect", SKIN_OPTION_COLORS},
    {xtpSkinSlot_DeleteObject, "GDI32.DLL", "DeleteObject", SKIN_OPTION_COLORS},
    {xtpSkinSlot_OpenThemeData, "UXTHEME.DLL", "OpenThemeData", SKIN_OPTION_COLORS},
    {xtpSkinSlot_DrawThemeBackground, "UXTHEME.DLL", "DrawThemeBackground", SKIN_OPTION_COLORS},
    {xtpSkinSlot_CloseThemeData, "UXTHEME.DLL", "CloseThemeData", SKIN_OPTION_COLORS},
    {xtpSkinSlot_GetThemeColor, "UXTHEME.DLL", "GetThemeColor", SKIN_OPTION_COLORS},
    {xtpSkinSlot_IsAppThemed, "UXTHEME.DLL", "IsAppThemed", SKIN_OPTION_COLORS},
    {xtpSkinSlot_IsThemeActive, "UXTHEME.DLL", "IsThemeActive", SKIN_OPTION_COLORS},
    {xtpSkinSlot_GetCurrentThemeName, "UXTHEME.DLL", "GetCurrentThemeName", SKIN_OPTION_COLORS},
    {xtpSkinSlot_GetThemeSysBool, "UXTHEME.DLL", "GetThemeSysBool", SKIN_OPTION_COLORS},
    {xtpSkinSlot_GetThemeSysColor, "UXTHEME.DLL", "GetThemeSysColor", SKIN_OPTION_COLORS},
    {xtpSkinSlot_GetThemePartSize, "UXTHEME.DLL", "GetThemePartSize", SKIN_OPTION_COLORS},
    {xtpSkinSlot_DrawFrameControl, "USER32.DLL", "DrawFrameControl", SKIN_OPTION_COLORS},
    {xtpSkinSlot_SetScrollInfo, "USER32.DLL", "SetScrollInfo", SKIN_OPTION_FRAMES},
    {xtpSkinSlot_SetScrollPos, "USER32.DLL", "SetScrollPos", SKIN_OPTION_FRAMES},
    {xtpSkinSlot_GetScrollInfo, "USER32.DLL", "GetScrollInfo", SKIN_OPTION_FRAMES},
    {xtpSkinSlot_EnableScrollBar, "USER32.DLL", "EnableScrollBar", SKIN_OPTION_FRAMES},
    {xtpSkinSlot_SystemParametersInfoA, "USER32.DLL", "SystemParametersInfoA", SKIN_OPTION_METRICS},
    {xtpSkinSlot_AdjustWindowRectEx, "USER32.DLL", "AdjustWindowRectEx", SKIN_OPTION_METRICS},
    {xtpSkinSlot_DefWindowProcA, "USER32.DLL", "DefWindowProcA", 0},
    {xtpSkinSlot_DefWindowProcW, "USER32.DLL", "DefWindowProcW", 0},
    {xtpSkinSlot_DefFrameProcA, "USER32.DLL", "DefFrameProcA", 0},
    {xtpSkinSlot_DefFrameProcW, "USER32.DLL", "DefFrameProcW", 0},
    {xtpSkinSlot_DefDlgProcA, "USER32.DLL", "DefDlgProcA", 0},
    {xtpSkinSlot_DefDlgProcW, "USER32.DLL", "DefDlgProcW", 0},
    {xtpSkinSlot_DefMDIChildProcA, "USER32.DLL", "DefMDIChildProcA", 0},
    {xtpSkinSlot_DefMDIChildProcW, "USER32.DLL", "DefMDIChildProcW", 0},
    {xtpSkinSlot_CallWindowProcA, "USER32.DLL", "CallWindowProcA", 0},
    {xtpSkinSlot_CallWindowProcW, "USER32.DLL", "CallWindowProcW", 0},
};

const char g_szKernelBase[] = "KERNELBASE.DLL";

// One change of an import: in imports of pszDll, pfnFrom becomes pfnTo; in
// imports of KERNELBASE (when pfnBaseFrom is set), pfnBaseFrom becomes
// pfnBaseTo.
struct IMPORT_PATCH {
    const char* pszDll;
    FARPROC pfnFrom;
    FARPROC pfnTo;
    FARPROC pfnBaseFrom;
    FARPROC pfnBaseTo;
    BOOL bChanged;
};

// Walks the import tables of one module once and applies every patch whose
// DLL name matches the descriptor; marks the patches that changed a slot.
void PatchModuleImports(HMODULE hModule, IMPORT_PATCH* pPatches, size_t nPatches)
{
    ULONG cbSize = 0;
    auto pDescriptor = static_cast<PIMAGE_IMPORT_DESCRIPTOR>(
        ImageDirectoryEntryToData(hModule, TRUE, IMAGE_DIRECTORY_ENTRY_IMPORT, &cbSize));
    if (!pDescriptor)
        return;
    auto pBase = reinterpret_cast<BYTE*>(hModule);
    for (; pDescriptor->Name; ++pDescriptor) {
        const char* pszName = reinterpret_cast<const char*>(pBase + pDescriptor->Name);
        const bool bKernelBase = lstrcmpiA(pszName, g_szKernelBase) == 0;
        // Which patches apply to this descriptor, and from and to what.
        auto UsesBase = [&](const IMPORT_PATCH& patch) { return bKernelBase && patch.pfnBaseFrom; };
        auto Applies = [&](const IMPORT_PATCH& patch) {
            return UsesBase(patch) || lstrcmpiA(pszName, patch.pszDll) == 0;
        };
        BOOL bAny = FALSE;
        for (size_t i = 0; i < nPatches && !bAny; ++i)
            bAny = Applies(pPatches[i]);
        if (!bAny || !pDescriptor->FirstThunk)
            continue;
        auto pSlot = reinterpret_cast<FARPROC*>(pBase + pDescriptor->FirstThunk);
        for (; *pSlot; ++pSlot) {
            FARPROC pfnSlot = *pSlot;
            for (size_t i = 0; i < nPatches; ++i) {
                IMPORT_PATCH& patch = pPatches[i];
                const FARPROC pfnFrom = UsesBase(patch) ? patch.pfnBaseFrom : patch.pfnFrom;
                FARPROC* pPlace = nullptr;
                if (pfnSlot == pfnFrom)
                    pPlace = pSlot;
                else if (FARPROC* pTarget = FindPushStubTarget(pfnSlot))
                    pPlace = ResolvePushStub(pfnSlot) == pfnFrom ? pTarget : nullptr;
                if (!pPlace || !Applies(patch))
                    continue;
                if (WriteProtected(pPlace, UsesBase(patch) ? patch.pfnBaseTo : patch.pfnTo))
                    patch.bChanged = TRUE;
                break;
            }
        }
    }
}

} // namespace

CXTPSkinApiFunction::CXTPSkinApiFunction(CXTPSkinApiHooks* pOwner, const char* pszModule, const char* pszFunction,
                                         FARPROC pfnReal, FARPROC pfnReplacement)
    : m_pOwner(pOwner), m_pfnReal(ResolvePushStub(pfnReal)), m_pfnReplacement(pfnReplacement)
{
    lstrcpynA(m_szModule, pszModule, sizeof(m_szModule));
    lstrcpynA(m_szFunction, pszFunction, sizeof(m_szFunction));
}

BOOL CXTPSkinApiFunction::Hook()
{
    CXTPSkinApiFunction* pEntry = this;
    return m_pOwner->PatchEntries(&pEntry, 1, TRUE);
}

void CXTPSkinApiFunction::Unhook()
{
    CXTPSkinApiFunction* pEntry = this;
    if (m_bPatched)
        m_pOwner->PatchEntries(&pEntry, 1, FALSE);
}

CXTPSkinApiHooks* CXTPSkinApiHooks::GetInstance()
{
    if (!s_pHooks)
        s_pHooks = new (std::nothrow) CXTPSkinApiHooks();
    return s_pHooks;
}

CXTPSkinApiHooks::CXTPSkinApiHooks()
    : m_arrExcluded{{"SHLWAPI.DLL", nullptr, TRUE},  {"COMCTL32.DLL", nullptr, TRUE},
                    {"KERNEL32.DLL", nullptr, FALSE}, {"USER32.DLL", nullptr, FALSE},
                    {"GDI32.DLL", nullptr, FALSE},    {"WININET.DLL", nullptr, FALSE}}
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExA(&version);
    m_bWin9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

CXTPSkinApiHooks::~CXTPSkinApiHooks()
{
    UnhookAll();
}

FARPROC CXTPSkinApiHooks::GetRealFunction(int nSlot)
{
    return nSlot >= 0 && nSlot < xtpSkinSlotCount ? s_arrRealFunctions[nSlot] : nullptr;
}

CXTPSkinApiFunction* CXTPSkinApiHooks::GetEntry(int nSlot) const
{
    return nSlot >= 0 && nSlot < xtpSkinSlotCount ? m_arrFunctions[nSlot] : nullptr;
}

void CXTPSkinApiHooks::ResolveExcludedModules()
{
    for (EXCLUDED_MODULE& module : m_arrExcluded) {
        if (!module.hModule)
            module.hModule = XTP_SKIN_REAL(GetModuleHandleA)(module.pszName);
    }
}

BOOL CXTPSkinApiHooks::IsExcludedModule(HMODULE hModule)
{
    for (const EXCLUDED_MODULE& module : m_arrExcluded) {
        if (module.hModule == hModule && (!module.bWin9xOnly || m_bWin9x))
            return TRUE;
    }
    return FALSE;
}

BOOL CXTPSkinApiHooks::PatchEntries(CXTPSkinApiFunction* const* ppEntries, size_t nEntries, BOOL bInstall)
{
    std::vector<IMPORT_PATCH> arrPatches;
    std::vector<CXTPSkinApiFunction*> arrPatched;
    for (size_t i = 0; i < nEntries; ++i) {
        CXTPSkinApiFunction* pEntry = ppEntries[i];
        if (!pEntry || !pEntry->m_pfnReal || !pEntry->m_pfnReplacement || (!bInstall && !pEntry->m_bPatched))
            continue;
        arrPatched.push_back(pEntry);
        FARPROC pfnBase = pEntry->m_pfnRealBase;
        if (bInstall)
            arrPatches.push_back({pEntry->m_szModule, pEntry->m_pfnReal, pEntry->m_pfnReplacement, pfnBase,
                                  pEntry->m_pfnReplacement, FALSE});
        else
            arrPatches.push_back({pEntry->m_szModule, pEntry->m_pfnReplacement, pEntry->m_pfnReal,
                                  pfnBase ? pEntry->m_pfnReplacement : nullptr, pfnBase, FALSE});
    }
    if (arrPatches.empty())
        return FALSE;
    // One walk of each module's import tables serves every entry.
    CXTPSkinModuleEnumerator modules;
    for (HMODULE hModule = modules.GetFirstModule(); hModule; hModule = modules.GetNextModule()) {
        if (!IsExcludedModule(hModule))
            PatchModuleImports(hModule, arrPatches.data(), arrPatches.size());
    }
    BOOL bAny = FALSE;
    for (size_t i = 0; i < arrPatched.size(); ++i) {
        bAny = bAny || arrPatches[i].bChanged;
        if (!bInstall)
            arrPatched[i]->m_bPatched = FALSE;
        else if (arrPatches[i].bChanged)
            arrPatched[i]->m_bPatched = TRUE;
    }
    return bAny;
}

CXTPSkinApiFunction* CXTPSkinApiHooks::FindHook(const char* pszModule, const char* pszFunction)
{
    if (!pszModule || !pszFunction)
        return nullptr;
    for (CXTPSkinApiFunction* pEntry : m_arrFunctions) {
        if (pEntry && lstrcmpiA(pEntry->m_szModule, pszModule) == 0 &&
            lstrcmpiA(pEntry->m_szFunction, pszFunction) == 0)
            return pEntry;
    }
    return nullptr;
}

CXTPSkinApiFunction* CXTPSkinApiHooks::CreateEntry(int nSlot, const char* pszModule, const char* pszFunction,
                                                   FARPROC pfnReplacement)
{
    if (nSlot < 0 || nSlot >= xtpSkinSlotCount || m_arrFunctions[nSlot] || FindHook(pszModule, pszFunction))
        return nullptr;
    // The visual-styles functions are never in an import table: they are
    // handed out by the GetProcAddress replacement only.
    FARPROC pfnReal = nullptr;
    if (lstrcmpiA(pszModule, "UXTHEME.DLL") != 0) {
        auto pfnGetProc = XTP_SKIN_REAL(GetProcAddress);
        HMODULE hModule = XTP_SKIN_REAL(GetModuleHandleA)(pszModule);
        pfnReal = hModule ? pfnGetProc(hModule, pszFunction) : nullptr;
        if (!pfnReal) {
            hModule = XTP_SKIN_REAL(LoadLibraryA)(pszModule);
            pfnReal = hModule ? pfnGetProc(hModule, pszFunction) : nullptr;
        }
        if (!pfnReal)
            return nullptr;
    }
    auto pEntry = new (std::nothrow) CXTPSkinApiFunction(this, pszModule, pszFunction, pfnReal, pfnReplacement);
    if (!pEntry)
        return nullptr;
    if (lstrcmpiA(pszModule, "KERNEL32.DLL") == 0) {
        HMODULE hBase = XTP_SKIN_REAL(GetModuleHandleA)(g_szKernelBase);
        FARPROC pfnBase = hBase ? XTP_SKIN_REAL(GetProcAddress)(hBase, pszFunction) : nullptr;
        pEntry->m_pfnRealBase = pfnBase;
    }
    m_arrFunctions[nSlot] = pEntry;
    s_arrRealFunctions[nSlot] = pEntry->m_pfnReal;
    return pEntry;
}

CXTPSkinApiFunction* CXTPSkinApiHooks::AddHook(int nSlot, const char* pszModule, const char* pszFunction,
                                               FARPROC pfnReplacement)
{
    CXTPSkinApiFunction* pEntry = CreateEntry(nSlot, pszModule, pszFunction, pfnReplacement);
    if (pEntry)
        pEntry->Hook();
    return pEntry;
}

void CXTPSkinApiHooks::HookAll(DWORD dwOptions)
{
    if (m_bInstalled)
        return;
    ResolveExcludedModules();
    std::vector<CXTPSkinApiFunction*> arrEntries;
    for (const HOOK_ROW& row : kHookRows) {
        if (row.dwOption && !(dwOptions & row.dwOption))
            continue;
        if (CXTPSkinApiFunction* pEntry =
                CreateEntry(row.nSlot, row.pszModule, row.pszFunction, XTPSkinGetReplacement(row.nSlot)))
            arrEntries.push_back(pEntry);
    }
    PatchEntries(arrEntries.data(), arrEntries.size(), TRUE);
    m_bInstalled = TRUE;
}

void CXTPSkinApiHooks::UnhookAll()
{
    if (!m_bInstalled)
        return;
    PatchEntries(m_arrFunctions, xtpSkinSlotCount, FALSE);
    for (int nSlot = 0; nSlot < xtpSkinSlotCount; ++nSlot) {
        s_arrRealFunctions[nSlot] = nullptr;
        delete m_arrFunctions[nSlot];
        m_arrFunctions[nSlot] = nullptr;
    }
    m_bInstalled = FALSE;
}

void CXTPSkinApiHooks::HookNewModules(HMODULE hModule, DWORD dwFlags)
{
    ResolveExcludedModules();
    const DWORD dwDataFlags = LOAD_LIBRARY_AS_DATAFILE | 0x20 /* AS_IMAGE_RESOURCE */ | 0x40 /* DATAFILE_EXCLUSIVE */;
    if (!hModule || IsExcludedModule(hModule) || (dwFlags & dwDataFlags))
        return;
    // Modules patched before no longer hold the real addresses and stay as
    // they are.
    PatchEntries(m_arrFunctions, xtpSkinSlotCount, TRUE);
}

BOOL CXTPSkinApiHooks::PatchImport(HMODULE hModule, const char* pszDll, FARPROC pfnFrom, FARPROC pfnTo)
{
    if (!hModule || !pfnFrom || !pfnTo)
        return FALSE;
    IMPORT_PATCH patch = {pszDll, pfnFrom, pfnTo, nullptr, nullptr, FALSE};
    PatchModuleImports(hModule, &patch, 1);
    return patch.bChanged;
}
