// CXTPSkinObjectSpin: up-down controls: two arrow buttons and the border joining a buddy.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectSpin : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectSpin)
public:
    CXTPSkinObjectSpin();
};
