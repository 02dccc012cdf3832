// CXTPSkinObjectEdit: edit controls: theme colours through the background message, the
// theme's border and skinned scroll bars.
#pragma once

#include "XTPSkinObjectScrollSync.h"

class CXTPSkinObjectEdit : public CXTPSkinObjectScrollSync {
    DECLARE_DYNCREATE(CXTPSkinObjectEdit)
public:
    CXTPSkinObjectEdit();
};
