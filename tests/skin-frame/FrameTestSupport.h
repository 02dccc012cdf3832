// Helpers of the frame skin tests: the engine with either real theme
// package, windows whose procedure records what the frame sends them,
// expected pictures drawn with the theme directly, and the comparison of
// those with what the screen shows.
#pragma once

#include "ProgramDriver.h"
#include "SkinTestSupport.h"
#include "UserInput.h"
#include "XTPSkinObjectFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace frametest {

using skintest::Engine;
using skintest::PumpFor;
using skintest::PumpUntil;

enum class Theme { Own, Light };
std::string ThemeName(Theme theme);
bool LoadTheme(Theme theme);
// For test names: "Own", "Light".
std::string ThemeParamName(const ::testing::TestParamInfo<Theme>& info);

// The frame skin of a window (null for none).
CXTPSkinObjectFrame* FrameOf(HWND hWnd);
RECT WindowRect(HWND hWnd);
// A rectangle in window coordinates on the screen.
RECT ToScreen(HWND hWnd, const RECT& rcWindow);
POINT CentreOf(const RECT& rc);

// Keeps the pointer away from everything the tests create.
void ParkMouse();
// Brings the window to the front, active, and waits until its frame is
// drawn active.
bool Activate(HWND hWnd);
// Repaints the whole window now and lets the system settle.
void Repaint(HWND hWnd);
// Lets the screen show what this thread has drawn (Wine copies a window's
// drawing to the display when its thread waits), without dispatching any
// message.
void ShowDrawing();

// A message as the recording window procedure saw it.
struct CRecorded {
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    int nTrackPos; // WM_?SCROLL: GetScrollInfo's SIF_TRACKPOS answer at that moment
};

// A window of a class whose procedure (application code, passing on to
// DefWindowProcA) records system commands, scroll notifications and
// context menus. System commands are recorded and not carried out, so that
// a click on close or minimize leaves the window as it is; scroll
// notifications move the bar's position as an application would.
class CFrameWindow {
public:
    CFrameWindow(DWORD dwStyle, DWORD dwExStyle, const RECT& rcScreen, const char* pszText = "",
                 HWND hParent = nullptr);
    ~CFrameWindow();
    CFrameWindow(const CFrameWindow&) = delete;
    CFrameWindow& operator=(const CFrameWindow&) = delete;
    operator HWND() const { return m_hWnd; }
    HWND Get() const { return m_hWnd; }
    CXTPSkinObjectFrame* Frame() const { return FrameOf(m_hWnd); }

    std::vector<CRecorded> Messages(UINT nMsg) const;
    void ClearMessages() { m_log.clear(); }
    // Carry out system commands (default: only record them).
    bool m_bRunSysCommands = false;
    // Move the position on scroll notifications (default: yes).
    bool m_bScrollOnNotify = true;

    static const char* ClassName();

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd = nullptr;
    std::vector<CRecorded> m_log;
};

// Sets a bar's range, page and position (with redraw).
void SetScroll(HWND hWnd, int nBar, int nMin, int nMax, int nPage, int nPos);

// What the frame should show, drawn with the theme's parts directly: the
// same layers over black and over white, so that pixels the parts leave
// transparent are known and left out of comparisons.
class CExpected {
public:
    CExpected(int cx, int cy);
    // Draws the part in rc (window coordinates) on both backgrounds.
    void Part(const char* pszClass, int nPart, int nState, const RECT& rc);
    // Paints rc in one colour on both.
    void Fill(const RECT& rc, COLORREF clr);
    // Whether the layers leave the pixel fully transparent / cover it.
    bool IsTransparent(int x, int y) const;
    bool IsOpaque(int x, int y) const;
    uint32_t At(int x, int y) const;
    const tavtest::CDib32& OnBlack() const { return m_black; }

private:
    tavtest::CDib32 m_black, m_white;
};

// Pixels of rc (window coordinates) where the expected layers are opaque
// and the screen differs by more than nTolerance in a channel; rcSkip
// rectangles are left out.
int CountDifferent(const tavtest::CScreenShot& shot, const CExpected& expected, const RECT& rc,
                   const std::vector<RECT>& skip = {}, int nTolerance = 2);
// Opaque expected pixels inside rc (the comparison must have something to
// compare).
int CountOpaque(const CExpected& expected, const RECT& rc);

// The window region, or an empty optional-like flag when it has none.
struct CWindowRegion {
    explicit CWindowRegion(HWND hWnd);
    ~CWindowRegion();
    CWindowRegion(const CWindowRegion&) = delete;
    CWindowRegion& operator=(const CWindowRegion&) = delete;
    bool bHasRegion = false;
    HRGN hRgn = nullptr;
    bool Contains(int x, int y) const { return hRgn && PtInRegion(hRgn, x, y); }
    RECT Box() const;
};

// What happened during a mouse operation, in the order it happened on the
// test's thread: messages retrieved from the queue (a timer tick of the
// scroll bar repeat, mouse messages), the repeat timer being set, and the
// scroll notifications the window received.
struct CEvent {
    char cKind;   // 'T' repeat timer tick, 'M' mouse message, 'S' repeat timer set, 'N' notification,
                  // 'Q' WM_QUIT reaching the test's own loop (nValue: its exit code),
                  // 'K' a key message (nValue: the key; nPos: 1 down, 0 up)
    UINT nValue;  // 'M': the message; 'S': the delay in ms; 'N': the scroll code
    int nPos;     // 'N': the position sent with the code
    int nTrackPos; // 'N': GetScrollInfo's SIF_TRACKPOS answer as the window got it
};
class CEventLog {
public:
    // Starts recording: a message hook on this thread and this program's
    // import of SetTimer pointed at a recorder.
    CEventLog();
    ~CEventLog();
    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;
    static void Add(const CEvent& event);
    static std::vector<CEvent> Events();
    static void Clear();
    // Notifications with this scroll code so far (any thread may ask).
    static int Count(char cKind, UINT nValue);
    // The events as text, for messages: "S400 N1 T S50 N1 ...".
    static std::string Describe(const std::vector<CEvent>& events);
};

// Runs the input script on a thread of its own while this thread keeps
// dispatching messages (the frame's mouse operations run message loops of
// their own on this thread); false when it did not end within dwTimeoutMs.
// A WM_QUIT that reaches this loop is recorded ('Q'), not acted on.
bool RunInput(const std::function<void()>& script, DWORD dwTimeoutMs = 30000);
// Waits until the screen shows rc (window coordinates of hWnd) as expected
// (a picture of the whole window); for input scripts too.
bool WaitForPicture(HWND hWnd, const CExpected& expected, const RECT& rc, DWORD dwTimeoutMs = 3000);

// A modal-looking dialog made from a template in memory (class "#32770",
// DS_MODALFRAME, caption and system menu), shown modeless. Its dialog
// procedure counts the WM_NCACTIVATE messages it sees.
// With WS_CHILD among the extra styles it is a child dialog of hParent
// with those styles alone (rc in the parent's client coordinates).
HWND CreateTestDialog(const RECT& rcScreen, const char* pszCaption, DWORD dwExtraStyle = 0, DWORD dwExStyle = 0,
                      bool bUnicode = false, HWND hParent = nullptr);
int DialogNcActivateCount(HWND hDlg);

} // namespace frametest
