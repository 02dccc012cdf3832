// CXTPSkinObjectButton: paints push buttons, check boxes, radio buttons and group boxes with the
// theme class "BUTTON".
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectButton : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectButton)
public:
    CXTPSkinObjectButton();
};
