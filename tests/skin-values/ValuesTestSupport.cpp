#include "ValuesTestSupport.h"

#include "ProgramDriver.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeMetrics.h"

#include <gtest/gtest.h>

namespace valuestest {

bool LoadPackage(EPackage ePackage)
{
    return ePackage == EPackage::Own ? skintest::LoadOwnTheme() : skintest::LoadLightTheme();
}

std::string PackageName(EPackage ePackage)
{
    return ePackage == EPackage::Own ? "vista" : "light";
}

std::string PackageParamName(EPackage ePackage)
{
    return ePackage == EPackage::Own ? "Vista" : "LightBlue";
}

CXTPSkinThemeClass* ThemeClass(const char* pszClassName)
{
    return skintest::Engine()->GetThemeClass(pszClassName);
}

COLORREF ThemeColor(int nIndex)
{
    return skintest::Engine()->GetMetrics()->m_clrTheme[nIndex];
}

namespace {

const char* HostClass()
{
    static const char* s_pszName = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "TavmioValuesHost";
        RegisterClassA(&wc);
        return "TavmioValuesHost";
    }();
    return s_pszName;
}

} // namespace

CHost::CHost(int nWidth, int nHeight)
{
    m_hWnd = CreateWindowExA(WS_EX_TOPMOST, HostClass(), "Tavmio values", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                             20, 20, nWidth, nHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(m_hWnd);
    skintest::PumpFor(50);
}

CHost::~CHost()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

HWND CHost::Add(const char* pszClass, DWORD dwStyle, int x, int y, int cx, int cy, int nId, DWORD dwExStyle,
                const char* pszText)
{
    HWND hWnd = CreateWindowExA(dwExStyle, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, x, y, cx, cy, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), GetModuleHandleA(nullptr),
                                nullptr);
    return hWnd;
}

std::unique_ptr<tavtest::CDib32> Capture(HWND hWnd)
{
    RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    skintest::PumpFor(20);
    return skintest::CaptureClient(hWnd);
}

uint32_t PixelOf(const tavtest::CDib32& picture, int x, int y)
{
    return picture.Bits()[static_cast<size_t>(y) * picture.Width() + x] & 0xFFFFFF;
}

uint32_t Rgb(COLORREF clr)
{
    return (GetRValue(clr) << 16) | (GetGValue(clr) << 8) | GetBValue(clr);
}

namespace {

// The part drawn into a bitmap of rc's size over black and over white.
struct CPartPictures {
    tavtest::CDib32 black, white;
    CPartPictures(CXTPSkinThemeClass* pClass, int nPart, int nState, const RECT& rc)
        : black(rc.right - rc.left, rc.bottom - rc.top), white(rc.right - rc.left, rc.bottom - rc.top)
    {
        RECT rcPart = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
        for (tavtest::CDib32* pDib : {&black, &white}) {
            FillRect(pDib->GetDC(), &rcPart,
                     static_cast<HBRUSH>(GetStockObject(pDib == &black ? BLACK_BRUSH : WHITE_BRUSH)));
            pClass->DrawThemeBackground(pDib->GetDC(), nPart, nState, &rcPart);
        }
        GdiFlush();
    }
    // The opaque colour at (x, y) of the part, or -1 where it lets the
    // background through.
    long long Opaque(int x, int y) const
    {
        uint32_t a = PixelOf(black, x, y), b = PixelOf(white, x, y);
        return a == b ? static_cast<long long>(a) : -1;
    }
};

} // namespace

CPartMatch MatchPart(const tavtest::CDib32& picture, const RECT& rc, CXTPSkinThemeClass* pClass, int nPart,
                     int nState, const std::function<bool(int, int)>& skip, bool bReport)
{
    CPartMatch match;
    if (!pClass || rc.right <= rc.left || rc.bottom <= rc.top)
        return match;
    CPartPictures part(pClass, nPart, nState, rc);
    int nReported = 0;
    for (int y = rc.top; y < rc.bottom; y++) {
        for (int x = rc.left; x < rc.right; x++) {
            if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height() || (skip && skip(x, y)))
                continue;
            long long clr = part.Opaque(x - rc.left, y - rc.top);
            if (clr < 0)
                continue;
            match.nOpaque++;
            if (static_cast<uint32_t>(clr) != PixelOf(picture, x, y)) {
                if (match.nDiffer++ < 3 && bReport && nReported++ < 3)
                    ADD_FAILURE() << "part " << nPart << " state " << nState << " at (" << x << ", " << y
                                  << "): expected " << std::hex << clr << ", shown " << PixelOf(picture, x, y);
            }
        }
    }
    return match;
}

bool StatesDiffer(CXTPSkinThemeClass* pClass, int nPart, int nStateA, int nStateB, const RECT& rc)
{
    CPartPictures a(pClass, nPart, nStateA, rc), b(pClass, nPart, nStateB, rc);
    for (int y = 0; y < rc.bottom - rc.top; y++) {
        for (int x = 0; x < rc.right - rc.left; x++) {
            long long clrA = a.Opaque(x, y), clrB = b.Opaque(x, y);
            if (clrA >= 0 && clrB >= 0 && clrA != clrB)
                return true;
        }
    }
    return false;
}

namespace {

void SendMouse(DWORD dwFlags, LONG dx = 0, LONG dy = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = dwFlags;
    SendInput(1, &input, sizeof(INPUT));
}

} // namespace

void MouseMove(HWND hWnd, POINT pt)
{
    ClientToScreen(hWnd, &pt);
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // The smallest normalised value that lands on the pixel.
    LONG dx = static_cast<LONG>((static_cast<long long>(pt.x) * 65536 + cx - 1) / cx);
    LONG dy = static_cast<LONG>((static_cast<long long>(pt.y) * 65536 + cy - 1) / cy);
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy);
    WaitFor([&] {
        POINT ptNow;
        GetCursorPos(&ptNow);
        return ptNow.x == pt.x && ptNow.y == pt.y;
    });
    skintest::PumpFor(30);
}

void MouseDown()
{
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    skintest::PumpFor(30);
}

void MouseUp()
{
    SendMouse(MOUSEEVENTF_LEFTUP);
    skintest::PumpFor(30);
}

bool WaitFor(const std::function<bool()>& done)
{
    return skintest::PumpUntil(done, 3000);
}

void Screenshot(HWND hWnd, const std::string& strName)
{
    RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    skintest::PumpFor(20);
    tavtest::SaveScreenshot(hWnd, strName + ".bmp");
}

} // namespace valuestest
