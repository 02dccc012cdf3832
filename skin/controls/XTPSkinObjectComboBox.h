// CXTPSkinObjectComboBox: combo boxes: the control's own drawing of its selection inside the
// theme's frame and drop-down button, composed off-screen; simple combo boxes get a ring
// around their edit field.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectComboBox : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectComboBox)
public:
    CXTPSkinObjectComboBox();

    // Paints the whole client area into pDC.
    virtual void DrawComboBox(CDC* pDC);

    // WM_CTLCOLORSTATIC when disabled or when the edit inside is read-only,
    // else WM_CTLCOLOREDIT.
    UINT GetCtlColorMessage() override;
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnDraw(CDC* pDC) override;
    // The ring around the edit field of a CBS_SIMPLE combo box.
    void DrawSimpleComboBox(CDC* pDC);
    // WM_CREATE: the window's own border styles removed.
    LRESULT OnCreateComboBox();

    BOOL m_bHot = FALSE;
    // Set while the control's own procedure paints into the skin's buffer.
    BOOL m_bPainting = FALSE;
};
