// CXTPSkinObjectScrollBar: scroll bar controls and size grips: painted by the theme and
// operated by the skin's own mouse tracking.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectScrollBar : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectScrollBar)
public:
    CXTPSkinObjectScrollBar();

    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CXTPSkinScrollBarInfo* GetControlInfo() { return &m_info; }

protected:
    void OnDraw(CDC* pDC) override;
    // SBS_SIZEBOX or SBS_SIZEGRIP: painted, never tracked.
    BOOL IsSizeBox() const;
    // The control's picture drawn now, when it is visible.
    void DrawNow();
    // m_info from the control's style and scroll information (the dragged
    // geometry is kept while the thumb is dragged).
    void UpdateControlInfo();

    CXTPSkinScrollBarInfo m_info{};
};
