// Helpers of the skin engine tests: the engine with one of the real theme
// packages loaded, a skin object that records the messages it sees, windows
// of registered test classes, message pumping and pixels.
#pragma once

#include "Afx.h"
#include "Dib32.h"
#include "XTPSkinEngine.h"
#include "XTPSkinObjectFrame.h"

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace skintest {

CXTPSkinEngine* Engine();
// The program's own package and Wine's light.msstyles (with Blue.ini).
bool LoadOwnTheme();
bool LoadLightTheme();
// A failed load: no theme, no patches.
void UnloadTheme();

// Dispatches the thread's messages for about dwMs milliseconds.
void PumpFor(DWORD dwMs);
// Dispatches messages until done() holds or dwTimeoutMs passes.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs);

// One message as a recording skin saw it.
struct CSeenMessage {
    HWND hWnd;
    UINT nMsg;
    // 'H' HandleMessage (before the window's procedure), 'D' from a default
    // procedure, 'P' the window's own (test) procedure.
    char cWhere;
    int nKind; // the default-procedure kind for 'D'
};

// Every message seen, in order, by recording skins and test procedures.
std::vector<CSeenMessage>& Log();
void ClearLog();
// The places (H, D, P) a message reached hWnd, in order.
std::string Places(HWND hWnd, UINT nMsg);

// A frame skin that records what reaches HandleMessage and
// HandleDefaultMessage, and lets a test take over one message.
class CRecordingSkin : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CRecordingSkin)
public:
    CRecordingSkin();
    ~CRecordingSkin() override;

    BOOL HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult) override;
    BOOL HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult) override;
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnThemeChanged(BOOL bPrevState, BOOL bNewState) override;
    // The theme changes this object was told of, in order.
    std::vector<std::pair<BOOL, BOOL>> m_arrThemeChanges;

    // The message the test takes over, and what it does with it (TRUE:
    // handled, result in *pResult).
    static UINT s_nHandledMsg;
    static std::function<BOOL(CRecordingSkin*, WPARAM, LPARAM, LRESULT*)> s_handler;
    // Set: HandleMessage of s_nHandledMsg calls it with the parameters and
    // passes the message on (returns FALSE).
    static std::function<void(WPARAM*, LPARAM*)> s_rewrite;
    static LONG s_nAlive;
    LONG m_nMagic = 0x5EED;
};

// What the test procedure of AppClass() saw at its last WM_NCDESTROY.
struct CNcDestroySeen {
    WNDPROC pfnProc = nullptr; // the window's procedure at that moment
    bool bHadSkin = true;      // whether it still had a skin object
};
extern CNcDestroySeen g_ncDestroy;
WNDPROC AppProc();

// Registers (once) a window class whose procedure records what reaches it
// as 'P' and passes everything to DefWindowProcA (through this program's
// import, so the interception sees it).
const char* AppClass();
// The same with DefDlgProcA and the dialog's extra bytes.
const char* AppDialogClass();
// A class with the system Button procedure under a name of its own.
const char* SystemButtonClass();
// Registers (once) a window class of this program with the procedure, an
// arrow cursor and the COLOR_WINDOW background; its name.
const char* RegisterTestClass(const char* pszName, WNDPROC pfnProc);
// Maps a window class name to CRecordingSkin in the engine's table.
void RecordClass(const char* pszClassName);

// A top-level window of the class, destroyed with the object.
class CTestWindow {
public:
    CTestWindow(const char* pszClass, DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND hParent = nullptr,
                DWORD dwExStyle = 0);
    ~CTestWindow();
    CTestWindow(const CTestWindow&) = delete;
    CTestWindow& operator=(const CTestWindow&) = delete;
    HWND Get() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// The runtime class name of the window's skin object; "" for none.
std::string SkinClassOf(HWND hWnd);

// The client area of a window as it shows now, read back from its DC
// (nothing is repainted first).
std::unique_ptr<tavtest::CDib32> CaptureClient(HWND hWnd);

// The pixel at (x, y) of a device context as COLORREF.
COLORREF PixelAt(HDC hDC, int x, int y);

} // namespace skintest

namespace skintest {

// Every import address table slot of every module loaded now: module, slot
// address and the address it holds.
struct CImportSlot {
    HMODULE hModule;
    const void* pSlot;
    const void* pValue;
    bool operator==(const CImportSlot& other) const
    {
        return hModule == other.hModule && pSlot == other.pSlot && pValue == other.pValue;
    }
};
std::vector<CImportSlot> SnapshotImports();
// The slots of the snapshot that are not in the other one, for messages.
std::string DescribeImportChanges(const std::vector<CImportSlot>& before, const std::vector<CImportSlot>& after);
// The file name of a module.
std::string ModuleName(HMODULE hModule);

} // namespace skintest
