/*
 * Gives list views the list view theme class and list-box background colours.
 */
#include "XTPSkinObjectListView.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectListView, CXTPSkinObjectFrame)

CXTPSkinObjectListView::CXTPSkinObjectListView()
{
    m_strClassName = "LISTVIEW";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}
