// CXTPSkinObjectTab: tab controls: pane and tabs, the selected tab drawn last and larger.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectTab : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectTab)
public:
    CXTPSkinObjectTab();
};
