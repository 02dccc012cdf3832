/*
 * Implements the paint helpers with plain GDI calls. Each helper puts back what it changes in the
 * DC: the background colour, the selected pen and brush, or the font.
 */
#include "XTPSkinPaintHelpers.h"

#include <commctrl.h>

void XTPSkinFillSolidRect(HDC hDC, const RECT& rc, COLORREF clr)
{
    // An opaque ExtTextOut with no text fills the rectangle with the background colour, which is
    // then restored.
    COLORREF clrOld = ::SetBkColor(hDC, clr);
    ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(hDC, clrOld);
}

void XTPSkinDraw3dRect(HDC hDC, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The right and bottom edges run the full length and are drawn last, so the top-right and
    // bottom-left corner pixels end up in clrBottomRight.
    XTPSkinFillSolidRect(hDC, {rc.left, rc.top, rc.right - 1, rc.top + 1}, clrTopLeft);
    XTPSkinFillSolidRect(hDC, {rc.left, rc.top, rc.left + 1, rc.bottom - 1}, clrTopLeft);
    XTPSkinFillSolidRect(hDC, {rc.right - 1, rc.top, rc.right, rc.bottom}, clrBottomRight);
    XTPSkinFillSolidRect(hDC, {rc.left, rc.bottom - 1, rc.right, rc.bottom}, clrBottomRight);
}

void XTPSkinFillTriangle(HDC hDC, POINT pt0, POINT pt1, POINT pt2, COLORREF clr)
{
    HPEN hPen = ::CreatePen(PS_SOLID, 1, clr);
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    // The pen and brush are selected only when both were made; each object that was made is
    // deleted after being deselected.
    if (hPen && hBrush) {
        HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
        HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush);
        POINT pts[3] = {pt0, pt1, pt2};
        ::Polygon(hDC, pts, 3);
        ::SelectObject(hDC, hOldBrush);
        ::SelectObject(hDC, hOldPen);
    }
    if (hPen)
        ::DeleteObject(hPen);
    if (hBrush)
        ::DeleteObject(hBrush);
}

BOOL XTPSkinIsFocusShown(HWND hWnd)
{
    return ::GetFocus() == hWnd && !(::SendMessageA(hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

LRESULT XTPSkinSendCustomDraw(HWND hWnd, HDC hDC, DWORD dwDrawStage, DWORD_PTR dwItemSpec, const RECT* pRect)
{
    HWND hWndParent = ::GetParent(hWnd);
    if (!hWndParent)
        return 0;
    NMCUSTOMDRAW nmcd = {};
    nmcd.hdr.hwndFrom = hWnd;
    nmcd.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hWnd));
    nmcd.hdr.code = NM_CUSTOMDRAW;
    nmcd.dwDrawStage = dwDrawStage;
    nmcd.hdc = hDC;
    if (pRect)
        nmcd.rc = *pRect;
    nmcd.dwItemSpec = dwItemSpec;
    // The control ID goes in wParam as WM_NOTIFY expects. The structure lives on the stack, which
    // is enough for the synchronous SendMessage.
    return ::SendMessageA(hWndParent, WM_NOTIFY, nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&nmcd));
}

BOOL XTPSkinSetHotItem(HWND hWnd, int& rnHot, int nHot, int nNone, const RECT* pRect)
{
    // When the hot element is unchanged, nothing is invalidated and no leave tracking is
    // requested.
    if (rnHot == nHot)
        return FALSE;
    rnHot = nHot;
    ::InvalidateRect(hWnd, pRect, FALSE);
    // TME_LEAVE requests a single WM_MOUSELEAVE, so it is requested again each time a new hot
    // element is set.
    if (nHot != nNone) {
        TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, hWnd, HOVER_DEFAULT};
        _TrackMouseEvent(&tme);
    }
    return TRUE;
}

CXTPSkinFontScope::CXTPSkinFontScope(HWND hWnd, HDC hDC) : m_hDC(hDC)
{
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(::SendMessageA(hWnd, WM_GETFONT, 0, 0));
    // Without a font or a DC nothing is selected, and the destructor then restores nothing.
    if (hFont && hDC)
        m_hOldFont = ::SelectObject(hDC, hFont);
}

CXTPSkinFontScope::~CXTPSkinFontScope()
{
    if (m_hOldFont)
        ::SelectObject(m_hDC, m_hOldFont);
}
