#include "XTPSkinObjectToolBar.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectToolBar, CXTPSkinObjectFrame)

CXTPSkinObjectToolBar::CXTPSkinObjectToolBar()
{
    m_strClassName = "TOOLBAR";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
