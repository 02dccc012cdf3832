#include "XTPSkinObjectSpin.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectSpin, CXTPSkinObjectFrame)

CXTPSkinObjectSpin::CXTPSkinObjectSpin()
{
    m_strClassName = "SPIN";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
