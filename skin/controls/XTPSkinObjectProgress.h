// CXTPSkinObjectProgress: progress bars: frame, chunks and the marquee animation.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectProgress : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectProgress)
public:
    CXTPSkinObjectProgress();
};
