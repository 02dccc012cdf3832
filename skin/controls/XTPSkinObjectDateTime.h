// CXTPSkinObjectDateTime: date-time pickers, drawn like a drop-down combo box: the control's
// date on the theme's window colour, the theme's drop-down button (none for up-down pickers),
// the check glyph of DTS_SHOWNONE and the theme's colours in the drop-down calendar.
#pragma once

#include "XTPSkinObjectComboBox.h"

class CXTPSkinObjectDateTime : public CXTPSkinObjectComboBox {
    DECLARE_DYNCREATE(CXTPSkinObjectDateTime)
public:
    CXTPSkinObjectDateTime();

    void DrawComboBox(CDC* pDC) override;
    void RefreshMetrics() override;
    // The theme's frame image in place of the client edge.
    void DrawFrame(CDC* pDC) override;
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // The part state of frame and button: disabled, hot or normal.
    int GetPickerState() const;
};
