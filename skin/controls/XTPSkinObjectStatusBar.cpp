/*
 * Only sets the class name and colour message; the frame skin handles everything else.
 */
#include "XTPSkinObjectStatusBar.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectStatusBar, CXTPSkinObjectFrame)

CXTPSkinObjectStatusBar::CXTPSkinObjectStatusBar()
{
    m_strClassName = "STATUSBAR";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
