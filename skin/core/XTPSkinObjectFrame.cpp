#include "XTPSkinObjectFrame.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectFrame, CWnd)

CXTPSkinObjectFrame::CXTPSkinObjectFrame()
{
    m_strClassName = "WINDOW";
}

CXTPSkinObjectFrame::~CXTPSkinObjectFrame() = default;

void CXTPSkinObjectFrame::RedrawScrollBar(int)
{
}

BOOL CXTPSkinObjectFrame::GetScrollTrackPos(int, int&) const
{
    return FALSE;
}
