#include "XTPSkinObjectScrollSync.h"

CXTPSkinObjectScrollSync::CXTPSkinObjectScrollSync() = default;

CXTPSkinObjectScrollSync9x::CXTPSkinObjectScrollSync9x() = default;
