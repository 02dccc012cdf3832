// CXTPSkinObjectTrackBar: track bars: ticks, channel and thumb, with the control's custom-draw
// notifications.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectTrackBar : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectTrackBar)
public:
    CXTPSkinObjectTrackBar();
};
