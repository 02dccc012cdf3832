// Helpers of the value and bar control skin tests: the theme packages as a
// test parameter, a host window with real controls on the virtual display,
// pictures of what a control shows, theme parts compared where they are
// opaque, and real mouse input.
#pragma once

#include "Dib32.h"
#include "SkinTestSupport.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

class CXTPSkinThemeClass;

namespace valuestest {

// The two real packages the skins are tested with.
enum class EPackage { Own, Light };
bool LoadPackage(EPackage ePackage);
std::string PackageName(EPackage ePackage);
// For gtest's parameter names.
std::string PackageParamName(EPackage ePackage);

CXTPSkinThemeClass* ThemeClass(const char* pszClassName);
// The theme's system colour as the skins use it.
COLORREF ThemeColor(int nIndex);

// A visible top-level popup window of a test class, on top of everything
// at a fixed place; its children are the controls under test.
class CHost {
public:
    CHost(int nWidth = 640, int nHeight = 420);
    ~CHost();
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;
    HWND Get() const { return m_hWnd; }
    // A child control; visible, with the id given.
    HWND Add(const char* pszClass, DWORD dwStyle, int x, int y, int cx, int cy, int nId = 100,
             DWORD dwExStyle = 0, const char* pszText = "");

private:
    HWND m_hWnd;
};

// What a window's client area shows now, after every paint it has pending.
std::unique_ptr<tavtest::CDib32> Capture(HWND hWnd);
// 0xRRGGBB of a pixel of a picture.
uint32_t PixelOf(const tavtest::CDib32& picture, int x, int y);
// A COLORREF as 0xRRGGBB.
uint32_t Rgb(COLORREF clr);

// The pixels of rc in the picture against the theme part drawn into rc:
// only the pixels the part covers opaquely count (those it draws the same
// over black and over white), and pixels outside the picture or where
// skip(x, y) holds are left out.
struct CPartMatch {
    int nOpaque = 0;  // pixels compared
    int nDiffer = 0;  // of them, pixels that differ
    bool Matches() const { return nOpaque > 0 && nDiffer == 0; }
};
CPartMatch MatchPart(const tavtest::CDib32& picture, const RECT& rc, CXTPSkinThemeClass* pClass, int nPart,
                     int nState, const std::function<bool(int, int)>& skip = nullptr, bool bReport = true);
// Whether two states of a part differ where both are opaque (so that a
// match tells them apart).
bool StatesDiffer(CXTPSkinThemeClass* pClass, int nPart, int nStateA, int nStateB, const RECT& rc);

// Real pointer input through SendInput, at a client point of a window.
void MouseMove(HWND hWnd, POINT pt);
void MouseDown();
void MouseUp();
// Pumps messages until the condition holds (at most a few seconds).
bool WaitFor(const std::function<bool()>& done);

// The window as it is on the screen, into the build tree's screenshots
// folder as <name>.bmp.
void Screenshot(HWND hWnd, const std::string& strName);

} // namespace valuestest
