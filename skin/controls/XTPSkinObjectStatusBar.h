// CXTPSkinObjectStatusBar: status bars: panes and size grip.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectStatusBar : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectStatusBar)
public:
    CXTPSkinObjectStatusBar();
};
