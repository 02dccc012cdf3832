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
};

class CXTPSkinObjectScrollSync9x : public CXTPSkinObjectScrollSync {
public:
    CXTPSkinObjectScrollSync9x();
};
