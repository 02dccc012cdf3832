/*
 * Lists the modules loaded in this process and gives one module's image base and size. A
 * function-local static binds the needed functions once: PSAPI's EnumProcessModules and
 * GetModuleInformation when PSAPI.DLL loads and exports both, otherwise KERNEL32's tool-help
 * snapshot functions. The constructor copies the module handles into a vector, which
 * GetFirstModule and GetNextModule then walk. GetModuleInfo queries the bound API again on every
 * call; on the tool-help path it scans a fresh snapshot each time.
 */
#include "XTPSkinModuleEnumerator.h"

#include "XTPSkinApiHooks.h"

#include <psapi.h>
#include <tlhelp32.h>

namespace {

// The functions behind the module list, bound at run time once.
struct CModuleApi {
    decltype(&EnumProcessModules) pfnEnumProcessModules = nullptr;
    decltype(&GetModuleInformation) pfnGetModuleInformation = nullptr;
    decltype(&CreateToolhelp32Snapshot) pfnCreateSnapshot = nullptr;
    decltype(&Module32First) pfnModule32First = nullptr;
    decltype(&Module32Next) pfnModule32Next = nullptr;

    CModuleApi()
    {
        // GetProcAddress and LoadLibraryA are taken through XTP_SKIN_REAL, so these lookups use
        // the real functions rather than the engine's intercepted ones.
        auto pfnGetProc = XTP_SKIN_REAL(GetProcAddress);
        if (HMODULE hPsapi = XTP_SKIN_REAL(LoadLibraryA)("PSAPI.DLL")) {
            pfnEnumProcessModules = reinterpret_cast<decltype(pfnEnumProcessModules)>(
                reinterpret_cast<void*>(pfnGetProc(hPsapi, "EnumProcessModules")));
            pfnGetModuleInformation = reinterpret_cast<decltype(pfnGetModuleInformation)>(
                reinterpret_cast<void*>(pfnGetProc(hPsapi, "GetModuleInformation")));
        }
        // Both PSAPI functions are needed. If only one was found, both are cleared so that IsPsapi
        // stays false and the tool-help path is tried instead.
        if (pfnEnumProcessModules && pfnGetModuleInformation)
            return;
        pfnEnumProcessModules = nullptr;
        pfnGetModuleInformation = nullptr;
        if (HMODULE hKernel = GetModuleHandleA("KERNEL32.DLL")) {
            pfnCreateSnapshot = reinterpret_cast<decltype(pfnCreateSnapshot)>(
                reinterpret_cast<void*>(pfnGetProc(hKernel, "CreateToolhelp32Snapshot")));
            pfnModule32First = reinterpret_cast<decltype(pfnModule32First)>(
                reinterpret_cast<void*>(pfnGetProc(hKernel, "Module32First")));
            pfnModule32Next = reinterpret_cast<decltype(pfnModule32Next)>(
                reinterpret_cast<void*>(pfnGetProc(hKernel, "Module32Next")));
        }
        // The snapshot path needs all three functions. Clearing pfnCreateSnapshot makes
        // IsAvailable and the constructor treat tool-help as absent.
        if (!pfnModule32First || !pfnModule32Next)
            pfnCreateSnapshot = nullptr;
    }

    BOOL IsPsapi() const { return pfnEnumProcessModules != nullptr; }
    BOOL IsAvailable() const { return IsPsapi() || pfnCreateSnapshot != nullptr; }

    // Calls fn(MODULEENTRY32&) for each module of the snapshot; stops when it
    // returns FALSE.
    template <typename Fn>
    void ForEachSnapshotModule(Fn fn) const
    {
        HANDLE hSnapshot = pfnCreateSnapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
        if (hSnapshot == INVALID_HANDLE_VALUE)
            return;
        MODULEENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        // Runs while entries remain and fn returns TRUE. GetModuleInfo returns FALSE from fn to
        // stop at its match.
        for (BOOL bMore = pfnModule32First(hSnapshot, &entry); bMore && fn(entry);
             bMore = pfnModule32Next(hSnapshot, &entry)) {
        }
        CloseHandle(hSnapshot);
    }
};

const CModuleApi& ModuleApi()
{
    static const CModuleApi s_api;
    return s_api;
}

} // namespace

CXTPSkinModuleEnumerator::CXTPSkinModuleEnumerator()
{
    const CModuleApi& api = ModuleApi();
    if (api.IsPsapi()) {
        DWORD cbNeeded = 0;
        // Starts with room for 256 handles and grows when cbNeeded exceeds the buffer, adding 16
        // spare slots in case more modules load meanwhile. For example, 300 modules on 64-bit: cb
        // is 2048 and cbNeeded is 2400, so the vector grows to 316, the call is retried, and the
        // list is then trimmed to 300.
        m_arrModules.resize(256);
        for (;;) {
            DWORD cb = static_cast<DWORD>(m_arrModules.size() * sizeof(HMODULE));
            if (!api.pfnEnumProcessModules(GetCurrentProcess(), m_arrModules.data(), cb, &cbNeeded)) {
                // When listing fails, the list is left empty, so GetFirstModule returns null.
                m_arrModules.clear();
                return;
            }
            if (cbNeeded <= cb)
                break;
            m_arrModules.resize(cbNeeded / sizeof(HMODULE) + 16);
        }
        m_arrModules.resize(cbNeeded / sizeof(HMODULE));
    } else if (api.pfnCreateSnapshot) {
        api.ForEachSnapshotModule([this](const MODULEENTRY32& entry) {
            m_arrModules.push_back(entry.hModule);
            return TRUE;
        });
    }
}

HMODULE CXTPSkinModuleEnumerator::GetFirstModule()
{
    m_nNext = 0;
    return GetNextModule();
}

HMODULE CXTPSkinModuleEnumerator::GetNextModule()
{
    // Returns null after the last handle, and at once if the list is empty.
    return m_nNext < m_arrModules.size() ? m_arrModules[m_nNext++] : nullptr;
}

BOOL CXTPSkinModuleEnumerator::IsAvailable()
{
    return ModuleApi().IsAvailable();
}

BOOL CXTPSkinModuleEnumerator::GetModuleInfo(HMODULE hModule, ULONG_PTR& nBase, DWORD& nSize)
{
    const CModuleApi& api = ModuleApi();
    if (api.IsPsapi()) {
        MODULEINFO info = {};
        if (!api.pfnGetModuleInformation(GetCurrentProcess(), hModule, &info, sizeof(info)))
            return FALSE;
        nBase = reinterpret_cast<ULONG_PTR>(info.lpBaseOfDll);
        nSize = info.SizeOfImage;
        return TRUE;
    }
    // With neither API bound, the result is FALSE and nBase and nSize are left untouched.
    if (!api.pfnCreateSnapshot)
        return FALSE;
    // nBase and nSize are written only on a match, so when the module is not found they keep the
    // caller's values.
    BOOL bFound = FALSE;
    api.ForEachSnapshotModule([&](const MODULEENTRY32& entry) {
        if (entry.hModule != hModule)
            return TRUE;
        nBase = reinterpret_cast<ULONG_PTR>(entry.modBaseAddr);
        nSize = entry.modBaseSize;
        bFound = TRUE;
        return FALSE;
    });
    return bFound;
}
