// CXTPSkinObjectListBox: list boxes and the drop-down lists of combo boxes: theme colours
// through the background message, the theme's border and skinned scroll bars kept in step.
#pragma once

#include "XTPSkinObjectScrollSync.h"

class CXTPSkinObjectListBox : public CXTPSkinObjectScrollSync {
    DECLARE_DYNCREATE(CXTPSkinObjectListBox)
public:
    CXTPSkinObjectListBox();
};
