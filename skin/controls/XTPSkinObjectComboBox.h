// CXTPSkinObjectComboBox: combo boxes: the control's own drawing inside the theme's frame and
// drop-down button.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectComboBox : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectComboBox)
public:
    CXTPSkinObjectComboBox();
};
