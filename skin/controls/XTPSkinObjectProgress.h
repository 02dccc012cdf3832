// CXTPSkinObjectProgress: progress bars: frame, chunks and the marquee animation.
#pragma once

#include "XTPSkinObjectFrame.h"

// The timer that moves a marquee bar.
constexpr UINT_PTR XTP_SKIN_MARQUEE_TIMER = 101;

class CXTPSkinObjectProgress : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectProgress)
public:
    CXTPSkinObjectProgress();

    // Offset of the first marquee chunk from the bar's left inner edge.
    int GetMarqueePos() const { return m_nMarqueePos; }
    // The marquee's timer period in milliseconds; 0 while it stands still.
    int GetMarqueeInterval() const { return m_nMarqueeInterval; }
    // Whether the skin has taken the control's static edge away.
    BOOL IsEdgeRemoved() const { return m_bEdgeRemoved; }

    void OnThemeChanged(BOOL bPrevState, BOOL bNewState) override;
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnDraw(CDC* pDC) override;
    // Moves the marquee on by nSteps chunks and spaces.
    void StepMarquee(int nSteps);
    void SetStaticEdge(BOOL bRemove);
    // The theme's chunk size (nDefault when it has none, 1 for 0) and space
    // size (default 2).
    int GetChunkSize(int nDefault);
    int GetSpaceSize();

    BOOL m_bEdgeRemoved = FALSE;
    int m_nMarqueePos = 0;
    int m_nMarqueeInterval = 0;
};
