// CXTPSkinEngine: the process-wide skin engine. It owns the loaded theme,
// watches every user-interface thread for new windows, gives each the skin
// object its class name calls for, keeps the map from windows to skin
// objects, and switches the interception of system functions on and off
// with the theme.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CXTPSkinApiHooks;
class CXTPSkinObject;
class CXTPSkinObjectClassMap;
class CXTPSkinThemeClass;
class CXTPSkinThemeFile;
class CXTPSkinThemeMetrics;
class CXTPSkinThemeSchema;

constexpr DWORD SKIN_OPTION_METRICS = 1;
constexpr DWORD SKIN_OPTION_FRAMES = 2;
constexpr DWORD SKIN_OPTION_COLORS = 4;

// The timer a skinned frame gets when its window changes place in the Z
// order; the frame resets the system's frame state when it fires.
constexpr UINT_PTR XTP_SKIN_REORDER_TIMER = 2765;

// A colour filter: changes theme colours in place before they are used.
class CXTPSkinColorFilter {
public:
    virtual ~CXTPSkinColorFilter() = default;
    virtual void ApplyColorFilter(COLORREF& clr) = 0;
};

class CXTPSkinEngine {
public:
    // Creates the engine on first use (null when that fails; tried again
    // next time). After the engine's destruction at process end: null.
    static CXTPSkinEngine* GetInstance();
    // The engine if it exists, without creating it.
    static CXTPSkinEngine* GetExistingInstance();

    virtual ~CXTPSkinEngine();
    CXTPSkinEngine(const CXTPSkinEngine&) = delete;
    CXTPSkinEngine& operator=(const CXTPSkinEngine&) = delete;

    // The handle of the theme class of that name (any case), created on
    // first use; valid until the next LoadTheme. Never null.
    virtual CXTPSkinThemeClass* GetThemeClass(const char* pszClassName);
    // Tells every skin object that the theme changed; skin objects of
    // windows that no longer exist are detached.
    virtual void NotifyThemeChanged(BOOL bPrevState, BOOL bNewState);
    // Gives the window the skin object its class name calls for (or none),
    // enters it in the window map and subclasses the window.
    virtual CXTPSkinObject* AttachWindow(HWND hWnd, const char* pszClassName, LPCREATESTRUCTA lpcs, BOOL bAuto);

    // Loads and applies the theme package at pszPath (its default INI when
    // pszIniFileName is null); FALSE when it cannot, and then nothing is
    // intercepted and windows keep the system's drawing.
    BOOL LoadTheme(const char* pszPath, const char* pszIniFileName = nullptr);
    BOOL IsLoaded() const { return m_bLoaded; }

    DWORD GetOptions() const { return m_dwOptions; }
    // Stores the options; with a theme loaded everything is applied again.
    void SetOptions(DWORD dwOptions);

    // Removes the window's skin object from the map, gives the window its
    // previous procedure back and releases the object.
    void DetachWindow(HWND hWnd, BOOL bAuto);
    // The same for every window (procedures restored when asked).
    void DetachAllWindows(BOOL bRestoreProcs);
    CXTPSkinObject* FindSkinObject(HWND hWnd);
    // As FindSkinObject, with a reference added that the caller releases.
    CXTPSkinObject* AcquireSkinObject(HWND hWnd);
    int GetSkinObjectCount();

    // Hooks window creation on the calling thread, if it is not hooked yet.
    void InstallCreationHook();
    // Whether new windows get skin objects, and whether threads started
    // through the intercepted CreateThread get the creation hook.
    BOOL IsAttachOnCreate() const { return m_bAttachOnCreate; }
    void SetAttachOnCreate(BOOL bAttach) { m_bAttachOnCreate = bAttach; }
    BOOL IsHookNewThreads() const { return m_bHookNewThreads; }
    void SetHookNewThreads(BOOL bHook) { m_bHookNewThreads = bHook; }

    // The theme's boolean of class "SYSMETRICS" (FALSE when it has none).
    BOOL QuerySysMetricsBool(int nPropId);
    // The metrics colour of a system colour property (1601 + COLOR_ index),
    // 0xFFFFFFFF for any other property.
    COLORREF QuerySysColor(int nPropId) const;
    // Whether pClass is a class handle this engine handed out.
    BOOL IsThemeClassHandle(const void* pClass) const;

    // Colour filters, applied in the order added; the engine owns them.
    void AddColorFilter(CXTPSkinColorFilter* pFilter);
    void RemoveColorFilters();
    void ApplyColorFilters(COLORREF* pColor) const;
    BOOL HasColorFilters() const { return !m_arrColorFilters.empty(); }

    // The parsed theme (null while none is loaded) and the package reader.
    CXTPSkinThemeSchema* GetSchema() const { return m_pSchema; }
    CXTPSkinThemeFile* GetThemeFile() const { return m_pThemeFile; }
    // The theme's colours, brushes, sizes and fonts; refreshed after every
    // LoadTheme, whether it succeeds or not.
    CXTPSkinThemeMetrics* GetMetrics() const { return m_pMetrics; }
    CXTPSkinObjectClassMap* GetClassMap() const { return m_pClassMap; }
    BOOL IsWin9x() const { return m_bWin9x; }
    // COMCTL32's version, major << 16 | minor.
    DWORD GetComCtlVersion() const { return m_dwComCtlVersion; }

private:
    CXTPSkinEngine();

    static LRESULT CALLBACK CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam);
    static void CALLBACK WinEventHook(HWINEVENTHOOK hHook, DWORD dwEvent, HWND hWnd, LONG idObject,
                                      LONG idChild, DWORD dwThread, DWORD dwTime);
    static BOOL CALLBACK PostSysColorChange(HWND hWnd, LPARAM lParam);

    void RemoveThemeClasses();
    // Drops the current theme and every import patch.
    void UnloadTheme();
    // Installs the import patches by the options, refreshes the metrics and
    // drops the schema's frame regions.
    void ApplyTheme();
    // Whether the modules of the process can be listed (asked once).
    static BOOL CanListModules();
    int GetFrameKind(HWND hWnd, LPCREATESTRUCTA lpcs);

    DWORD m_dwComCtlVersion = 0x00040000;
    BOOL m_bWin9x = FALSE;
    BOOL m_bLoaded = FALSE;
    BOOL m_bAttachOnCreate = TRUE;
    BOOL m_bHookNewThreads = TRUE;
    // Theme class handles by upper-cased class name.
    std::map<std::string, CXTPSkinThemeClass*> m_mapThemeClasses;
    CXTPSkinThemeSchema* m_pSchema = nullptr;
    CXTPSkinThemeMetrics* m_pMetrics = nullptr;
    CXTPSkinThemeFile* m_pThemeFile = nullptr;
    DWORD m_dwOptions = SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS;
    HWINEVENTHOOK m_hWinEventHook = nullptr;

    struct WindowHash {
        size_t operator()(HWND hWnd) const { return reinterpret_cast<ULONG_PTR>(hWnd) >> 4; }
    };
    std::unordered_map<HWND, CXTPSkinObject*, WindowHash> m_mapWindows;
    SRWLOCK m_lockWindows = SRWLOCK_INIT;

    decltype(&SetWinEventHook) m_pfnSetWinEventHook = nullptr;
    decltype(&UnhookWinEvent) m_pfnUnhookWinEvent = nullptr;
    std::vector<std::unique_ptr<CXTPSkinColorFilter>> m_arrColorFilters;
    CXTPSkinObjectClassMap* m_pClassMap = nullptr;
    CXTPSkinApiHooks* m_pApiHooks = nullptr;
};
