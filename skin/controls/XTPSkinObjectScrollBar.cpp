#include "XTPSkinObjectScrollBar.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectScrollBar, CXTPSkinObjectFrame)

CXTPSkinObjectScrollBar::CXTPSkinObjectScrollBar()
{
    m_strClassName = "SCROLLBAR";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
