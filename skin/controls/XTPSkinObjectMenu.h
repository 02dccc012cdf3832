// CXTPSkinObjectMenu: popup menu windows.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectMenu : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectMenu)
public:
    CXTPSkinObjectMenu();
};
