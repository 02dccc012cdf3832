#include "XTPSkinObjectDateTime.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectDateTime, CXTPSkinObjectComboBox)

CXTPSkinObjectDateTime::CXTPSkinObjectDateTime()
{
    m_strClassName = "COMBOBOX";
}
