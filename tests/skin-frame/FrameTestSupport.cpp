/*
 * Provides the frame skin tests' helpers: theme choice, window geometry and activation, a
 * recording window class, expected pictures drawn over two backgrounds and their comparison with
 * screenshots, a process-wide event log, an input runner and dialogs built from templates in
 * memory. CFrameWindow binds its object to the window at WM_NCCREATE, and its WndProc fills the
 * per-window m_log and the shared event list. The event list is static and guarded by a critical
 * section, because the window thread adds to it while the script thread of RunInput polls Count
 * and Events. SetTimer events ('S') are recorded only while a CEventLog object is alive;
 * notifications ('N') are always added.
 */
#include "FrameTestSupport.h"

#include "ProgramDriver.h"
#include "TestSupport.h"
#include "XTPSkinApiHooks.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"

#include <cstdlib>
#include <map>

namespace frametest {

std::string ThemeName(Theme theme)
{
    return theme == Theme::Own ? "vista.cjstyles" : "light.msstyles";
}

bool LoadTheme(Theme theme)
{
    return theme == Theme::Own ? skintest::LoadOwnTheme() : skintest::LoadLightTheme();
}

std::string ThemeParamName(const ::testing::TestParamInfo<Theme>& info)
{
    return info.param == Theme::Own ? "Own" : "Light";
}

CXTPSkinObjectFrame* FrameOf(HWND hWnd)
{
    // The skin object found for hWnd is assumed to be a frame; a null result stays null through
    // the static_cast.
    return static_cast<CXTPSkinObjectFrame*>(Engine()->FindSkinObject(hWnd));
}

RECT WindowRect(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

RECT ToScreen(HWND hWnd, const RECT& rcWindow)
{
    RECT rc = WindowRect(hWnd);
    RECT rcScreen = rcWindow;
    // Window coordinates count from the window's top-left corner; for a window at (200,150),
    // {5,5,20,20} becomes {205,155,220,170}.
    OffsetRect(&rcScreen, rc.left, rc.top);
    return rcScreen;
}

POINT CentreOf(const RECT& rc)
{
    // Integer division rounds down for non-negative sums: {0,0,5,5} gives (2,2).
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void ParkMouse()
{
    // Two pixels in from the primary screen's bottom-right corner, then a short pump so the
    // resulting mouse messages are handled.
    tavtest::MoveMouseTo(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    PumpFor(20);
}

bool Activate(HWND hWnd)
{
    SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(hWnd);
    SetActiveWindow(hWnd);
    CXTPSkinObjectFrame* pFrame = FrameOf(hWnd);
    // Waits up to 3000 ms for both the system's active window and the frame's own active state;
    // false at once if hWnd has no frame.
    return PumpUntil([&] { return GetActiveWindow() == hWnd && pFrame && pFrame->IsFrameActive(); }, 3000);
}

void Repaint(HWND hWnd)
{
    // RDW_FRAME includes the non-client area and RDW_UPDATENOW paints before returning; the pump
    // then handles anything posted, and GdiFlush sends batched drawing on.
    RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(30);
    GdiFlush();
}

void ShowDrawing()
{
    GdiFlush();
    // With no handles and a wake mask of 0, no message can end the 30 ms wait, and nothing is
    // dispatched.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, 0);
}

const char* CFrameWindow::ClassName()
{
    return skintest::RegisterTestClass("TavmioFrameTestWindow", &CFrameWindow::WndProc);
}

CFrameWindow::CFrameWindow(DWORD dwStyle, DWORD dwExStyle, const RECT& rc, const char* pszText, HWND hParent)
{
    // this travels as lpCreateParams so that WndProc can bind it at WM_NCCREATE; m_hWnd stays null
    // if creation fails.
    m_hWnd = CreateWindowExA(dwExStyle, ClassName(), pszText, dwStyle, rc.left, rc.top, rc.right - rc.left,
                             rc.bottom - rc.top, hParent, nullptr, GetModuleHandleA(nullptr), this);
}

CFrameWindow::~CFrameWindow()
{
    if (m_hWnd && IsWindow(m_hWnd)) {
        // Clearing the slot first means messages sent during destruction find no object and go
        // straight to DefWindowProcA.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

std::vector<CRecorded> CFrameWindow::Messages(UINT nMsg) const
{
    std::vector<CRecorded> found;
    for (const CRecorded& rec : m_log) {
        if (rec.nMsg == nMsg)
            found.push_back(rec);
    }
    return found;
}

LRESULT CALLBACK CFrameWindow::WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Messages sent before WM_NCCREATE find a zero slot and pass to DefWindowProcA unrecorded.
    if (nMsg == WM_NCCREATE)
        SetWindowLongPtrA(hWnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* pThis = reinterpret_cast<CFrameWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!pThis)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    switch (nMsg) {
    case WM_SYSCOMMAND:
        pThis->m_log.push_back({nMsg, wParam, lParam, 0});
        // The system uses the low four bits of a command's wParam, hence the 0xFFF0 mask. Move,
        // size and menu commands still run, while others such as close or minimize are recorded
        // and swallowed.
        if (!pThis->m_bRunSysCommands && (wParam & 0xFFF0) != SC_MOVE && (wParam & 0xFFF0) != SC_SIZE &&
            (wParam & 0xFFF0) != SC_MOUSEMENU && (wParam & 0xFFF0) != SC_KEYMENU)
            return 0;
        break;
    case WM_CONTEXTMENU:
        pThis->m_log.push_back({nMsg, wParam, lParam, 0});
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        // A scroll bar control's notification names the control.
        HWND hTarget = lParam ? reinterpret_cast<HWND>(lParam) : hWnd;
        // A notification from a control (lParam set) refers to its SB_CTL bar; otherwise the
        // window's own bar, chosen by the message.
        int nBar = lParam ? SB_CTL : nMsg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        GetScrollInfo(hTarget, nBar, &si);
        pThis->m_log.push_back({nMsg, wParam, lParam, si.nTrackPos});
        // nPos is HIWORD(wParam) as a signed short, meaningful for the thumb codes; nTrackPos is
        // read at the moment the notification arrives.
        CEventLog::Add({'N', LOWORD(wParam), static_cast<short>(HIWORD(wParam)), si.nTrackPos});
        if (!pThis->m_bScrollOnNotify)
            return 0;
        int nPos = si.nPos;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            nPos -= 1;
            break;
        case SB_LINEDOWN:
            nPos += 1;
            break;
        case SB_PAGEUP:
            nPos -= static_cast<int>(si.nPage);
            break;
        case SB_PAGEDOWN:
            nPos += static_cast<int>(si.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            nPos = si.nTrackPos;
            break;
        // SB_ENDSCROLL, SB_TOP, SB_BOTTOM and other codes leave the position as it is.
        default:
            return 0;
        }
        // The highest reachable position with a page is nMax - (nPage - 1): range 0..99 with page
        // 10 gives 90; a page of 0 gives nMax.
        int nMax = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
        // Clamps into [nMin, nMax']; for example a page down from 85 gives 95, which becomes 90.
        nPos = std::max(si.nMin, std::min(nPos, nMax));
        SetScrollPos(hTarget, nBar, nPos, TRUE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

void SetScroll(HWND hWnd, int nBar, int nMin, int nMax, int nPage, int nPos)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    // Range, page and position are set together; SIF_DISABLENOSCROLL is not used.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = nMin;
    si.nMax = nMax;
    si.nPage = static_cast<UINT>(nPage);
    si.nPos = nPos;
    SetScrollInfo(hWnd, nBar, &si, TRUE);
}

CExpected::CExpected(int cx, int cy) : m_black(cx, cy), m_white(cx, cy)
{
    RECT rc = {0, 0, cx, cy};
    // Fill paints both pictures black, then the white picture is painted over, so each layer
    // starts on its own background.
    Fill(rc, RGB(0, 0, 0));
    FillRect(m_white.GetDC(), &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void CExpected::Part(const char* pszClass, int nPart, int nState, const RECT& rc)
{
    CXTPSkinThemeClass* pClass = Engine()->GetThemeClass(pszClass);
    // The same part over both backgrounds: pixels that come out identical are fully covered,
    // pixels still black and white are untouched, and any others are partly transparent.
    pClass->DrawThemeBackground(m_black.GetDC(), nPart, nState, &rc);
    pClass->DrawThemeBackground(m_white.GetDC(), nPart, nState, &rc);
    GdiFlush();
}

void CExpected::Fill(const RECT& rc, COLORREF clr)
{
    for (tavtest::CDib32* pDib : {&m_black, &m_white}) {
        HBRUSH hBrush = CreateSolidBrush(clr);
        FillRect(pDib->GetDC(), &rc, hBrush);
        DeleteObject(hBrush);
    }
    GdiFlush();
}

bool CExpected::IsTransparent(int x, int y) const
{
    // Row-major with Width() pixels per row; x and y must lie inside the picture.
    size_t i = static_cast<size_t>(y) * m_black.Width() + x;
    // The top byte is masked off; transparent means each background shows through unchanged.
    return (m_black.Bits()[i] & 0xFFFFFF) == 0 && (m_white.Bits()[i] & 0xFFFFFF) == 0xFFFFFF;
}

bool CExpected::IsOpaque(int x, int y) const
{
    size_t i = static_cast<size_t>(y) * m_black.Width() + x;
    // Partly transparent pixels differ between the layers and count as neither opaque nor
    // transparent.
    return (m_black.Bits()[i] & 0xFFFFFF) == (m_white.Bits()[i] & 0xFFFFFF);
}

uint32_t CExpected::At(int x, int y) const
{
    // The colour over black, which for an opaque pixel equals the colour over white.
    return m_black.Bits()[static_cast<size_t>(y) * m_black.Width() + x] & 0xFFFFFF;
}

int CountDifferent(const tavtest::CScreenShot& shot, const CExpected& expected, const RECT& rc,
                   const std::vector<RECT>& skip, int nTolerance)
{
    int nDifferent = 0;
    // rc is clipped to the screenshot on all sides; the shot and the expected picture share
    // coordinates, so the shot must cover the window rectangle.
    for (int y = std::max(0L, rc.top); y < std::min<long>(rc.bottom, shot.Height()); y++) {
        for (int x = std::max(0L, rc.left); x < std::min<long>(rc.right, shot.Width()); x++) {
            POINT pt = {x, y};
            bool bSkipped = false;
            for (const RECT& rcSkip : skip)
                bSkipped = bSkipped || PtInRect(&rcSkip, pt);
            if (bSkipped || !expected.IsOpaque(x, y))
                continue;
            uint32_t a = shot.At(x, y), b = expected.At(x, y);
            // A pixel counts once however many channels differ; with tolerance 2, 0x808080 against
            // 0x808083 differs by 3 in one channel and counts.
            for (int nShift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) >
                    nTolerance) {
                    nDifferent++;
                    break;
                }
            }
        }
    }
    return nDifferent;
}

int CountOpaque(const CExpected& expected, const RECT& rc)
{
    int nOpaque = 0;
    // No clipping here: rc must lie inside the picture.
    for (int y = rc.top; y < rc.bottom; y++) {
        for (int x = rc.left; x < rc.right; x++)
            nOpaque += expected.IsOpaque(x, y) ? 1 : 0;
    }
    return nOpaque;
}

CWindowRegion::CWindowRegion(HWND hWnd)
{
    // GetWindowRgn copies into an existing region, so an empty one is made first.
    hRgn = CreateRectRgn(0, 0, 0, 0);
    // ERROR means the window has no region; the handle is then freed, Box returns an empty
    // rectangle and Contains returns false.
    bHasRegion = GetWindowRgn(hWnd, hRgn) != ERROR;
    if (!bHasRegion) {
        DeleteObject(hRgn);
        hRgn = nullptr;
    }
}

CWindowRegion::~CWindowRegion()
{
    if (hRgn)
        DeleteObject(hRgn);
}

RECT CWindowRegion::Box() const
{
    RECT rc = {};
    if (hRgn)
        GetRgnBox(hRgn, &rc);
    return rc;
}

namespace {

CRITICAL_SECTION& EventLock()
{
    // Created once, thread-safely as a function-local static, and never deleted, so the lock
    // remains usable for the rest of the process.
    static CRITICAL_SECTION* s_pLock = [] {
        auto* pLock = new CRITICAL_SECTION;
        InitializeCriticalSection(pLock);
        return pLock;
    }();
    return *s_pLock;
}

std::vector<CEvent>& EventList()
{
    static std::vector<CEvent> s_events;
    return s_events;
}

HHOOK s_hMessageHook = nullptr;

LRESULT CALLBACK RecordRetrieved(int nCode, WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    // Only messages actually removed from the queue count, so a peek that leaves a message does
    // not record it twice.
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg) {
        if (pMsg->message == WM_TIMER && pMsg->wParam == XTP_SKIN_SCROLL_TIMER)
            CEventLog::Add({'T', 0, 0, 0});
        else if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
            CEventLog::Add({'M', pMsg->message, 0, 0});
        else if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)
            CEventLog::Add({'K', static_cast<UINT>(pMsg->wParam), pMsg->message == WM_KEYDOWN, 0});
    }
    // Every message goes on to the next hook whatever was recorded.
    return CallNextHookEx(s_hMessageHook, nCode, wParam, lParam);
}

// The system's SetTimer (this program's import of it goes to the recorder
// while a log records).
decltype(&::SetTimer) s_pfnRealSetTimer = nullptr;

UINT_PTR WINAPI RecordSetTimer(HWND hWnd, UINT_PTR nId, UINT nElapse, TIMERPROC pfnProc)
{
    // Only the skin's scroll timer is recorded; every call is forwarded to the system function.
    if (nId == XTP_SKIN_SCROLL_TIMER)
        CEventLog::Add({'S', nElapse, 0, 0});
    return s_pfnRealSetTimer(hWnd, nId, nElapse, pfnProc);
}

FARPROC AsFarProc(UINT_PTR(WINAPI* pfn)(HWND, UINT_PTR, UINT, TIMERPROC))
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(pfn));
}

} // namespace

CEventLog::CEventLog()
{
    // Each log starts empty, whatever earlier tests left behind.
    Clear();
    // A WH_GETMESSAGE hook on this thread only, so retrievals on the script thread are not seen.
    s_hMessageHook = SetWindowsHookExA(WH_GETMESSAGE, &RecordRetrieved, nullptr, GetCurrentThreadId());
    // This program's calls of SetTimer (the skin library is part of it) go
    // to the recorder.
    FARPROC pfnReal = GetProcAddress(GetModuleHandleA("user32.dll"), "SetTimer");
    // Taken from user32 itself, so the address still reaches the system's SetTimer after this
    // module's import points to the recorder.
    s_pfnRealSetTimer = reinterpret_cast<decltype(&::SetTimer)>(reinterpret_cast<void*>(pfnReal));
    CXTPSkinApiHooks::PatchImport(GetModuleHandleA(nullptr), "user32.dll", pfnReal, AsFarProc(&RecordSetTimer));
}

CEventLog::~CEventLog()
{
    FARPROC pfnReal = GetProcAddress(GetModuleHandleA("user32.dll"), "SetTimer");
    // Undoes the patch in reverse, pointing the import back at the system function, before the
    // hook is removed.
    CXTPSkinApiHooks::PatchImport(GetModuleHandleA(nullptr), "user32.dll", AsFarProc(&RecordSetTimer), pfnReal);
    UnhookWindowsHookEx(s_hMessageHook);
    s_hMessageHook = nullptr;
}

void CEventLog::Add(const CEvent& event)
{
    EnterCriticalSection(&EventLock());
    EventList().push_back(event);
    LeaveCriticalSection(&EventLock());
}

std::vector<CEvent> CEventLog::Events()
{
    EnterCriticalSection(&EventLock());
    // A copy is taken under the lock, so callers iterate without holding it.
    std::vector<CEvent> events = EventList();
    LeaveCriticalSection(&EventLock());
    return events;
}

void CEventLog::Clear()
{
    EnterCriticalSection(&EventLock());
    EventList().clear();
    LeaveCriticalSection(&EventLock());
}

int CEventLog::Count(char cKind, UINT nValue)
{
    int nCount = 0;
    for (const CEvent& event : Events())
        nCount += event.cKind == cKind && event.nValue == nValue ? 1 : 0;
    return nCount;
}

std::string CEventLog::Describe(const std::vector<CEvent>& events)
{
    std::string strText;
    for (const CEvent& event : events) {
        if (!strText.empty())
            strText += ' ';
        strText += event.cKind;
        // Only 'S' and 'N' carry numbers, and 'M' spells out mouse moves; for example
        // {S,400},{N,1},{T} gives "S400 N1 T".
        if (event.cKind == 'S' || event.cKind == 'N')
            strText += std::to_string(event.nValue);
        if (event.cKind == 'M')
            strText += event.nValue == WM_MOUSEMOVE ? "move" : std::to_string(event.nValue);
    }
    return strText;
}

bool RunInput(const std::function<void()>& script, DWORD dwTimeoutMs)
{
    tavtest::CTestThread thread(script);
    DWORD dwStart = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is recorded and dropped, so this loop keeps dispatching until the script
            // ends.
            if (msg.message == WM_QUIT) {
                CEventLog::Add({'Q', static_cast<UINT>(msg.wParam), 0, 0});
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (thread.WaitForEnd(0))
            return true;
        // Unsigned subtraction keeps the elapsed time right across a tick-count wraparound.
        if (GetTickCount() - dwStart >= dwTimeoutMs)
            return false;
        // Wakes on any input or after 10 ms to check the thread and the timeout again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool WaitForPicture(HWND hWnd, const CExpected& expected, const RECT& rc, DWORD dwTimeoutMs)
{
    // Each poll takes a fresh screenshot of the whole window, with no skipped rectangles and the
    // default tolerance.
    return tavtest::WaitUntil(
        [&] { return CountDifferent(tavtest::CScreenShot(WindowRect(hWnd)), expected, rc) == 0; }, dwTimeoutMs, 10);
}

namespace {

std::map<HWND, int>& NcActivateCounts()
{
    static std::map<HWND, int> s_counts;
    return s_counts;
}

INT_PTR CALLBACK TestDialogProc(HWND hDlg, UINT nMsg, WPARAM, LPARAM)
{
    // Counts per dialog handle; returning FALSE leaves every message to the default dialog
    // handling.
    if (nMsg == WM_NCACTIVATE)
        NcActivateCounts()[hDlg]++;
    return FALSE;
}

} // namespace

HWND CreateTestDialog(const RECT& rc, const char* pszCaption, DWORD dwExtraStyle, DWORD dwExStyle, bool bUnicode,
                      HWND hParent)
{
    // DLGTEMPLATE, no menu, the default class, the caption in UTF-16.
    std::vector<WORD> data(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3 + 64, 0);
    auto* pTemplate = reinterpret_cast<DLGTEMPLATE*>(data.data());
    // With WS_CHILD only the given styles apply; otherwise the modal-frame popup styles are added.
    pTemplate->style = (dwExtraStyle & WS_CHILD) ? dwExtraStyle
                                                  : DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | dwExtraStyle;
    pTemplate->dwExtendedStyle = dwExStyle;
    pTemplate->cdit = 0;
    WORD* p = data.data() + sizeof(DLGTEMPLATE) / sizeof(WORD);
    *p++ = 0; // menu
    *p++ = 0; // class
    // Each char is widened to one UTF-16 unit, so only ASCII captions come out as written.
    for (const char* pch = pszCaption; *pch; ++pch)
        *p++ = static_cast<WORD>(*pch);
    *p++ = 0;
    // The same template either way; the A or W call decides whether the dialog window is Unicode.
    HWND hDlg = bUnicode ? CreateDialogIndirectParamW(GetModuleHandleA(nullptr), pTemplate, hParent, &TestDialogProc, 0)
                         : CreateDialogIndirectParamA(GetModuleHandleA(nullptr), pTemplate, hParent, &TestDialogProc, 0);
    // The size and place from rc are applied after creation, without changing the z-order or
    // activation.
    if (hDlg)
        SetWindowPos(hDlg, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return hDlg;
}

int DialogNcActivateCount(HWND hDlg)
{
    // operator[] inserts a zero count for a handle never seen, so such dialogs report 0.
    return NcActivateCounts()[hDlg];
}

} // namespace frametest
