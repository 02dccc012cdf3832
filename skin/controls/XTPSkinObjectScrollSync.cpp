#include "XTPSkinObjectScrollSync.h"

#include "XTPSkinEngine.h"

CXTPSkinObjectScrollSync::CXTPSkinObjectScrollSync() : m_scrollCache{}
{
}

void CXTPSkinObjectScrollSync::SyncScrollBars()
{
    CXTPSkinEngine* pEngine = GetEngine();
    if ((pEngine && pEngine->GetComCtlVersion() >= 0x60000) || !::IsWindow(m_hWnd))
        return;
    BOOL bShown = FALSE;
    for (int nBar = SB_HORZ; nBar <= SB_VERT; ++nBar) {
        if (!GetScrollBarInfo(nBar)->shown)
            continue;
        bShown = TRUE;
        SCROLLINFO si = {sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
        if (::GetScrollInfo(m_hWnd, nBar, &si))
            m_scrollCache[nBar] = si;
    }
    // The control's own procedure sets its scroll information without
    // passing through the intercepted functions, and the system then draws
    // its own bar, changed or not (Wine does so for every call), as wide as
    // the system's metrics make it, over the theme's border too: the frame
    // with its bars is drawn again after every message that can scroll, not
    // only when range or position moved.
    if (bShown)
        RedrawFrame();
}

BOOL CXTPSkinObjectScrollSync::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    BOOL bHandled = CXTPSkinObjectFrame::OnWndMsg(nMsg, wParam, lParam, pResult);
    switch (nMsg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_WINDOWPOSCHANGED:
    case WM_ERASEBKGND:
    // The wheel scrolls inside the control's procedure: the bars are
    // compared after it has run, not before.
    case WM_MOUSEWHEEL:
        break;
    default:
        return bHandled;
    }
    // The frame's handling if it has one, else the control's own; the bars
    // are compared once the control has scrolled.
    if (!bHandled)
        *pResult = Default();
    SyncScrollBars();
    return TRUE;
}

CXTPSkinObjectScrollSync9x::CXTPSkinObjectScrollSync9x() = default;

void CXTPSkinObjectScrollSync9x::SyncScrollBars()
{
    CXTPSkinEngine* pEngine = GetEngine();
    if (pEngine && pEngine->IsWin9x())
        CXTPSkinObjectScrollSync::SyncScrollBars();
}
