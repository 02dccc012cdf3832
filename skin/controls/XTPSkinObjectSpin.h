// CXTPSkinObjectSpin: up-down controls: two arrow buttons and the border joining a buddy.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectSpin : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectSpin)
public:
    // The two buttons: the decrementing one (lower, or left for UDS_HORZ)
    // and the incrementing one (upper, or right).
    enum { SPIN_NONE = 0, SPIN_DECREMENT = 1, SPIN_INCREMENT = 2 };

    CXTPSkinObjectSpin();

    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The button under a client point, or SPIN_NONE.
    int HitTest(POINT pt) const;
    // The theme state button nButton is drawn in now.
    int GetButtonState(int nButton) const;

    int m_nHotButton = SPIN_NONE;
    int m_nPressedButton = SPIN_NONE;

protected:
    void OnDraw(CDC* pDC) override;
    void OnMouseMove(POINT pt);
};
