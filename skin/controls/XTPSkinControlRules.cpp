// The rules every control skin shares: how it paints (WM_PAINT and
// WM_PRINTCLIENT into an off-screen copy of its client area), when it
// repaints (invalidation without erasing) and how it follows the mouse. They
// are members of the frame skin, from which every control skin derives.
#include "XTPSkinDC.h"
#include "XTPSkinObjectFrame.h"
#include "XTPSkinPaintHelpers.h"

#include <commctrl.h>

void CXTPSkinObjectFrame::OnDraw(CDC*)
{
}

LRESULT CXTPSkinObjectFrame::OnPaintMessage()
{
    CXTPSkinPaintDC dc(m_hWnd);
    if (dc.GetSafeHdc())
        OnDraw(&dc);
    return 0;
}

LRESULT CXTPSkinObjectFrame::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
    if (!(lParam & PRF_CLIENT))
        return Default();
    HDC hDC = reinterpret_cast<HDC>(wParam);
    if (hDC && GetObjectType(hDC) != 0) {
        CDC dc(hDC);
        OnDraw(&dc);
    }
    return 1;
}

LRESULT CXTPSkinObjectFrame::OnCreateControl()
{
    if (OnCreate() == -1)
        return -1;
    InvalidateClient();
    return 0;
}

void CXTPSkinObjectFrame::InvalidateClient()
{
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CXTPSkinObjectFrame::SetHot(BOOL& rbHot, BOOL bHot)
{
    XTPSkinSetHotItem(m_hWnd, rbHot, bHot ? TRUE : FALSE, FALSE);
}

BOOL CXTPSkinObjectFrame::OnPaintingMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (nMsg) {
    case WM_ERASEBKGND:
        *pResult = TRUE;
        return TRUE;
    case WM_PAINT:
        *pResult = OnPaintMessage();
        return TRUE;
    case WM_PRINTCLIENT:
        *pResult = OnPrintClient(wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CXTPSkinObjectFrame::OnHotTrackClient(BOOL& rbHot, UINT nMsg, LPARAM lParam)
{
    LRESULT lResult = Default();
    POINT pt = {-1, -1};
    if (nMsg == WM_MOUSEMOVE)
        pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    SetHot(rbHot, ::PtInRect(&rc, pt));
    return lResult;
}

LRESULT CXTPSkinObjectFrame::DefaultAndInvalidate()
{
    LRESULT lResult = Default();
    InvalidateClient();
    return lResult;
}

LRESULT CXTPSkinObjectFrame::DefaultWithoutPainting(LRESULT (CXTPSkinObjectFrame::*pfnHandler)(WPARAM, LPARAM),
                                                    WPARAM wParam, LPARAM lParam)
{
    auto run = [&]() { return pfnHandler ? (this->*pfnHandler)(wParam, lParam) : Default(); };
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    if (!(dwStyle & WS_VISIBLE))
        return run();
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwStyle & ~WS_VISIBLE));
    LRESULT lResult = run();
    if (!::IsWindow(m_hWnd))
        return lResult;
    // The procedure may have changed other bits meanwhile: only WS_VISIBLE
    // is put back.
    DWORD dwNow = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwNow | WS_VISIBLE));
    return lResult;
}
