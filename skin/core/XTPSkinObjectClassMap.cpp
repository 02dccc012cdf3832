/*
 * Maps window class names to the skin object classes that skin them, and builds those objects on
 * request. AddClass and AddAlias store entries under an upper-cased key, so lookups ignore ASCII
 * case. Each entry points to a CXTPSkinObjectClassInfo whose reference count is the number of keys
 * sharing it; RemoveAll and replacement release those references, and the info deletes itself when
 * the count reaches zero. CreateObject makes the object through the entry's runtime class and
 * keeps it only if it is a frame skin. AddStandardEntries must add each alias target before its
 * alias, because AddAlias skips a target it cannot find.
 */
#include "XTPSkinObjectClassMap.h"

#include "XTPSkinObjectFrame.h"
#include "XTPSkinObjectButton.h"
#include "XTPSkinObjectComboBox.h"
#include "XTPSkinObjectDateTime.h"
#include "XTPSkinObjectEdit.h"
#include "XTPSkinObjectHeader.h"
#include "XTPSkinObjectListBox.h"
#include "XTPSkinObjectListView.h"
#include "XTPSkinObjectMDIClient.h"
#include "XTPSkinObjectMenu.h"
#include "XTPSkinObjectMonthCal.h"
#include "XTPSkinObjectProgress.h"
#include "XTPSkinObjectScrollBar.h"
#include "XTPSkinObjectSpin.h"
#include "XTPSkinObjectStatusBar.h"
#include "XTPSkinObjectTab.h"
#include "XTPSkinObjectToolBar.h"
#include "XTPSkinObjectTrackBar.h"
#include "XTPSkinObjectTreeView.h"

#include <new>

// Null comes back for an entry without class and for a class that cannot be created dynamically.
// An allocation failure inside the creator also becomes a null result instead of an exception.
CXTPSkinObject* CXTPSkinObjectClassInfo::CreateObject(const char*, LPCREATESTRUCTA)
{
    if (!m_pClass || !m_pClass->m_pfnCreateObject)
        return nullptr;
    CObject* pObject = nullptr;
    try {
        pObject = m_pClass->CreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Every class of the table derives from the frame skin; anything else
    // is not a skin object.
    if (pObject && !pObject->IsKindOf(RUNTIME_CLASS(CXTPSkinObjectFrame))) {
        delete pObject;
        return nullptr;
    }
    // The cast is valid because the check above proved the type. A creator that returned null
    // passes through as null.
    return static_cast<CXTPSkinObjectFrame*>(pObject);
}

void CXTPSkinObjectClassInfo::Release()
{
    // Several keys can share one info, so removing one key leaves the info alive for the others.
    if (--m_nRef == 0)
        delete this;
}

// Entries are released, not deleted, because aliases share their info with the target.
CXTPSkinObjectClassMap::~CXTPSkinObjectClassMap()
{
    RemoveAll();
}

// Only ASCII a to z are upper-cased, so "SysTabControl32" and "systabcontrol32" both become
// "SYSTABCONTROL32". Other bytes stay unchanged, and a null name gives the empty key.
std::string CXTPSkinObjectClassMap::Key(const char* pszClassName)
{
    std::string strKey(pszClassName ? pszClassName : "");
    for (char& ch : strKey) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return strKey;
}

CXTPSkinObjectClassInfo* CXTPSkinObjectClassMap::AddClass(const char* pszClassName, const CRuntimeClass* pClass)
{
    std::string strKey = Key(pszClassName);
    CXTPSkinObjectClassInfo* pInfo = new CXTPSkinObjectClassInfo(pClass, this);
    // Replacing a key releases the old info but does not append the name again, so m_arrNames
    // keeps one row per key in the order first added. Aliases that pointed at the replaced info
    // keep the old one. The map owns the new info's single reference; the returned pointer adds
    // none.
    auto it = m_map.find(strKey);
    if (it != m_map.end()) {
        it->second->Release();
        it->second = pInfo;
    } else {
        m_map.emplace(strKey, pInfo);
        m_arrNames.emplace_back(pszClassName);
    }
    return pInfo;
}

void CXTPSkinObjectClassMap::AddAlias(const char* pszClassName, const char* pszTarget)
{
    if (Lookup(pszClassName))
        return;
    if (!pszTarget || !*pszTarget) {
        AddClass(pszClassName, nullptr);
        return;
    }
    CXTPSkinObjectClassInfo* pInfo = Lookup(pszTarget);
    if (!pInfo)
        return;
    pInfo->AddRef();
    // The alias and its target now share one info with the count raised by one. After ComboBox and
    // ComboBoxEx32, for example, the ComboBox info has count 2, and RemoveAll releases it twice.
    m_map.emplace(Key(pszClassName), pInfo);
    m_arrNames.emplace_back(pszClassName);
}

CXTPSkinObjectClassInfo* CXTPSkinObjectClassMap::Lookup(const char* pszClassName) const
{
    auto it = m_map.find(Key(pszClassName));
    return it == m_map.end() ? nullptr : it->second;
}

void CXTPSkinObjectClassMap::RemoveAll()
{
    for (auto& entry : m_map)
        entry.second->Release();
    m_map.clear();
    m_arrNames.clear();
}

void CXTPSkinObjectClassMap::AddStandardEntries(BOOL bWin95)
{
    // Rows in the order of the table; an alias follows its target.
    AddClass("ComboBox", RUNTIME_CLASS(CXTPSkinObjectComboBox));
    AddAlias("ComboBoxEx32", "ComboBox");
    AddClass("Edit", RUNTIME_CLASS(CXTPSkinObjectEdit));
    AddClass("SysDateTimePick32", RUNTIME_CLASS(CXTPSkinObjectDateTime));
    AddClass("SysMonthCal32", RUNTIME_CLASS(CXTPSkinObjectMonthCal));
    AddClass("ListBox", RUNTIME_CLASS(CXTPSkinObjectListBox));
    AddAlias("ComboLBox", "ListBox");
    AddClass("ScrollBar", RUNTIME_CLASS(CXTPSkinObjectScrollBar));
    AddAlias("ATL:ScrollBar", "ScrollBar");
    AddClass("SysListView32", RUNTIME_CLASS(CXTPSkinObjectListView));
    AddClass("SysHeader32", RUNTIME_CLASS(CXTPSkinObjectHeader));
    AddClass("msctls_statusbar32", RUNTIME_CLASS(CXTPSkinObjectStatusBar));
    AddClass("SysTreeView32", RUNTIME_CLASS(CXTPSkinObjectTreeView));
    AddClass("msctls_progress32", RUNTIME_CLASS(CXTPSkinObjectProgress));
    AddClass("msctls_trackbar32", RUNTIME_CLASS(CXTPSkinObjectTrackBar));
    AddClass("SysTabControl32", RUNTIME_CLASS(CXTPSkinObjectTab));
    AddClass("MDIClient", RUNTIME_CLASS(CXTPSkinObjectMDIClient));
    AddClass("msctls_updown32", RUNTIME_CLASS(CXTPSkinObjectSpin));
    AddClass("ToolbarWindow32", RUNTIME_CLASS(CXTPSkinObjectToolBar));
    AddClass("Button", RUNTIME_CLASS(CXTPSkinObjectButton));
    AddAlias("TButton", "Button");
    AddAlias("TEdit", "Edit");
    AddAlias("TMemo", "Edit");
    AddAlias("TNewProgressBar", "msctls_progress32");
    AddAlias("TRichEditViewer", "Edit");
    AddAlias("TRadioButton", "Button");
    AddAlias("TCheckBox", "Button");
    AddAlias("TComboBox", "ComboBox");
    // Windows 95's popup menus keep the system's look.
    AddClass("#32768", bWin95 ? nullptr : RUNTIME_CLASS(CXTPSkinObjectMenu));
    // An entry without class, so CreateObject gives null for this name.
    AddClass("SysPager", nullptr);
}
