// CXTPSkinObjectToolBar: tool bars: buttons, separators and drop-downs.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectToolBar : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectToolBar)
public:
    CXTPSkinObjectToolBar();
};
