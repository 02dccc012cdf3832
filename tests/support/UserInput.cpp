/*
 * Turns test requests into real input and screen reads. MoveMouseTo converts pixels to SendInput's
 * absolute scale, polls the cursor until the move has landed, and falls back to SetCursorPos.
 * ClickAt and MouseButton build on it and act wherever the pointer is. CScreenShot copies a screen
 * rectangle into its 32-bit surface, and SaveDib writes any such surface as a bottom-up 24-bit
 * bitmap file.
 */
#include "UserInput.h"

#include "ProgramDriver.h"
#include "TestSupport.h"

namespace tavtest {

namespace {

bool CursorIsAt(int x, int y)
{
    POINT pt;
    return GetCursorPos(&pt) && pt.x == x && pt.y == y;
}

// SendInput's absolute coordinates run from 0 to 65535 across the primary
// screen; the system maps them back with a truncating division, so the
// value is rounded up to land on the pixel itself.
LONG Normalised(int nPixel, int nScreen)
{
    // On a 1920-pixel screen, pixel 100 gives (6553600 + 1919) / 1920 = 3414, which maps back to
    // 3414 * 1920 / 65536 = 100; without rounding up it would be 3413, which maps back to 99.
    return static_cast<LONG>((static_cast<long long>(nPixel) * 65536 + nScreen - 1) / nScreen);
}

} // namespace

bool MoveMouseTo(int x, int y)
{
    // No input is sent when the pointer is already there.
    if (CursorIsAt(x, y))
        return true;
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = Normalised(x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalised(y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
    // SendInput only queues the move, so the position is polled every 5 ms for up to 2 seconds.
    if (WaitUntil([&] { return CursorIsAt(x, y); }, 2000, 5))
        return true;
    // Where the mapping rounds otherwise: the position itself.
    SetCursorPos(x, y);
    return WaitUntil([&] { return CursorIsAt(x, y); }, 2000, 5);
}

void MouseButton(bool bDown, bool bRight)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = bRight ? (bDown ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                              : (bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    // No position is given: the button acts wherever the pointer is at that moment, which is why
    // ClickAt moves first.
    SendInput(1, &input, sizeof(INPUT));
}

bool ClickAt(int x, int y)
{
    // When the pointer could not be placed, no button is pressed.
    if (!MoveMouseTo(x, y))
        return false;
    MouseButton(true);
    MouseButton(false);
    return true;
}

void KeyInput(WORD nVirtualKey, bool bDown)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = nVirtualKey;
    input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(INPUT));
}

CScreenShot::CScreenShot(const RECT& rcScreen) : CDib32(rcScreen.right - rcScreen.left, rcScreen.bottom - rcScreen.top)
{
    if (!IsValid())
        return;
    // Only what lies on the screen can be read (a blit reaching beyond it
    // reads nothing at all); the rest stays black.
    RECT rcDesktop = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT rc;
    if (IntersectRect(&rc, &rcScreen, &rcDesktop)) {
        HDC hScreen = ::GetDC(nullptr);
        // A window at (-10,5)-(90,55) gives a 100x50 surface; its visible part (0,5)-(90,55) is
        // copied to (10,0), so the first 10 columns get nothing.
        BitBlt(GetDC(), rc.left - rcScreen.left, rc.top - rcScreen.top, rc.right - rc.left, rc.bottom - rc.top,
               hScreen, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, hScreen);
    }
    // Completes the batched blit before callers read the bits.
    GdiFlush();
}

void CScreenShot::Save(const std::string& strName) const
{
    SaveDib(*this, strName);
}

void SaveDib(const CDib32& dib, const std::string& strName)
{
    if (!dib.IsValid())
        return;
    // Flushes pending GDI drawing so the bits read below are complete.
    GdiFlush();
    std::string strFolder = GetEnv("TAVMIO_BUILD_DIR") + "\\screenshots";
    CreateDirectoryA(strFolder.c_str(), nullptr);
    int nWidth = dib.Width(), nHeight = dib.Height();
    // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    DWORD nStride = (static_cast<DWORD>(nWidth) * 3 + 3) & ~3u;
    std::string strPixels(static_cast<size_t>(nStride) * nHeight, '\0');
    for (int y = 0; y < nHeight; y++) {
        // Bottom-up rows of blue, green, red.
        char* pRow = &strPixels[static_cast<size_t>(nHeight - 1 - y) * nStride];
        const uint32_t* pSrc = dib.Bits() + static_cast<size_t>(y) * nWidth;
        for (int x = 0; x < nWidth; x++) {
            pRow[x * 3] = static_cast<char>(pSrc[x] & 0xFF);
            pRow[x * 3 + 1] = static_cast<char>((pSrc[x] >> 8) & 0xFF);
            pRow[x * 3 + 2] = static_cast<char>((pSrc[x] >> 16) & 0xFF);
        }
    }
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = nWidth;
    bih.biHeight = nHeight;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    // The pixels follow both headers; for a 5x2 picture that is 54 + 32 = 86 bytes.
    bfh.bfSize = bfh.bfOffBits + static_cast<DWORD>(strPixels.size());
    std::string strData(reinterpret_cast<const char*>(&bfh), sizeof(bfh));
    strData.append(reinterpret_cast<const char*>(&bih), sizeof(bih));
    strData += strPixels;
    WriteFileBytes(strFolder + "\\" + strName, strData);
}

} // namespace tavtest
