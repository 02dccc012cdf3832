// The frame skin's cost against the system's own non-client drawing, in one
// run on the same display:
// - a full non-client repaint (RedrawWindow with RDW_FRAME | RDW_INVALIDATE |
//   RDW_UPDATENOW) of a 640 x 480 captioned window with both scroll bars,
//   skinned and unskinned taking turns in rounds; medians and the median
//   ratio of the rounds (goal: skinned at most 2 times the system's);
// - hover response: from a real mouse move (SendInput) onto the close
//   button or onto a scroll bar arrow to the moment the screen shows it
//   changed, median of 100 moves, for the same two windows. Where the
//   system shows no hover the unskinned column says so and the system's
//   repaint of the whole frame stands beside it instead.
//   skin_frame_bench.exe [rounds] [theme package]
#include "BenchSupport.h"
#include "Dib32.h"
#include "XTPSkinEngine.h"
#include "XTPSkinObjectFrame.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using tavbench::Median;
using tavbench::NowSeconds;

namespace {

std::string DefaultPackage()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strPath(szPath);
    strPath.resize(strPath.rfind('\\'));
    return strPath + "\\..\\..\\app\\vista.cjstyles";
}

LRESULT CALLBACK BenchWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

HWND CreateBenchWindow(BOOL bSkinned, int x)
{
    static ATOM s_atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = BenchWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "TavmioFrameBench";
        return RegisterClassA(&wc);
    }();
    (void)s_atom;
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    pEngine->SetAttachOnCreate(bSkinned);
    HWND hWnd = CreateWindowExA(0, "TavmioFrameBench", "Frame bench", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL,
                                x, 40, 640, 480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    pEngine->SetAttachOnCreate(TRUE);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 30;
    SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
    SetScrollInfo(hWnd, SB_HORZ, &si, TRUE);
    ShowWindow(hWnd, SW_SHOW);
    return hWnd;
}

// Dispatches what is queued; waiting lets Wine show what was drawn.
void Pump(DWORD dwWaitMs)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, dwWaitMs, QS_ALLINPUT);
}

double RepaintFrame(HWND hWnd, int nCount)
{
    double dStart = NowSeconds();
    for (int i = 0; i < nCount; ++i)
        RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    return NowSeconds() - dStart;
}

// The screen's pixels of a rectangle.
std::vector<uint32_t> Capture(const RECT& rc)
{
    tavtest::CDib32 dib(rc.right - rc.left, rc.bottom - rc.top);
    HDC hScreen = GetDC(nullptr);
    BitBlt(dib.GetDC(), 0, 0, dib.Width(), dib.Height(), hScreen, rc.left, rc.top, SRCCOPY);
    ReleaseDC(nullptr, hScreen);
    GdiFlush();
    return std::vector<uint32_t>(dib.Bits(), dib.Bits() + static_cast<size_t>(dib.Width()) * dib.Height());
}

void MoveMouse(POINT pt)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((static_cast<long long>(pt.x) * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) /
                                    GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = static_cast<LONG>((static_cast<long long>(pt.y) * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) /
                                    GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
}

// Seconds from moving the pointer from ptAway onto ptOn to the screen
// showing rcWatch changed; negative when it never changes (within 0.5 s).
// Before each move the picture is back to what it shows with the pointer
// away.
std::vector<double> HoverTimes(POINT ptAway, POINT ptOn, const RECT& rcWatch, int nMoves)
{
    std::vector<double> times;
    MoveMouse(ptAway);
    for (double d = NowSeconds(); NowSeconds() - d < 0.3;)
        Pump(5);
    std::vector<uint32_t> away = Capture(rcWatch);
    for (int i = 0; i < nMoves; ++i) {
        MoveMouse(ptAway);
        for (double d = NowSeconds(); Capture(rcWatch) != away && NowSeconds() - d < 1.0;)
            Pump(2);
        for (double d = NowSeconds(); NowSeconds() - d < 0.02;)
            Pump(2);
        double dStart = NowSeconds();
        MoveMouse(ptOn);
        double dChanged = -1;
        while (NowSeconds() - dStart < 0.5) {
            Pump(1);
            if (Capture(rcWatch) != away) {
                dChanged = NowSeconds() - dStart;
                break;
            }
        }
        if (dChanged < 0)
            return {};
        times.push_back(dChanged);
    }
    return times;
}

// The close button and the vertical bar's first arrow of a window, on the
// screen: the skin's rectangles, or the system's (hit testing and the
// scroll bar information).
struct CTargets {
    RECT rcClose;
    RECT rcArrow;
};

CTargets FindTargets(HWND hWnd)
{
    CTargets targets = {};
    RECT rcWindow;
    GetWindowRect(hWnd, &rcWindow);
    auto* pFrame = static_cast<CXTPSkinObjectFrame*>(CXTPSkinEngine::GetInstance()->FindSkinObject(hWnd));
    if (pFrame) {
        for (auto& pButton : pFrame->GetCaptionButtons()) {
            if (pButton->m_nHitCode == HTCLOSE)
                targets.rcClose = pButton->m_rcButton;
        }
        const CXTPSkinScrollBarInfo& sbi = *pFrame->GetScrollBarInfo(SB_VERT);
        targets.rcArrow = RECT{sbi.crossStart, sbi.start, sbi.crossEnd, sbi.upArrowEnd};
        OffsetRect(&targets.rcClose, rcWindow.left, rcWindow.top);
        OffsetRect(&targets.rcArrow, rcWindow.left, rcWindow.top);
        return targets;
    }
    // The system's close button: where hit testing answers HTCLOSE.
    int y = rcWindow.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    RECT& rc = targets.rcClose;
    for (int x = rcWindow.right - 1; x > rcWindow.left; --x) {
        if (SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
            if (!rc.right)
                rc = RECT{x, y - 4, x + 1, y + 4};
            rc.left = x;
        } else if (rc.right) {
            break;
        }
    }
    SCROLLBARINFO sbi = {};
    sbi.cbSize = sizeof(sbi);
    GetScrollBarInfo(hWnd, OBJID_VSCROLL, &sbi);
    targets.rcArrow = RECT{sbi.rcScrollBar.left, sbi.rcScrollBar.top, sbi.rcScrollBar.right,
                           sbi.rcScrollBar.top + sbi.dxyLineButton};
    return targets;
}

POINT Centre(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

} // namespace

int main(int argc, char** argv)
{
    int nRounds = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 21;
    std::string strPackage = argc > 2 ? argv[2] : DefaultPackage();
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    if (!pEngine->LoadTheme(strPackage.c_str(), nullptr)) {
        fprintf(stderr, "cannot load %s\n", strPackage.c_str());
        return 1;
    }
    HWND hSkinned = CreateBenchWindow(TRUE, 20);
    HWND hPlain = CreateBenchWindow(FALSE, 680);
    if (!pEngine->FindSkinObject(hSkinned) || pEngine->FindSkinObject(hPlain)) {
        fprintf(stderr, "the windows are not skinned and unskinned as they should be\n");
        return 1;
    }
    for (double d = NowSeconds(); NowSeconds() - d < 0.5;)
        Pump(10);

    // Full non-client repaints, taking turns.
    const int nRepaints = 50;
    std::vector<double> skinned, plain, ratios;
    RepaintFrame(hSkinned, 5);
    RepaintFrame(hPlain, 5);
    for (int i = 0; i < nRounds; ++i) {
        double dSkinned = RepaintFrame(hSkinned, nRepaints) / nRepaints;
        double dPlain = RepaintFrame(hPlain, nRepaints) / nRepaints;
        skinned.push_back(dSkinned);
        plain.push_back(dPlain);
        ratios.push_back(dSkinned / dPlain);
        Pump(1);
    }
    printf("%-44s skinned %7.3f ms  unskinned %7.3f ms  ratio %.2f (goal <= 2.00)\n",
           "full non-client repaint, 640x480, both bars", Median(skinned) * 1000, Median(plain) * 1000,
           Median(ratios));

    // Hover: onto the close button and onto the first arrow, from the
    // window's client area.
    const int nMoves = 100;
    CTargets skinnedTargets = FindTargets(hSkinned), plainTargets = FindTargets(hPlain);
    struct CHover {
        const char* pszWhat;
        RECT CTargets::*pRect;
    };
    for (const CHover& hover : {CHover{"hover response, close button", &CTargets::rcClose},
                                CHover{"hover response, scroll bar arrow", &CTargets::rcArrow}}) {
        RECT rcSkinned = skinnedTargets.*hover.pRect, rcPlain = plainTargets.*hover.pRect;
        RECT rcSkinnedWindow, rcPlainWindow;
        GetWindowRect(hSkinned, &rcSkinnedWindow);
        GetWindowRect(hPlain, &rcPlainWindow);
        std::vector<double> skinnedTimes =
            HoverTimes(Centre(rcSkinnedWindow), Centre(rcSkinned), rcSkinned, nMoves);
        std::vector<double> plainTimes = HoverTimes(Centre(rcPlainWindow), Centre(rcPlain), rcPlain, nMoves);
        if (skinnedTimes.empty()) {
            printf("%-44s skinned: no change seen\n", hover.pszWhat);
            continue;
        }
        if (plainTimes.empty())
            printf("%-44s skinned %7.2f ms  unskinned: no hover (its frame repaint %.3f ms)\n", hover.pszWhat,
                   Median(skinnedTimes) * 1000, Median(plain) * 1000);
        else
            printf("%-44s skinned %7.2f ms  unskinned %7.2f ms  ratio %.2f\n", hover.pszWhat,
                   Median(skinnedTimes) * 1000, Median(plainTimes) * 1000, Median(skinnedTimes) / Median(plainTimes));
    }
    DestroyWindow(hSkinned);
    DestroyWindow(hPlain);
    return 0;
}
