/*
 * MDI client windows use the plain window theme class and dialog background message.
 */
#include "XTPSkinObjectMDIClient.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectMDIClient, CXTPSkinObjectFrame)

CXTPSkinObjectMDIClient::CXTPSkinObjectMDIClient()
{
    m_strClassName = "WINDOW";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
