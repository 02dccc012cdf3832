#include "XTPSkinObjectTrackBar.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectTrackBar, CXTPSkinObjectFrame)

CXTPSkinObjectTrackBar::CXTPSkinObjectTrackBar()
{
    m_strClassName = "TRACKBAR";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
