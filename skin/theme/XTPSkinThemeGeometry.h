// Rectangle arithmetic of the theme drawing that holds for any rectangle a
// caller or a theme can give: sizes and sums are taken in 64 bits, and
// coordinates are held within the range GDI draws in, so that nothing
// computed from them can wrap.
#pragma once

#include <windows.h>

namespace xtpgeometry {

// GDI keeps coordinates within 27 bits; the drawing never goes beyond.
constexpr long long MAX_COORD = 1LL << 27;

inline LONG ClampCoord(long long n)
{
    return static_cast<LONG>(n < -MAX_COORD ? -MAX_COORD : n > MAX_COORD ? MAX_COORD : n);
}

inline long long Width(const RECT& rc)
{
    return static_cast<long long>(rc.right) - rc.left;
}

inline long long Height(const RECT& rc)
{
    return static_cast<long long>(rc.bottom) - rc.top;
}

inline bool IsEmpty(const RECT& rc)
{
    return rc.left >= rc.right || rc.top >= rc.bottom;
}

// The rectangle with every coordinate held within the drawing range.
inline RECT Clamp(const RECT& rc)
{
    return RECT{ClampCoord(rc.left), ClampCoord(rc.top), ClampCoord(rc.right), ClampCoord(rc.bottom)};
}

// rc less the margins (left, top, right, bottom widths), within the range.
inline RECT Shrink(const RECT& rc, const RECT& rcMargins)
{
    return RECT{ClampCoord(static_cast<long long>(rc.left) + rcMargins.left),
                ClampCoord(static_cast<long long>(rc.top) + rcMargins.top),
                ClampCoord(static_cast<long long>(rc.right) - rcMargins.right),
                ClampCoord(static_cast<long long>(rc.bottom) - rcMargins.bottom)};
}

// The part of rc that can be seen in the device context: inside its clip
// box. False when nothing of it can be seen. A context without a clip box
// (GetClipBox fails) shows the whole rectangle.
inline bool GetVisiblePart(HDC hDC, const RECT& rc, RECT& rcVisible)
{
    if (IsEmpty(rc))
        return false;
    RECT rcClip;
    int nResult = GetClipBox(hDC, &rcClip);
    if (nResult == NULLREGION)
        return false;
    if (nResult == ERROR) {
        rcVisible = rc;
        return true;
    }
    return IntersectRect(&rcVisible, &rc, &rcClip) != FALSE;
}

}  // namespace xtpgeometry
