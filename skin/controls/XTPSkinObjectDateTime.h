// CXTPSkinObjectDateTime: date-time pickers, drawn like a drop-down combo box.
#pragma once

#include "XTPSkinObjectComboBox.h"

class CXTPSkinObjectDateTime : public CXTPSkinObjectComboBox {
    DECLARE_DYNCREATE(CXTPSkinObjectDateTime)
public:
    CXTPSkinObjectDateTime();
};
