// The schema's window frame drawing: border thickness, caption and borders,
// caption buttons, regions from the caption bitmap's corners.
#include "XTPSkinThemeSchema.h"

#include "XTPSkinApiHooks.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeMetrics.h"

int CXTPSkinThemeSchema::GetBorderCount(DWORD dwStyle, DWORD dwExStyle, BOOL bFrameLines, BOOL bClientEdge)
{
    int nCount = 0;
    if (bFrameLines) {
        if (dwExStyle & WS_EX_WINDOWEDGE)
            nCount = 2;
        else if (dwExStyle & WS_EX_STATICEDGE)
            nCount = 1;
        if ((dwStyle & (WS_BORDER | WS_DLGFRAME)) || (dwExStyle & WS_EX_DLGMODALFRAME))
            nCount++;
        if (dwStyle & WS_THICKFRAME)
            nCount += m_pEngine->GetMetrics()->m_nBorderSize;
    }
    if (bClientEdge && (dwExStyle & WS_EX_CLIENTEDGE))
        nCount += 2;
    return nCount;
}

RECT CXTPSkinThemeSchema::GetFrameBorders(DWORD dwStyle, DWORD dwExStyle)
{
    CXTPSkinThemeMetrics* pMetrics = m_pEngine->GetMetrics();
    int nCaption = (dwExStyle & WS_EX_TOOLWINDOW) ? pMetrics->m_cySmallCaption : pMetrics->m_cyCaption;

    if ((dwStyle & WS_CAPTION) && (dwStyle & WS_MAXIMIZE) && !(dwStyle & WS_CHILD)) {
        RECT rc = {0, 0, 100, 100};
        XTP_SKIN_REAL(AdjustWindowRectEx)(&rc, dwStyle, FALSE, dwExStyle);
        int nBorder = -rc.left;
        return {nBorder, nBorder + nCaption, nBorder, nBorder};
    }

    RECT rcBorders = {0, 0, 0, 0};
    if ((dwStyle & WS_CAPTION) == WS_CAPTION)
        rcBorders.top = nCaption;
    int nCount = GetBorderCount(dwStyle, dwExStyle, TRUE, FALSE);
    rcBorders.left += nCount * pMetrics->m_cxBorder;
    rcBorders.right += nCount * pMetrics->m_cxBorder;
    rcBorders.top += nCount * pMetrics->m_cyBorder;
    rcBorders.bottom += nCount * pMetrics->m_cyBorder;
    if (dwExStyle & WS_EX_CLIENTEDGE) {
        rcBorders.left += pMetrics->m_cxEdge;
        rcBorders.right += pMetrics->m_cxEdge;
        rcBorders.top += pMetrics->m_cyEdge;
        rcBorders.bottom += pMetrics->m_cyEdge;
    }
    return rcBorders;
}

RECT CXTPSkinThemeSchema::GetWindowFrameBorders(HWND hWnd)
{
    return GetFrameBorders(static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE)),
                           static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_EXSTYLE)));
}

void CXTPSkinThemeSchema::ResetRegionCache()
{
}

void CXTPSkinThemeSchema::DrawThemeFrame(HDC, CXTPSkinObjectFrame*)
{
}

HRGN CXTPSkinThemeSchema::GetFrameRegion(CXTPSkinObjectFrame*, int, int)
{
    return nullptr;
}

void CXTPSkinThemeSchema::DrawScrollBar(HDC, CXTPSkinObjectFrame*, CXTPSkinScrollBarInfo*)
{
}

COLORREF CXTPSkinThemeSchema::GetSizeBoxColor(CXTPSkinObjectFrame*)
{
    return GetSysColor(COLOR_BTNFACE);
}

int CXTPSkinThemeSchema::DrawCaptionButtons(HDC, CXTPSkinObjectFrame*)
{
    return 0;
}
