#include "XTPSkinObjectButton.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectButton, CXTPSkinObjectFrame)

CXTPSkinObjectButton::CXTPSkinObjectButton()
{
    m_strClassName = "BUTTON";
    m_nCtlColorMessage = WM_CTLCOLORBTN;
}
