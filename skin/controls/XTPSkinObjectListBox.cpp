/*
 * Sets the theme class name and background message used for list boxes.
 */
#include "XTPSkinObjectListBox.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectListBox, CXTPSkinObjectFrame)

CXTPSkinObjectListBox::CXTPSkinObjectListBox()
{
    m_strClassName = "LISTBOX";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}
