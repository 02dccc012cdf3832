/*
 * Month calendars use the plain window theme class and dialog background message.
 */
#include "XTPSkinObjectMonthCal.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectMonthCal, CXTPSkinObjectFrame)

CXTPSkinObjectMonthCal::CXTPSkinObjectMonthCal()
{
    m_strClassName = "WINDOW";
    m_nCtlColorMessage = WM_CTLCOLORDLG;
}
