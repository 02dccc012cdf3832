// Helpers of the control skin tests: one of the real theme packages loaded,
// a dialog hosting real controls, real mouse and keyboard input, the pixels
// a control shows and the same rectangle drawn directly from the theme.
#pragma once

#include "Dib32.h"
#include "SkinTestSupport.h"
#include "XTPSkinThemeClass.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ctltest {

// The two packages every control test runs with.
enum class Theme { Own, Light };
const char* ThemeName(Theme theme);
// Loads the package unless it is the one loaded already; false when it
// cannot be loaded.
bool UseTheme(Theme theme);
// The theme class handle of the loaded theme.
CXTPSkinThemeClass* ThemeClass(const char* pszClassName);
COLORREF ThemeColor(int nIndex);

// A modeless dialog at a fixed place on the screen, with the controls a test
// adds. It answers the background messages of its controls with one known
// brush (BackgroundColor) unless asked to leave them to the system.
class CHostDialog {
public:
    explicit CHostDialog(bool bAnswerColors = true, int cx = 420, int cy = 300);
    ~CHostDialog();
    CHostDialog(const CHostDialog&) = delete;
    CHostDialog& operator=(const CHostDialog&) = delete;

    HWND Get() const { return m_hDlg; }
    // A child control in dialog client coordinates, with the dialog's font;
    // its parent is the dialog, or hParent.
    HWND Add(const char* pszClass, const char* pszText, DWORD dwStyle, int x, int y, int cx, int cy, int nId = 0,
             DWORD dwExStyle = 0, HWND hParent = nullptr);
    // A white child window over the dialog's client area whose own procedure
    // answers the colour messages of its children with HostColor.
    HWND Panel();
    // The colour the dialog's own procedure answers a WM_CTLCOLOR* message
    // with: one colour for each message. (A skinned dialog whose window
    // procedure is the system's answers them itself, before its dialog
    // procedure: see ParentBackground.)
    static COLORREF HostColor(UINT nCtlColorMsg);
    // The WM_CTLCOLOR* messages the dialog received from hWnd, in order
    // (recorded whether or not the dialog answers them).
    static std::string AskedBy(HWND hWnd);
    static void ClearAsked();
    // Every WM_DRAWITEM the dialog received.
    static int s_nDrawItems;

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hDlg = nullptr;
    HWND m_hPanel = nullptr;
    bool m_bAnswerColors;
};

// The colour of the brush the parent of hWnd gives for nCtlColorMsg: what a
// control skin's background fill asks for.
COLORREF ParentBackground(HWND hWnd, UINT nCtlColorMsg = WM_CTLCOLORBTN);

// Dispatches messages (through IsDialogMessage for the dialogs of this
// thread) until done() holds or dwTimeoutMs passed.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 3000);
void Pump(DWORD dwMs = 60);

// Real input: the pointer moved to a client point of hWnd (or to a corner of
// the screen, far from every test window), mouse buttons and keys.
void MoveMouse(HWND hWnd, int x, int y);
void MoveMouseAway();
void MouseButton(bool bDown);
void Key(WORD wVk, bool bDown);
void PressKey(WORD wVk);

// The client area of a window as it shows now, read back from its DC.
std::unique_ptr<tavtest::CDib32> Capture(HWND hWnd);
// A surface of the window's client size filled with one colour.
std::unique_ptr<tavtest::CDib32> Canvas(HWND hWnd, COLORREF clrBack);

// Share (0..1) of the pixels of rc (the whole surface when null) that are
// alike in both surfaces (each channel within nTolerance).
double Likeness(const tavtest::CDib32& a, const tavtest::CDib32& b, const RECT* pRect = nullptr,
                int nTolerance = 8);
// The pixel at (x, y) as COLORREF.
COLORREF Pixel(const tavtest::CDib32& dib, int x, int y);
// The bounding box of the pixels of rc that differ from clr; empty when none.
RECT InkBounds(const tavtest::CDib32& dib, COLORREF clr, const RECT& rc);

// Saves a surface as a BMP file in the build tree's screenshots folder, and
// the screen area of a window.
void SaveDib(const tavtest::CDib32& dib, const std::string& strName);
void SaveWindow(HWND hWnd, const std::string& strName);

} // namespace ctltest
