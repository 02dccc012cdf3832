/*
 * Popup menu windows use the plain window theme class and dialog background message.
 */
#include "XTPSkinObjectMenu.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectMenu, CXTPSkinObjectFrame)

CXTPSkinObjectMenu::CXTPSkinObjectMenu()
{
    m_strClassName = "WINDOW";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
