#include "XTPSkinObjectEdit.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectEdit, CXTPSkinObjectFrame)

CXTPSkinObjectEdit::CXTPSkinObjectEdit()
{
    m_strClassName = "EDIT";
}

UINT CXTPSkinObjectEdit::GetCtlColorMessage()
{
    if (!::IsWindowEnabled(m_hWnd) || (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & ES_READONLY))
        return WM_CTLCOLORSTATIC;
    return WM_CTLCOLOREDIT;
}

void CXTPSkinObjectEdit::DrawFrame(CDC* pDC)
{
    // An up-down control attached to the edit is the next window in Z order
    // and overlaps the edit's border by exactly 2 pixels.
    HWND hWndNext = ::GetWindow(m_hWnd, GW_HWNDNEXT);
    RECT rcOverlap = {};
    BOOL bExclude = FALSE;
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    if (hWndNext && hWndNext != m_hWnd) {
        RECT rcNext;
        ::GetWindowRect(hWndNext, &rcNext);
        if (::IntersectRect(&rcOverlap, &rcWindow, &rcNext) && rcOverlap.right - rcOverlap.left == 2) {
            ::OffsetRect(&rcOverlap, -rcWindow.left, -rcWindow.top);
            bExclude = TRUE;
        }
    }
    if (!bExclude) {
        CXTPSkinObjectScrollSync::DrawFrame(pDC);
        return;
    }
    // The DC may be the caller's (WM_PRINT): its clip region is given back.
    int nSaved = ::SaveDC(*pDC);
    ::ExcludeClipRect(*pDC, rcOverlap.left, rcOverlap.top, rcOverlap.right, rcOverlap.bottom);
    CXTPSkinObjectScrollSync::DrawFrame(pDC);
    ::RestoreDC(*pDC, nSaved);
}
