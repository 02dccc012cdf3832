// CXTPSkinApiHooks: redirects calls of system colour, drawing, scroll bar,
// default window procedure, thread, library and visual-styles functions made
// by the modules of this process to the skin engine's replacements, by
// rewriting the entries of the modules' import address tables. The patches
// exist only while a theme is loaded. CXTPSkinApiFunction is one
// intercepted function.
#pragma once

#include <windows.h>

class CXTPSkinApiHooks;

// The slot of each intercepted function; a replacement finds its real
// function by its slot.
enum XTPSkinApiSlot {
    xtpSkinSlot_LoadLibraryA = 0,
    xtpSkinSlot_LoadLibraryW = 1,
    xtpSkinSlot_LoadLibraryExA = 2,
    xtpSkinSlot_LoadLibraryExW = 3,
    xtpSkinSlot_GetProcAddress = 4,
    xtpSkinSlot_GetModuleHandleA = 5,
    xtpSkinSlot_RegisterClassA = 6,
    xtpSkinSlot_RegisterClassW = 7,
    xtpSkinSlot_GetSysColor = 8,
    xtpSkinSlot_GetSysColorBrush = 9,
    xtpSkinSlot_DrawEdge = 10,
    xtpSkinSlot_DrawFrameControl = 11,
    xtpSkinSlot_SetScrollInfo = 12,
    xtpSkinSlot_SetScrollPos = 13,
    xtpSkinSlot_GetScrollInfo = 14,
    xtpSkinSlot_EnableScrollBar = 15,
    xtpSkinSlot_OpenThemeData = 16,
    xtpSkinSlot_DrawThemeBackground = 17,
    xtpSkinSlot_CloseThemeData = 18,
    xtpSkinSlot_GetThemeColor = 19,
    xtpSkinSlot_IsAppThemed = 20,
    xtpSkinSlot_IsThemeActive = 21,
    xtpSkinSlot_GetCurrentThemeName = 22,
    xtpSkinSlot_GetThemeSysBool = 23,
    xtpSkinSlot_GetThemeSysColor = 24,
    xtpSkinSlot_GetThemePartSize = 25,
    xtpSkinSlot_SystemParametersInfoA = 26,
    xtpSkinSlot_DefWindowProcA = 27,
    xtpSkinSlot_DefWindowProcW = 28,
    xtpSkinSlot_DefMDIChildProcA = 29,
    xtpSkinSlot_DefMDIChildProcW = 30,
    xtpSkinSlot_DefFrameProcA = 31,
    xtpSkinSlot_DefFrameProcW = 32,
    xtpSkinSlot_DefDlgProcA = 33,
    xtpSkinSlot_DefDlgProcW = 34,
    xtpSkinSlot_CallWindowProcA = 35,
    xtpSkinSlot_CallWindowProcW = 36,
    xtpSkinSlot_CreateThread = 37,
    xtpSkinSlot_FillRect = 38,
    xtpSkinSlot_DeleteObject = 39,
    xtpSkinSlot_AdjustWindowRectEx = 40,
    xtpSkinSlotCount = 41
};

// The handle GetModuleHandleA answers for "UxTheme.dll" while colours are
// skinned; no module has it.
#define XTP_SKIN_UXTHEME_HANDLE reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x021FFFF1))

class CXTPSkinApiFunction {
public:
    CXTPSkinApiFunction(CXTPSkinApiHooks* pOwner, const char* pszModule, const char* pszFunction,
                        FARPROC pfnReal, FARPROC pfnReplacement);

    // Points every import of the function in every module that is not
    // excluded at the replacement; TRUE when at least one module changed.
    BOOL Hook();
    // Puts the real address back wherever the replacement was written.
    void Unhook();

    CXTPSkinApiHooks* m_pOwner;
    BOOL m_bPatched = FALSE;
    char m_szModule[20];
    char m_szFunction[32];
    FARPROC m_pfnReal;
    FARPROC m_pfnReplacement;
    // For a KERNEL32 function: the same function as KERNELBASE exports it
    // (null when it does not). Wine's own modules (COMCTL32, OLE32, SHLWAPI
    // among them) import KERNEL32's library, module and thread functions
    // from KERNELBASE, where KERNEL32 hands out a stub that calls them;
    // imports of KERNELBASE are patched from and back to this address.
    FARPROC m_pfnRealBase = nullptr;
};

class CXTPSkinApiHooks {
public:
    // The one object of the process, created on first use.
    static CXTPSkinApiHooks* GetInstance();
    ~CXTPSkinApiHooks();
    CXTPSkinApiHooks(const CXTPSkinApiHooks&) = delete;
    CXTPSkinApiHooks& operator=(const CXTPSkinApiHooks&) = delete;

    // Installs every function the options call for (SKIN_OPTION_ bits).
    void HookAll(DWORD dwOptions);
    // Removes every patch and every entry.
    void UnhookAll();
    BOOL IsInstalled() const { return m_bInstalled; }

    // Intercepts one function; null when it is intercepted already, the
    // slot is out of range or the system does not export the function.
    CXTPSkinApiFunction* AddHook(int nSlot, const char* pszModule, const char* pszFunction, FARPROC pfnReplacement);
    // Patches the modules that appeared since the last pass (after a library
    // was loaded with these flags).
    void HookNewModules(HMODULE hModule, DWORD dwFlags);
    BOOL IsExcludedModule(HMODULE hModule);
    CXTPSkinApiFunction* FindHook(const char* pszModule, const char* pszFunction);
    CXTPSkinApiFunction* GetEntry(int nSlot) const;

    // The real address of the function in a slot, or null when the slot is
    // empty. Safe from any thread at any time: the addresses are kept apart
    // from the entries.
    static FARPROC GetRealFunction(int nSlot);

    // Rewrites the import address table of one module: the first import of
    // pszDll (any case) that holds pfnFrom gets pfnTo. TRUE when it changed.
    static BOOL PatchImport(HMODULE hModule, const char* pszDll, FARPROC pfnFrom, FARPROC pfnTo);

private:
    CXTPSkinApiHooks();
    void ResolveExcludedModules();
    // Stores a new entry for the function (not patched yet); null as AddHook.
    CXTPSkinApiFunction* CreateEntry(int nSlot, const char* pszModule, const char* pszFunction,
                                     FARPROC pfnReplacement);
    // Patches the imports of every module that is not excluded for the
    // entries: to their replacements (bInstall) or back to the real
    // functions. Updates their patched flags; TRUE when a module changed.
    BOOL PatchEntries(CXTPSkinApiFunction* const* ppEntries, size_t nEntries, BOOL bInstall);
    friend class CXTPSkinApiFunction;

    CXTPSkinApiFunction* m_arrFunctions[xtpSkinSlotCount] = {};
    BOOL m_bInstalled = FALSE;

    struct EXCLUDED_MODULE {
        const char* pszName;
        HMODULE hModule;
        BOOL bWin9xOnly;
    };
    EXCLUDED_MODULE m_arrExcluded[6];
    BOOL m_bWin9x = FALSE;
};

// The system function itself, also while its imports are patched: the skin
// engine's own calls of intercepted functions go through it, so that none
// of them reaches a replacement.
template <typename F>
inline F XTPSkinRealFunction(int nSlot, F pfnImport)
{
    FARPROC pfnReal = CXTPSkinApiHooks::GetRealFunction(nSlot);
    return pfnReal ? reinterpret_cast<F>(reinterpret_cast<void*>(pfnReal)) : pfnImport;
}
#define XTP_SKIN_REAL(fn) XTPSkinRealFunction(xtpSkinSlot_##fn, &::fn)

