#include "XTPSkinObjectEdit.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectEdit, CXTPSkinObjectFrame)

CXTPSkinObjectEdit::CXTPSkinObjectEdit()
{
    m_strClassName = "EDIT";
}
