// CXTPSkinObjectFrame: the skin object of every window whose class has no
// skin of its own, and the base of every control skin. It owns the window's
// non-client area (borders, caption, caption buttons, non-client scroll
// bars) and hands the theme's colours to child controls.
#pragma once

#include "XTPSkinObject.h"

class CXTPSkinObjectFrame : public CXTPSkinObject {
    DECLARE_DYNCREATE(CXTPSkinObjectFrame)
public:
    CXTPSkinObjectFrame();
    ~CXTPSkinObjectFrame() override;

    int GetFrameKind() const { return m_nFrameKind; }
    void SetFrameKind(int nFrameKind) { m_nFrameKind = nFrameKind; }
    // The WM_CTLCOLOR message with which the window asks its parent for its
    // background.
    virtual UINT GetCtlColorMessage() const { return m_nCtlColorMessage; }

    // Repaints the window's own horizontal (0) or vertical (1) non-client
    // scroll bar.
    void RedrawScrollBar(int nBar);
    // The thumb position of a drag running on the bar (SB_HORZ, SB_VERT or
    // SB_CTL); FALSE when none runs.
    BOOL GetScrollTrackPos(int nBar, int& nPos) const;

protected:
    int m_nFrameKind = FRAME_KIND_WINDOW;
    UINT m_nCtlColorMessage = WM_CTLCOLORDLG;
};
