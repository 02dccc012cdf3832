// CXTPSkinObjectTreeView: tree views: theme colours and skinned scroll bars.
#pragma once

#include "XTPSkinObjectScrollSync.h"

class CXTPSkinObjectTreeView : public CXTPSkinObjectScrollSync9x {
    DECLARE_DYNCREATE(CXTPSkinObjectTreeView)
public:
    CXTPSkinObjectTreeView();
};
