#include "XTPSkinObjectHeader.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectHeader, CXTPSkinObjectFrame)

CXTPSkinObjectHeader::CXTPSkinObjectHeader()
{
    m_strClassName = "HEADER";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
