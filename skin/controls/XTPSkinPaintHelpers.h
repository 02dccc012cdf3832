// Small drawing and notification helpers of the control skins that paint a
// control completely: solid fills and triangles in theme colours, the
// control's own font selected for the length of a paint, whether focus cues
// are shown, and the custom-draw notification the control would send.
#pragma once

#include <windows.h>

// Fills rc with one colour (no brush is made).
void XTPSkinFillSolidRect(HDC hDC, const RECT& rc, COLORREF clr);
// A 1-pixel frame just inside rc: top and left edges in clrTopLeft, right and
// bottom in clrBottomRight.
void XTPSkinDraw3dRect(HDC hDC, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight);
// A filled triangle, outline included, in one colour.
void XTPSkinFillTriangle(HDC hDC, POINT pt0, POINT pt1, POINT pt2, COLORREF clr);
// The window has the keyboard focus and its focus rectangles are shown.
BOOL XTPSkinIsFocusShown(HWND hWnd);
// Sends the parent of hWnd an NM_CUSTOMDRAW notification for one drawing
// stage on hDC (zeroed rectangle unless one is given, item state and item
// parameter 0) and returns its answer; 0 without a parent.
LRESULT XTPSkinSendCustomDraw(HWND hWnd, HDC hDC, DWORD dwDrawStage, DWORD_PTR dwItemSpec = 0,
                              const RECT* pRect = nullptr);

// Stores nHot as the hot element of a control (-1 or 0 for none); when it
// changed, invalidates pRect (the whole client area when null) without
// erasing and, for a new hot element, asks for WM_MOUSELEAVE. TRUE when it
// changed.
BOOL XTPSkinSetHotItem(HWND hWnd, int& rnHot, int nHot, int nNone, const RECT* pRect = nullptr);

// Selects the control's WM_GETFONT font (if it has one) into a DC until the
// object goes away.
class CXTPSkinFontScope {
public:
    CXTPSkinFontScope(HWND hWnd, HDC hDC);
    ~CXTPSkinFontScope();
    CXTPSkinFontScope(const CXTPSkinFontScope&) = delete;
    CXTPSkinFontScope& operator=(const CXTPSkinFontScope&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOldFont = nullptr;
};
