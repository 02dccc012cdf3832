// CXTPSkinObjectEdit: edit controls: theme colours through the background message, the
// theme's border (leaving an attached up-down control its pixels) and skinned scroll bars
// kept in step.
#pragma once

#include "XTPSkinObjectScrollSync.h"

class CXTPSkinObjectEdit : public CXTPSkinObjectScrollSync {
    DECLARE_DYNCREATE(CXTPSkinObjectEdit)
public:
    CXTPSkinObjectEdit();

    // WM_CTLCOLORSTATIC for disabled and read-only edits, else WM_CTLCOLOREDIT.
    UINT GetCtlColorMessage() override;
    // The border, less the 2 pixels an up-down control attached to the edit lays over it.
    void DrawFrame(CDC* pDC) override;
};
