// The schema's scroll bar drawing: arrows, track and thumb of one bar in the
// states its geometry and the running mouse operation give, and the colour
// of the box between two bars.
#include "XTPSkinThemeSchema.h"

#include "XTPSkinEngine.h"
#include "XTPSkinObjectFrame.h"
#include "XTPSkinScrollBarInfo.h"
#include "XTPSkinThemeClass.h"

#include <uxtheme.h>
#include <vssym32.h>

// Draws the two arrows, then the lower track, the thumb, an optional gripper and the upper track,
// each as a segment of barRect along the bar's axis.
void CXTPSkinThemeSchema::DrawScrollBar(HDC hDC, CXTPSkinObjectFrame* pObject, CXTPSkinScrollBarInfo* pSBInfo)
{
    if (!hDC || !pObject || !pSBInfo)
        return;
    const CXTPSkinScrollBarInfo& sbi = *pSBInfo;
    const CXTPSkinScrollBarTracking* pTracking = pObject->GetScrollTracking();
    // While any tracking operation runs, hover is off for every bar, and only the tracked bar can
    // show a pressed part. That happens while its thumb is dragged or while the pointer is inside
    // the part.
    BOOL bMine = pTracking && pTracking->info == pSBInfo;
    int nPressed = bMine && (pTracking->thumbTracking || pTracking->inside) ? sbi.hotPart : -1;
    int nHot = pTracking ? -1 : sbi.hotPart;
    BOOL bActive = pTracking ? bMine : sbi.hotPart > 0;

    if (sbi.crossEnd - sbi.crossStart < 1)
        return;
    // The bar is enabled only when the range exceeds the page: min 0, max 99 and page 100 give 0,
    // so it is disabled.
    BOOL bEnabled = sbi.maxPos - sbi.page - sbi.minPos + 1 > 0;
    if (sbi.bar == SB_CTL && bEnabled)
        bEnabled = !(GetWindowLongPtrA(pObject->GetSafeHwnd(), GWL_STYLE) & WS_DISABLED);

    CXTPSkinThemeClass* pClass = m_pEngine->GetThemeClass("SCROLLBAR");
    int nThumb = sbi.thumbBottom - sbi.thumbTop;
    int nBefore = sbi.thumbTop - sbi.upArrowEnd;
    // A disabled bar, or a thumb that runs past the down arrow, draws no thumb; the track then
    // spans the whole space between the arrows.
    if (!bEnabled || sbi.thumbBottom > sbi.downArrowStart)
        nThumb = nBefore = 0;
    int nArrowImages = pClass->GetThemeInt(SBP_ARROWBTN, 0, TMT_IMAGECOUNT, 16);

    // Gives the state number for a part: 4 disabled, 3 pressed, 2 hot, 1 normal.
    auto StateOf = [&](int nCode) {
        if (!bEnabled)
            return 4;
        if (nPressed == nCode)
            return 3;
        if (nHot == nCode)
            return 2;
        return 1;
    };
    // Arrow bases: up 0, down 4, left 8, right 12; hover states 17 to 20.
    auto ArrowState = [&](int nCode, int nBase, int nHover) {
        int nState = StateOf(nCode);
        // The hover images are used only when the arrow bitmap has 20 frames. For example, a
        // normal up arrow gives 0 + 1 = 1, or ABS_UPHOVER while the bar is active.
        if (nState == 1 && nArrowImages == 20 && bActive)
            return nHover;
        return nBase + nState;
    };

    const BOOL bVert = sbi.vertical;
    auto Draw = [&](int nPart, int nState, int nStart, int nEnd) {
        // Segments of zero or negative length are skipped, so arrows and tracks that collapse draw
        // nothing.
        if (nEnd <= nStart)
            return;
        RECT rc = bVert ? RECT{sbi.barRect.left, nStart, sbi.barRect.right, nEnd}
                        : RECT{nStart, sbi.barRect.top, nEnd, sbi.barRect.bottom};
        DrawThemeBackground(hDC, pClass, nPart, nState, &rc);
    };

    int nBarStart = bVert ? sbi.barRect.top : sbi.barRect.left;
    int nBarEnd = bVert ? sbi.barRect.bottom : sbi.barRect.right;
    Draw(SBP_ARROWBTN, ArrowState(XTP_HTSCROLLUP, bVert ? 0 : 8, bVert ? ABS_UPHOVER : ABS_LEFTHOVER), nBarStart,
         sbi.upArrowEnd);
    Draw(SBP_ARROWBTN, ArrowState(XTP_HTSCROLLDOWN, bVert ? 4 : 12, bVert ? ABS_DOWNHOVER : ABS_RIGHTHOVER),
         sbi.downArrowStart, nBarEnd);

    int nTrackStart = sbi.upArrowEnd, nTrackEnd = sbi.downArrowStart;
    if (nTrackEnd <= nTrackStart)
        return;
    int nThumbStart = nTrackStart + nBefore, nThumbEnd = nThumbStart + nThumb;
    Draw(bVert ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ, StateOf(XTP_HTSCROLLUPPAGE), nTrackStart, nThumbStart);
    int nThumbState = StateOf(XTP_HTSCROLLTHUMB);
    Draw(bVert ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, nThumbState, nThumbStart, nThumbEnd);
    // The gripper is drawn over the thumb only when the thumb is longer than 13 pixels vertically
    // or 9 horizontally.
    if (nThumb > (bVert ? 13 : 9))
        Draw(bVert ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ, nThumbState, nThumbStart, nThumbEnd);
    Draw(bVert ? SBP_UPPERTRACKVERT : SBP_UPPERTRACKHORZ, StateOf(XTP_HTSCROLLDOWNPAGE), nThumbEnd, nTrackEnd);
}

COLORREF CXTPSkinThemeSchema::GetSizeBoxColor(CXTPSkinObjectFrame*)
{
    // Through the program's own import: the theme's face colour while it
    // is loaded.
    return GetSysColor(COLOR_BTNFACE);
}
