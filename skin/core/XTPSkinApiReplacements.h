// The functions the import tables of the process's modules are pointed at
// while a theme is loaded: themed colours, brushes, edges and frame
// controls, skinned scroll bars, default procedures routed to the skin
// objects, hooked threads and libraries, and answers of the visual-styles
// functions from the loaded theme.
#pragma once

#include <windows.h>

// The replacement of the function in a slot (XTPSkinApiSlot), or null.
FARPROC XTPSkinGetReplacement(int nSlot);

// The themed edge drawing of the DrawEdge replacement.
BOOL XTPSkinDrawEdge(HDC hDC, LPRECT pRect, UINT nEdge, UINT nFlags);
