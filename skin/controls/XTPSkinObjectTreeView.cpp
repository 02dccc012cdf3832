/*
 * Gives the tree view skin its class name and WM_CTLCOLORLISTBOX colour message.
 */
#include "XTPSkinObjectTreeView.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectTreeView, CXTPSkinObjectFrame)

CXTPSkinObjectTreeView::CXTPSkinObjectTreeView()
{
    m_strClassName = "TREEVIEW";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}
