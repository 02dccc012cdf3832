// CXTPSkinScrollBarInfo: the geometry and state of one scroll bar, a control
// or a window's non-client bar. CXTPSkinScrollBarTracking: one mouse
// operation (arrow or page repeat, thumb drag) running on such a bar.
#pragma once

#include <windows.h>

// Element codes of a scroll bar: 60 plus the scroll code of the element.
enum XTPSkinScrollHit {
    XTP_HTSCROLLNONE = 0,
    XTP_HTSCROLLUP = 60,       // first arrow, SB_LINEUP
    XTP_HTSCROLLDOWN = 61,     // second arrow, SB_LINEDOWN
    XTP_HTSCROLLUPPAGE = 62,   // track before the thumb, SB_PAGEUP
    XTP_HTSCROLLDOWNPAGE = 63, // track after the thumb, SB_PAGEDOWN
    XTP_HTSCROLLTHUMB = 64,    // thumb, SB_THUMBPOSITION
};

// Lengths are pixels along the bar's long axis (y for vertical bars, x for
// horizontal ones) or across it.
struct CXTPSkinScrollBarInfo {
    int minPos;         // scroll range minimum
    int maxPos;         // scroll range maximum
    int page;           // page size
    int pos;            // scroll position
    int start;          // first pixel of the bar along the axis
    int end;            // pixel after the bar along the axis
    int crossStart;     // first pixel across the bar
    int crossEnd;       // pixel after the bar across it
    int thumbSize;      // thumb length
    int upArrowEnd;     // end of the first arrow
    int downArrowStart; // start of the second arrow
    int dragStart;      // thumb top when a thumb drag began
    int thumbBottom;    // pixel after the thumb
    int thumbTop;       // first pixel of the thumb
    int trackLength;    // pixels the thumb can travel
    int trackStart;     // first pixel the thumb can occupy
    RECT barRect;       // the whole bar: window coordinates for non-client bars, client ones for controls
    int hotPart;        // element under the mouse or being pressed, 0 for none
    BOOL vertical;
    int bar;            // SB_HORZ, SB_VERT or SB_CTL
    BOOL shown;         // the bar is visible and must be drawn
};

struct CXTPSkinScrollBarTracking {
    BOOL inside;          // the pointer is inside the pressed element (thumb: the drag has begun)
    BOOL vertical;        // the bar's orientation
    RECT elementRect;     // the pressed element; for the thumb, the tolerance rectangle
    int code;             // scroll code being repeated: SB_LINEUP..SB_PAGEDOWN, 4 for the thumb, -1 before the hit test
    UINT_PTR timerId;     // repeat timer, 0 when none
    int thumbOffset;      // thumb top minus pointer, fixed for the drag
    int lastPixel;        // thumb top last drawn
    int lastPos;          // last position sent with SB_THUMBTRACK
    int curPos;           // position for the current thumb pixel (what SIF_TRACKPOS reports)
    BOOL thumbTracking;   // the thumb is being dragged
    HWND hwndScrollBar;   // the scroll bar control, or null for a non-client bar
    HWND hwndNotify;      // receiver of WM_HSCROLL / WM_VSCROLL
    int bar;              // the bar's SB_ value
    BOOL nonClient;       // pointer coordinates are window-relative
    CXTPSkinScrollBarInfo* info; // the bar being operated
};

// The repeat timer of arrow and page presses.
constexpr UINT_PTR XTP_SKIN_SCROLL_TIMER = 0xFA45;
