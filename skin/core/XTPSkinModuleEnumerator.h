// CXTPSkinModuleEnumerator: the modules loaded in this process, listed
// through PSAPI where it can be loaded and through the tool-help snapshot
// otherwise, and the image range of one module.
#pragma once

#include <windows.h>

#include <vector>

class CXTPSkinModuleEnumerator {
public:
    // Takes the list of the modules loaded now.
    CXTPSkinModuleEnumerator();

    // The modules one by one; null at the end.
    HMODULE GetFirstModule();
    HMODULE GetNextModule();

    // Whether modules can be listed at all on this system (decided once).
    static BOOL IsAvailable();
    // The image base and size of a loaded module.
    static BOOL GetModuleInfo(HMODULE hModule, ULONG_PTR& nBase, DWORD& nSize);

private:
    std::vector<HMODULE> m_arrModules;
    size_t m_nNext = 0;
};
