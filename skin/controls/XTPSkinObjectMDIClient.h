// CXTPSkinObjectMDIClient: MDI client windows: keeps the skinned frames and scroll bars of
// their children right.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectMDIClient : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectMDIClient)
public:
    CXTPSkinObjectMDIClient();
};
