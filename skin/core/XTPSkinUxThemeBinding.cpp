/*
 * Binds the visual-styles functions of UxTheme by name at call time and wraps them in
 * CXTPSkinUxThemeBinding. Each wrapper asks the process-wide CUxThemeFunctions table for an
 * address. The table finds the module through the real GetModuleHandleA and GetProcAddress, caches
 * the addresses under one lock, and empties the cache when the module handle changes. Nothing here
 * loads the library, so the functions are found only while it is already loaded; otherwise the
 * wrappers return E_FAIL or FALSE.
 */
#include "XTPSkinUxThemeBinding.h"

#include "XTPSkinApiHooks.h"

namespace {

enum UxThemeFunction {
    uxOpenThemeData,
    uxCloseThemeData,
    uxGetThemeColor,
    uxIsAppThemed,
    uxIsThemeActive,
    uxGetCurrentThemeName,
    uxFunctionCount
};

const char* const kFunctionNames[uxFunctionCount] = {
    "OpenThemeData", "CloseThemeData", "GetThemeColor", "IsAppThemed", "IsThemeActive", "GetCurrentThemeName",
};

// The addresses, resolved on first use in the loaded library; forgotten
// when the library is unloaded or loaded again elsewhere.
class CUxThemeFunctions {
public:
    // The whole lookup runs under the lock, so no thread sees a half-cleared table. m_arrResolved
    // marks a name as looked up even when GetProcAddress found nothing, so a missing export is
    // asked for once per module handle, not on every call.
    FARPROC Get(UxThemeFunction nFunction)
    {
        // Asked of the real functions: the skin answers "UxTheme.dll" with a
        // handle of its own while it replaces the visual-styles functions.
        HMODULE hModule = XTP_SKIN_REAL(GetModuleHandleA)("UXTHEME.DLL");
        AcquireSRWLockExclusive(&m_lock);
        // A different handle, including null after an unload, clears every cached address, because
        // addresses taken from the earlier module do not belong to the one now loaded.
        if (hModule != m_hModule) {
            m_hModule = hModule;
            for (int i = 0; i < uxFunctionCount; ++i) {
                m_arrFunctions[i] = nullptr;
                m_arrResolved[i] = FALSE;
            }
        }
        if (hModule && !m_arrResolved[nFunction]) {
            m_arrFunctions[nFunction] = XTP_SKIN_REAL(GetProcAddress)(hModule, kFunctionNames[nFunction]);
            m_arrResolved[nFunction] = TRUE;
        }
        FARPROC pfn = hModule ? m_arrFunctions[nFunction] : nullptr;
        ReleaseSRWLockExclusive(&m_lock);
        return pfn;
    }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    HMODULE m_hModule = nullptr;
    FARPROC m_arrFunctions[uxFunctionCount] = {};
    BOOL m_arrResolved[uxFunctionCount] = {};
};

CUxThemeFunctions& Functions()
{
    // Never destroyed: bindings may be closed during static destruction.
    static CUxThemeFunctions* s_pFunctions = new CUxThemeFunctions;
    return *s_pFunctions;
}

template <typename Fn>
Fn Function(UxThemeFunction nFunction)
{
    // The cast goes through void* because FARPROC and the wanted function type are unrelated
    // function pointer types; a null address stays null.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(Functions().Get(nFunction)));
}

} // namespace

CXTPSkinUxThemeBinding::~CXTPSkinUxThemeBinding()
{
    CloseThemeData();
}

HRESULT CXTPSkinUxThemeBinding::OpenThemeData(HWND hWnd, LPCWSTR pszClassList)
{
    // The earlier handle is closed first, so after any failure below the instance holds no theme
    // handle.
    CloseThemeData();
    auto pfn = Function<HANDLE(WINAPI*)(HWND, LPCWSTR)>(uxOpenThemeData);
    if (!pfn || !pszClassList)
        return E_FAIL;
    m_hTheme = pfn(hWnd, pszClassList);
    return m_hTheme ? S_OK : E_FAIL;
}

void CXTPSkinUxThemeBinding::CloseThemeData()
{
    if (!m_hTheme)
        return;
    // At process end the library may be gone already: then there is nothing
    // left to close.
    if (auto pfn = Function<HRESULT(WINAPI*)(HANDLE)>(uxCloseThemeData))
        pfn(m_hTheme);
    m_hTheme = nullptr;
}

HRESULT CXTPSkinUxThemeBinding::GetThemeColor(int nPartId, int nStateId, int nPropId, COLORREF* pColor)
{
    auto pfn = Function<HRESULT(WINAPI*)(HANDLE, int, int, int, COLORREF*)>(uxGetThemeColor);
    // Fails without calling UxTheme while no theme is open, so OpenThemeData must have succeeded
    // first.
    if (!pfn || !m_hTheme || !pColor)
        return E_FAIL;
    return pfn(m_hTheme, nPartId, nStateId, nPropId, pColor);
}

BOOL CXTPSkinUxThemeBinding::IsAppThemed()
{
    // Needs no open theme; an absent function or library gives FALSE rather than an error.
    auto pfn = Function<BOOL(WINAPI*)()>(uxIsAppThemed);
    return pfn ? pfn() : FALSE;
}

BOOL CXTPSkinUxThemeBinding::IsThemeActive()
{
    auto pfn = Function<BOOL(WINAPI*)()>(uxIsThemeActive);
    return pfn ? pfn() : FALSE;
}

HRESULT CXTPSkinUxThemeBinding::GetCurrentThemeName(LPWSTR pszThemeFileName, int cchMaxNameChars,
                                                    LPWSTR pszColorBuff, int cchMaxColorChars, LPWSTR pszSizeBuff,
                                                    int cchMaxSizeChars)
{
    auto pfn = Function<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(uxGetCurrentThemeName);
    if (!pfn)
        return E_FAIL;
    return pfn(pszThemeFileName, cchMaxNameChars, pszColorBuff, cchMaxColorChars, pszSizeBuff, cchMaxSizeChars);
}
