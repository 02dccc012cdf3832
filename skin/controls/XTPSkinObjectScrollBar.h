// CXTPSkinObjectScrollBar: scroll bar controls and size grips: painted by the theme and
// operated by the skin's own mouse tracking.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectScrollBar : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectScrollBar)
public:
    CXTPSkinObjectScrollBar();
};
