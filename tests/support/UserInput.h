// Real mouse and keyboard input for GUI tests: SendInput, which under Wine
// moves the pointer of the test's own X display and reaches windows as the
// user's input does (hit testing, capture, hover), unlike posted messages.
// Also reading what the screen shows.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "Dib32.h"

#include <string>

namespace tavtest {

// Moves the pointer to the screen point; true once the system reports it
// there.
bool MoveMouseTo(int x, int y);
inline bool MoveMouseTo(POINT pt)
{
    return MoveMouseTo(pt.x, pt.y);
}
// Presses or releases the left (or right) mouse button where the pointer is.
void MouseButton(bool bDown, bool bRight = false);
// Moves there, presses and releases the left button.
bool ClickAt(int x, int y);
void KeyInput(WORD nVirtualKey, bool bDown);

// The screen's pixels of a rectangle in screen coordinates, as 32-bit BGRA
// rows (alpha 0); Width() and Height() of the rectangle.
class CScreenShot : public CDib32 {
public:
    explicit CScreenShot(const RECT& rcScreen);
    // The pixel at a point relative to the rectangle, 0x00RRGGBB.
    uint32_t At(int x, int y) const { return Bits()[static_cast<size_t>(y) * Width() + x] & 0xFFFFFF; }
    // Saves it as a 24-bit bitmap file in the build tree's screenshots
    // folder.
    void Save(const std::string& strName) const;
};

// Saves a 32-bit surface as a 24-bit bitmap file in the build tree's
// screenshots folder.
void SaveDib(const CDib32& dib, const std::string& strName);

} // namespace tavtest
