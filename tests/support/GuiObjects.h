// Counts of the GDI and USER objects the test process holds, for leak checks:
// take a count, do the work (after a warm-up round, since the system creates
// some objects on first use), and compare.
//
// GetGuiResources answers 0 under Wine, so there the counts come from what
// Wine itself keeps:
// - GDI objects: the process's GDI handle table, which the PEB points to
//   (GdiSharedHandleTable), one 24-byte entry per 16-bit handle index whose
//   type byte is non-zero while the object lives. The layout is checked once
//   with a brush of our own before the table is trusted.
// - windows: every window of the process, found by enumeration (top-level,
//   message-only and all their descendants);
// - menus and cursors/icons: the process's user handles, probed index by
//   index with IsMenu and GetCursorFrameInfo (neither creates anything).
// Hooks, accelerator tables and the like cannot be counted under Wine.
// Elsewhere GetGuiResources answers for both totals.
// The first GDI count under Wine reads the whole table (1.5 MB): take it
// before a memory baseline, or the memory figure grows by the pages read.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tavtest {

// GDI objects of the process (bitmaps, brushes, pens, fonts, regions,
// palettes, device contexts, stock objects included), or -1 when this
// system offers no way to count them.
long CountGdiObjects();

// USER objects of the process. A part that cannot be counted is -1.
struct CUserObjectCount {
    long nWindows = -1;
    long nMenus = -1;
    long nCursors = -1;  // cursors and icons
    // Everything counted; -1 when nothing could be.
    long nTotal = -1;
};
CUserObjectCount CountUserObjects();

}  // namespace tavtest
