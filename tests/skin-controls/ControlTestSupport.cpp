/*
 * Supports the control skin tests by loading one of two themes and reusing it, and by building
 * host dialogs from an in-memory template whose procedure can answer WM_CTLCOLOR* messages with
 * fixed colors. A thread hook records each such message that a registered host dialog receives.
 * Input is injected with SendInput, and each injection is followed by a message pump that offers
 * messages to the dialogs' IsDialogMessage. The pixel helpers then capture, fill, compare, bound
 * and save 32-bit pictures. The hook, the pump and the destructor all share one list of dialog
 * handles, so each CHostDialog adds itself after creation and removes itself before it is
 * destroyed.
 */
#include "ControlTestSupport.h"

#include "ProgramDriver.h"
#include "TestSupport.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ctltest {

namespace {

// The theme is kept in a function-local static. s_bLoaded tells whether that theme actually
// loaded.
Theme* LoadedTheme()
{
    static Theme s_theme;
    return &s_theme;
}
bool s_bLoaded = false;

} // namespace

// Theme::Own maps to "vista" and every other value maps to "light". These names appear in test
// names and screenshot file names.
const char* ThemeName(Theme theme)
{
    return theme == Theme::Own ? "vista" : "light";
}

bool UseTheme(Theme theme)
{
    // Returns at once only for the same theme while the engine still reports it loaded. Otherwise
    // the theme is loaded again and recorded even when loading fails, so a false s_bLoaded forces
    // another load on the next call.
    if (s_bLoaded && *LoadedTheme() == theme && skintest::Engine()->IsLoaded())
        return true;
    s_bLoaded = theme == Theme::Own ? skintest::LoadOwnTheme() : skintest::LoadLightTheme();
    *LoadedTheme() = theme;
    return s_bLoaded;
}

CXTPSkinThemeClass* ThemeClass(const char* pszClassName)
{
    return skintest::Engine()->GetThemeClass(pszClassName);
}

COLORREF ThemeColor(int nIndex)
{
    // nIndex is a system color index such as COLOR_3DFACE, and the caller must keep it within
    // m_clrTheme.
    return skintest::Engine()->GetMetrics()->m_clrTheme[nIndex];
}

int CHostDialog::s_nDrawItems = 0;

COLORREF CHostDialog::HostColor(UINT nCtlColorMsg)
{
    // Each message gets its own fixed color, so a test can tell from one pixel which background
    // the parent gave. WM_CTLCOLORBTN and any other message get the green.
    switch (nCtlColorMsg) {
    case WM_CTLCOLOREDIT:
        return RGB(250, 240, 200);
    case WM_CTLCOLORSTATIC:
        return RGB(230, 210, 240);
    case WM_CTLCOLORLISTBOX:
        return RGB(200, 230, 240);
    default:
        return RGB(206, 228, 190);
    }
}

namespace {

std::vector<std::pair<HWND, UINT>>& Asked()
{
    // Holds (control handle, message) pairs in arrival order. RecordCtlColor appends to it, and
    // only ClearAsked empties it.
    static std::vector<std::pair<HWND, UINT>> s_asked;
    return s_asked;
}

} // namespace

std::string CHostDialog::AskedBy(HWND hWnd)
{
    // Joins the names recorded for hWnd in arrival order, so an edit request followed by a static
    // request gives "EDIT STATIC". Anything other than edit, static or list box reads as BTN, and
    // the result is empty if nothing was recorded.
    std::string str;
    for (auto& asked : Asked()) {
        if (asked.first != hWnd)
            continue;
        if (!str.empty())
            str += " ";
        str += asked.second == WM_CTLCOLOREDIT      ? "EDIT"
               : asked.second == WM_CTLCOLORSTATIC  ? "STATIC"
               : asked.second == WM_CTLCOLORLISTBOX ? "LISTBOX"
                                                    : "BTN";
    }
    return str;
}

void CHostDialog::ClearAsked()
{
    Asked().clear();
}

namespace {

std::vector<HWND>& Dialogs();

// Records the WM_CTLCOLOR* messages sent to the host dialogs, whoever
// answers them.
LRESULT CALLBACK RecordCtlColor(int nCode, WPARAM wParam, LPARAM lParam)
{
    // The WM_CALLWNDPROC hook sees the message before the dialog procedure runs, so requests the
    // dialog does not answer are recorded too. The range check covers the consecutive WM_CTLCOLOR*
    // messages, and lParam of the message is the asking control.
    auto pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message >= WM_CTLCOLORMSGBOX && pMsg->message <= WM_CTLCOLORSTATIC &&
        std::find(Dialogs().begin(), Dialogs().end(), pMsg->hwnd) != Dialogs().end())
        Asked().emplace_back(reinterpret_cast<HWND>(pMsg->lParam), pMsg->message);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

} // namespace

COLORREF ParentBackground(HWND hWnd, UINT nCtlColorMsg)
{
    // Asks the parent the way the control itself would, with a DC of hWnd and hWnd as lParam.
    HDC hDC = GetDC(hWnd);
    LRESULT lAnswer = SendMessageA(GetParent(hWnd), nCtlColorMsg, reinterpret_cast<WPARAM>(hDC),
                                   reinterpret_cast<LPARAM>(hWnd));
    ReleaseDC(hWnd, hDC);
    // Small answers are read as a system color index plus one, so an answer of COLOR_3DFACE + 1 =
    // 16 gives ThemeColor(15).
    if (lAnswer > 0 && lAnswer <= 30)
        return ThemeColor(static_cast<int>(lAnswer - 1));
    LOGBRUSH lb = {};
    // When the answer is zero or GetObject cannot read it as a brush, the result falls back to the
    // theme's face color.
    if (!lAnswer || !GetObjectA(reinterpret_cast<HGDIOBJ>(lAnswer), sizeof(lb), &lb))
        return ThemeColor(COLOR_3DFACE);
    return lb.lbColor;
}

namespace {

HBRUSH HostBrush(UINT nCtlColorMsg)
{
    // One brush is created lazily per slot and kept for the whole run. The slots are edit 0,
    // static 1, list box 2 and anything else 3, which matches HostColor's default case.
    static HBRUSH s_hBrushes[4] = {};
    int i = nCtlColorMsg == WM_CTLCOLOREDIT ? 0 : nCtlColorMsg == WM_CTLCOLORSTATIC ? 1
            : nCtlColorMsg == WM_CTLCOLORLISTBOX ? 2 : 3;
    if (!s_hBrushes[i])
        s_hBrushes[i] = CreateSolidBrush(CHostDialog::HostColor(nCtlColorMsg));
    return s_hBrushes[i];
}

std::vector<HWND>& Dialogs()
{
    static std::vector<HWND> s_dialogs;
    return s_dialogs;
}

void AppendWide(std::vector<WORD>& data, const wchar_t* psz)
{
    // The do-while pushes the terminating zero before the test ends the loop, so an empty string
    // still yields one zero WORD.
    do
        data.push_back(static_cast<WORD>(*psz));
    while (*psz++);
}

} // namespace

INT_PTR CALLBACK CHostDialog::DialogProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg) {
    case WM_INITDIALOG:
        // lParam is the bAnswerColors flag given to CreateDialogIndirectParamA. While it is zero,
        // color requests return FALSE and get default handling.
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (GetWindowLongPtrA(hDlg, DWLP_USER)) {
            SetBkColor(reinterpret_cast<HDC>(wParam), HostColor(nMsg));
            return reinterpret_cast<INT_PTR>(HostBrush(nMsg));
        }
        return FALSE;
    case WM_DRAWITEM:
        // Counts every owner-draw request so tests can tell whether the control drew itself.
        ++s_nDrawItems;
        {
            // Owner-drawn buttons: a red box with a blue frame.
            auto pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            HBRUSH hRed = CreateSolidBrush(RGB(220, 30, 30)), hBlue = CreateSolidBrush(RGB(20, 40, 200));
            FillRect(pItem->hDC, &pItem->rcItem, hRed);
            FrameRect(pItem->hDC, &pItem->rcItem, hBlue);
            DeleteObject(hRed);
            DeleteObject(hBlue);
        }
        // Marks WM_DRAWITEM as handled in DWLP_MSGRESULT as well as in the return value.
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

CHostDialog::CHostDialog(bool bAnswerColors, int cx, int cy) : m_bAnswerColors(bAnswerColors)
{
    // Lays out a DLGTEMPLATE followed by WORD arrays: menu, class, title, and then, because
    // DS_SETFONT is set, a point size and face name. The 10 by 10 dialog-unit size is replaced by
    // SetWindowPos below.
    std::vector<WORD> data(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto pTemplate = reinterpret_cast<DLGTEMPLATE*>(data.data());
    pTemplate->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
    pTemplate->x = 0;
    pTemplate->y = 0;
    pTemplate->cx = 10;
    pTemplate->cy = 10;
    data.push_back(0); // no menu
    data.push_back(0); // the dialog class
    AppendWide(data, L"Control skins");
    // The 8-point size must precede the face name because DS_SETFONT is set.
    data.push_back(8);
    AppendWide(data, L"MS Shell Dlg");
    m_hDlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(data.data()),
                                        nullptr, &CHostDialog::DialogProc, bAnswerColors ? 1 : 0);
    if (!m_hDlg)
        return;
    RECT rc = {0, 0, cx, cy};
    // Turns the requested client size into a window size, so the client area is exactly cx by cy
    // pixels.
    AdjustWindowRectEx(&rc, GetWindowLongA(m_hDlg, GWL_STYLE), FALSE, GetWindowLongA(m_hDlg, GWL_EXSTYLE));
    SetWindowPos(m_hDlg, HWND_TOP, 120, 100, rc.right - rc.left, rc.bottom - rc.top, SWP_SHOWWINDOW);
    SetForegroundWindow(m_hDlg);
    Dialogs().push_back(m_hDlg);
    // The static initializer installs the hook only once per process, on the first dialog built.
    static HHOOK s_hHook = SetWindowsHookExA(WH_CALLWNDPROC, RecordCtlColor, nullptr, GetCurrentThreadId());
    (void)s_hHook;
    // Pumps messages so the new dialog paints before any control is added.
    Pump();
}

CHostDialog::~CHostDialog()
{
    if (!m_hDlg)
        return;
    // Removes the handle before destroying the dialog, so the hook and the pump never use a dead
    // handle.
    Dialogs().erase(std::remove(Dialogs().begin(), Dialogs().end(), m_hDlg), Dialogs().end());
    DestroyWindow(m_hDlg);
    Pump(20);
}

namespace {

LRESULT CALLBACK PanelProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Unlike the dialog, the panel answers color requests unconditionally.
    switch (nMsg) {
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        SetBkColor(reinterpret_cast<HDC>(wParam), CHostDialog::HostColor(nMsg));
        return reinterpret_cast<LRESULT>(HostBrush(nMsg));
    default:
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
}

} // namespace

HWND CHostDialog::Panel()
{
    // The panel is created once, lazily, and fills the dialog's whole client area. Registering the
    // class again fails, but the existing class stays in use.
    if (m_hPanel)
        return m_hPanel;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PanelProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "CtlTestPanel";
    RegisterClassA(&wc);
    RECT rc;
    GetClientRect(m_hDlg, &rc);
    m_hPanel = CreateWindowExA(0, "CtlTestPanel", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right, rc.bottom, m_hDlg,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    return m_hPanel;
}

HWND CHostDialog::Add(const char* pszClass, const char* pszText, DWORD dwStyle, int x, int y, int cx, int cy,
                      int nId, DWORD dwExStyle, HWND hParent)
{
    HWND hWnd = CreateWindowExA(dwExStyle, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, x, y, cx, cy,
                                hParent ? hParent : m_hDlg,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), GetModuleHandleA(nullptr),
                                nullptr);
    // Copies the dialog's font so the control's text metrics match the dialog's. UpdateWindow then
    // paints the control before the handle is returned.
    SendMessageA(hWnd, WM_SETFONT, SendMessageA(m_hDlg, WM_GETFONT, 0, 0), FALSE);
    UpdateWindow(hWnd);
    return hWnd;
}

bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    // Each round drains the queue, offering every message to the host dialogs first, and only then
    // tests done. A true result at the deadline therefore still counts. The unsigned tick
    // difference stays correct when GetTickCount wraps, and between rounds the loop waits at most
    // 10 ms for input.
    DWORD dwStart = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            bool bDialog = false;
            for (HWND hDlg : Dialogs())
                if (!bDialog && IsDialogMessageA(hDlg, &msg))
                    bDialog = true;
            if (!bDialog) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        if (done())
            return true;
        if (GetTickCount() - dwStart >= dwTimeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void Pump(DWORD dwMs)
{
    // Pumps for the full dwMs with no early exit.
    PumpUntil([] { return false; }, dwMs);
}

namespace {

void SendMouse(DWORD dwFlags, int x = 0, int y = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    if (dwFlags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute coordinates run from 0 to 65535 across the primary screen. On a screen 1920
        // pixels wide, x = 959 becomes MulDiv(959, 65535, 1919) = 32751.
        input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &input, sizeof(INPUT));
}

} // namespace

void MoveMouse(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ClientToScreen(hWnd, &pt);
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, pt.x, pt.y);
    // The 40 ms pump lets the control process WM_MOUSEMOVE and its hot tracking before the caller
    // checks anything.
    Pump(40);
}

void MoveMouseAway()
{
    // Parks the pointer two pixels in from the bottom-right corner of the screen.
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, GetSystemMetrics(SM_CXSCREEN) - 2,
              GetSystemMetrics(SM_CYSCREEN) - 2);
    Pump(40);
}

void MouseButton(bool bDown)
{
    // Presses or releases the button wherever the pointer currently is.
    SendMouse(bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    Pump(40);
}

void Key(WORD wVk, bool bDown)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wVk;
    // Supplies the scan code as well, for receivers that read it.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(wVk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(INPUT));
    Pump(40);
}

void PressKey(WORD wVk)
{
    Key(wVk, true);
    Key(wVk, false);
}

std::unique_ptr<tavtest::CDib32> Capture(HWND hWnd)
{
    return skintest::CaptureClient(hWnd);
}

std::unique_ptr<tavtest::CDib32> Canvas(HWND hWnd, COLORREF clrBack)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    auto pDib = std::make_unique<tavtest::CDib32>(rc.right, rc.bottom);
    HBRUSH hBrush = CreateSolidBrush(clrBack);
    // The picture is the size of the client area and is filled with clrBack.
    FillRect(pDib->GetDC(), &rc, hBrush);
    DeleteObject(hBrush);
    return pDib;
}

COLORREF Pixel(const tavtest::CDib32& dib, int x, int y)
{
    // Flushes pending GDI drawing into the DIB before its bits are read.
    GdiFlush();
    uint32_t n = dib.Bits()[static_cast<size_t>(y) * dib.Width() + x];
    // Row 0 is taken as the top row with no padding between rows. Pixels are stored as 0x00RRGGBB
    // and are reordered into a COLORREF, and x and y must lie inside the picture.
    return RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
}

double Likeness(const tavtest::CDib32& a, const tavtest::CDib32& b, const RECT* pRect, int nTolerance)
{
    // Compares only the common area, clipped to pRect when one is given.
    RECT rc = {0, 0, std::min(a.Width(), b.Width()), std::min(a.Height(), b.Height())};
    if (pRect)
        IntersectRect(&rc, &rc, pRect);
    GdiFlush();
    long nAlike = 0, nAll = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            COLORREF ca = Pixel(a, x, y), cb = Pixel(b, x, y);
            ++nAll;
            if (std::abs(GetRValue(ca) - GetRValue(cb)) <= nTolerance &&
                std::abs(GetGValue(ca) - GetGValue(cb)) <= nTolerance &&
                std::abs(GetBValue(ca) - GetBValue(cb)) <= nTolerance)
                ++nAlike;
        }
    }
    // Returns the fraction of pixels whose three channels each differ by at most nTolerance, so 97
    // close pixels out of 100 gives 0.97. An empty area gives 0.
    return nAll ? static_cast<double>(nAlike) / nAll : 0.0;
}

RECT InkBounds(const tavtest::CDib32& dib, COLORREF clr, const RECT& rc)
{
    // Finds the smallest rectangle around pixels inside rc, clipped to the picture, that differ
    // exactly from clr. When there are none it stays all zero, so its width is 0.
    RECT rcInk = {};
    bool bAny = false;
    for (int y = std::max<LONG>(0, rc.top); y < std::min<LONG>(dib.Height(), rc.bottom); ++y) {
        for (int x = std::max<LONG>(0, rc.left); x < std::min<LONG>(dib.Width(), rc.right); ++x) {
            if (Pixel(dib, x, y) == clr)
                continue;
            if (!bAny) {
                rcInk = {x, y, x + 1, y + 1};
                bAny = true;
            } else {
                rcInk.left = std::min<LONG>(rcInk.left, x);
                rcInk.top = std::min<LONG>(rcInk.top, y);
                rcInk.right = std::max<LONG>(rcInk.right, x + 1);
                rcInk.bottom = std::max<LONG>(rcInk.bottom, y + 1);
            }
        }
    }
    return rcInk;
}

void SaveDib(const tavtest::CDib32& dib, const std::string& strName)
{
    std::string strFolder = tavtest::GetEnv("TAVMIO_BUILD_DIR") + "\\screenshots";
    // If the folder already exists, CreateDirectoryA fails without harm.
    CreateDirectoryA(strFolder.c_str(), nullptr);
    GdiFlush();
    BITMAPFILEHEADER bfh = {};
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = dib.Width();
    // A negative height marks the rows as top-down, matching Pixel's indexing.
    bih.biHeight = -dib.Height();
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biCompression = BI_RGB;
    DWORD cbBits = static_cast<DWORD>(dib.Width()) * dib.Height() * 4;
    bfh.bfType = 0x4D42;
    // The file holds the two headers followed by the pixels, with no color table in between.
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    bfh.bfSize = bfh.bfOffBits + cbBits;
    std::string strData(reinterpret_cast<const char*>(&bfh), sizeof(bfh));
    strData.append(reinterpret_cast<const char*>(&bih), sizeof(bih));
    strData.append(reinterpret_cast<const char*>(dib.Bits()), cbBits);
    tavtest::WriteFileBytes(strFolder + "\\" + strName, strData);
}

void SaveWindow(HWND hWnd, const std::string& strName)
{
    tavtest::SaveScreenshot(hWnd, strName);
}

} // namespace ctltest
