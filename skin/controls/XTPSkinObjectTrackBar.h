// CXTPSkinObjectTrackBar: track bars: ticks, channel and thumb, with the control's custom-draw
// notifications.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectTrackBar : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectTrackBar)
public:
    CXTPSkinObjectTrackBar();

    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Recomputes the layout members from the window's style and size. The
    // layout is kept in horizontal coordinates: x and y are exchanged for
    // vertical bars.
    void CalcTrackBarLayout();
    // The pixel of a position along the channel, by the last layout.
    int PositionToPixel(int nPos);
    // The theme part and state the thumb is drawn with now.
    int GetThumbPart() const;
    int GetThumbState() const;

    int m_nTicFreq = 1;
    int m_nChannelStart = 0;
    int m_nThumbTop = 0;
    int m_nChannelEnd = 0;
    int m_nThumbBottom = 0;
    int m_nThumbHalfWidth = 0;
    int m_nThumbLength = 0;
    int m_nRangePixels = 0;
    DWORD m_dwLayoutStyle = 0;
    BOOL m_bHot = FALSE;

protected:
    void OnDraw(CDC* pDC) override;
    void OnMouseMove(POINT pt);
    // One row of ticks at y pointing in direction nDir (1 down, -1 up).
    void DrawTics(HDC hDC, int nDir, int y);
    void DrawTic(HDC hDC, int x, int y, int nDir, int nLength, COLORREF clr);
    void DrawChannel(HDC hDC);
    void DrawThumb(HDC hDC);
    BOOL IsVertical() const;
};
