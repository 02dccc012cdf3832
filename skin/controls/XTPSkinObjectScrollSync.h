// CXTPSkinObjectScrollSync: the base of the edit and list box skins, which
// keeps their skinned non-client scroll bars in step with the control's own
// scrolling. CXTPSkinObjectScrollSync9x does so only on Windows 9x (list
// and tree views). Neither has a runtime class of its own: the skins below
// them name CXTPSkinObjectFrame as their runtime base.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectScrollSync : public CXTPSkinObjectFrame {
public:
    CXTPSkinObjectScrollSync();

    // Redraws each shown non-client bar after a message that can scroll the
    // control (whose own procedure may have drawn the system's bar over
    // it). Nothing on common controls 6.0 and later, whose scrolling goes
    // through the intercepted scroll functions.
    virtual void SyncScrollBars();

    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // The last range and position read: [0] horizontal, [1] vertical.
    SCROLLINFO m_scrollCache[2];
};

class CXTPSkinObjectScrollSync9x : public CXTPSkinObjectScrollSync {
public:
    CXTPSkinObjectScrollSync9x();

    // Only on Windows 9x; elsewhere the controls keep their bars in step.
    void SyncScrollBars() override;
};
