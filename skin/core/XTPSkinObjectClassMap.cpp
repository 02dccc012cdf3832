#include "XTPSkinObjectClassMap.h"

#include "XTPSkinObjectFrame.h"

#include <new>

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
    return static_cast<CXTPSkinObjectFrame*>(pObject);
}

void CXTPSkinObjectClassInfo::Release()
{
    if (--m_nRef == 0)
        delete this;
}

CXTPSkinObjectClassMap::~CXTPSkinObjectClassMap()
{
    RemoveAll();
}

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
    (void)bWin95; // popup menus get their skin with the menu skin
    // Rows in the order of the table; an alias follows its target.
    AddClass("SysPager", nullptr);
}
