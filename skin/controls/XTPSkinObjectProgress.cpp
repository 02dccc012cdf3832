#include "XTPSkinObjectProgress.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectProgress, CXTPSkinObjectFrame)

CXTPSkinObjectProgress::CXTPSkinObjectProgress()
{
    m_strClassName = "PROGRESS";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
