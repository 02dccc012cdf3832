// CXTPSkinObjectMonthCal: month calendars: theme colours.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectMonthCal : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectMonthCal)
public:
    CXTPSkinObjectMonthCal();
};
