#include "XTPSkinObjectTab.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectTab, CXTPSkinObjectFrame)

CXTPSkinObjectTab::CXTPSkinObjectTab()
{
    m_strClassName = "TAB";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
