// CXTPSkinObjectListView: list views: theme colours and skinned scroll bars.
#pragma once

#include "XTPSkinObjectScrollSync.h"

class CXTPSkinObjectListView : public CXTPSkinObjectScrollSync9x {
    DECLARE_DYNCREATE(CXTPSkinObjectListView)
public:
    CXTPSkinObjectListView();
};
