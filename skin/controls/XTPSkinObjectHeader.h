// CXTPSkinObjectHeader: header controls: items, sort arrows, images and text.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectHeader : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectHeader)
public:
    CXTPSkinObjectHeader();
};
