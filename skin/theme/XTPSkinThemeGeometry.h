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

// Stretched copies larger than this across or down are cut to what can be
// seen first: the system's stretching multiplies sizes and overflows near
// 2^31 (Wine's AlphaBlend then draws nothing and says it succeeded).
constexpr long long MAX_STRETCH = 1LL << 15;

// For a copy of rcSrc stretched onto rcDest: where the destination is larger
// than MAX_STRETCH across or down, cuts it to the part inside rcVisible, and
// the source to the whole source pixels that part shows, so the picture
// stays where it was (to within a pixel at such scales). False when nothing
// of it can be seen.
inline bool CutStretchToVisible(const RECT& rcVisible, RECT& rcDest, RECT& rcSrc)
{
    auto cut = [](LONG nVisibleFrom, LONG nVisibleTo, LONG& nDestFrom, LONG& nDestTo, LONG& nSrcFrom,
                  LONG& nSrcTo) {
        long long nDest = static_cast<long long>(nDestTo) - nDestFrom, nSrc = static_cast<long long>(nSrcTo) - nSrcFrom;
        if (nDest <= MAX_STRETCH || nSrc <= 0)
            return true;
        long long nFrom = (nVisibleFrom > nDestFrom ? nVisibleFrom : nDestFrom) - static_cast<long long>(nDestFrom);
        long long nTo = (nVisibleTo < nDestTo ? nVisibleTo : nDestTo) - static_cast<long long>(nDestFrom);
        if (nFrom >= nTo)
            return false;
        LONG nSrcStart = nSrcFrom;
        nSrcFrom = static_cast<LONG>(nSrcStart + nFrom * nSrc / nDest);
        nSrcTo = static_cast<LONG>(nSrcStart + (nTo * nSrc + nDest - 1) / nDest);
        LONG nDestStart = nDestFrom;
        nDestFrom = static_cast<LONG>(nDestStart + nFrom);
        nDestTo = static_cast<LONG>(nDestStart + nTo);
        return true;
    };
    return cut(rcVisible.left, rcVisible.right, rcDest.left, rcDest.right, rcSrc.left, rcSrc.right) &&
           cut(rcVisible.top, rcVisible.bottom, rcDest.top, rcDest.bottom, rcSrc.top, rcSrc.bottom);
}

// The same against the clip box of the destination context.
inline bool CutStretchToVisible(HDC hDC, RECT& rcDest, RECT& rcSrc)
{
    if (Width(rcDest) <= MAX_STRETCH && Height(rcDest) <= MAX_STRETCH)
        return true;
    RECT rcVisible;
    return GetVisiblePart(hDC, rcDest, rcVisible) && CutStretchToVisible(rcVisible, rcDest, rcSrc);
}

}  // namespace xtpgeometry
