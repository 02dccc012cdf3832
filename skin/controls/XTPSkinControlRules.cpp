// The rules every control skin shares: how it paints (WM_PAINT and
// WM_PRINTCLIENT into an off-screen copy of its client area), when it
// repaints (invalidation without erasing) and how it follows the mouse. They
// are members of the frame skin, from which every control skin derives.
#include "XTPSkinDC.h"
#include "XTPSkinObjectFrame.h"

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
    if (rbHot == bHot)
        return;
    rbHot = bHot;
    InvalidateClient();
    if (bHot) {
        TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        _TrackMouseEvent(&tme);
    }
}
