#include "XTPSkinObjectComboBox.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectComboBox, CXTPSkinObjectFrame)

CXTPSkinObjectComboBox::CXTPSkinObjectComboBox()
{
    m_strClassName = "COMBOBOX";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}
