// CXTPSkinObjectClassMap: which skin object a window gets, by its window
// class name (compared without regard to case). Each entry shares a
// reference-counted CXTPSkinObjectClassInfo; an alias shares the info of its
// target. An info without runtime class means "no skin object".
#pragma once

#include "Afx.h"

#include <string>
#include <unordered_map>
#include <vector>

class CXTPSkinObject;
class CXTPSkinObjectClassMap;

class CXTPSkinObjectClassInfo {
public:
    CXTPSkinObjectClassInfo(const CRuntimeClass* pClass, CXTPSkinObjectClassMap* pMap)
        : m_pClass(pClass), m_pMap(pMap) {}
    CXTPSkinObjectClassInfo(const CXTPSkinObjectClassInfo&) = delete;
    CXTPSkinObjectClassInfo& operator=(const CXTPSkinObjectClassInfo&) = delete;

    // A new skin object of the entry's class, or null for an entry without
    // class (or when the object cannot be made).
    virtual CXTPSkinObject* CreateObject(const char* pszClassName, LPCREATESTRUCTA lpcs);

    const CRuntimeClass* GetRuntimeClass() const { return m_pClass; }
    CXTPSkinObjectClassMap* GetMap() const { return m_pMap; }
    void AddRef() { ++m_nRef; }
    // Deletes the info when the last reference goes.
    void Release();

protected:
    virtual ~CXTPSkinObjectClassInfo() = default;

    const CRuntimeClass* m_pClass;
    CXTPSkinObjectClassMap* m_pMap;
    int m_nRef = 1;
};

class CXTPSkinObjectClassMap {
public:
    CXTPSkinObjectClassMap() = default;
    ~CXTPSkinObjectClassMap();
    CXTPSkinObjectClassMap(const CXTPSkinObjectClassMap&) = delete;
    CXTPSkinObjectClassMap& operator=(const CXTPSkinObjectClassMap&) = delete;

    // Fills the table with the skin object classes of the program. bWin95
    // leaves popup menus without skin object (Windows 95 draws them itself).
    void AddStandardEntries(BOOL bWin95);

    // Adds (or replaces) an entry; a null class makes an entry without class.
    CXTPSkinObjectClassInfo* AddClass(const char* pszClassName, const CRuntimeClass* pClass);
    // Makes pszClassName share the entry of pszTarget. Nothing when the alias
    // exists already or the target is missing; an empty target adds an entry
    // without class.
    void AddAlias(const char* pszClassName, const char* pszTarget);
    // The entry of a class name, or null.
    CXTPSkinObjectClassInfo* Lookup(const char* pszClassName) const;
    // Releases every entry.
    void RemoveAll();

    // Class names in the order they were added (aliases included).
    const std::vector<std::string>& GetNames() const { return m_arrNames; }

private:
    static std::string Key(const char* pszClassName);

    std::unordered_map<std::string, CXTPSkinObjectClassInfo*> m_map;
    std::vector<std::string> m_arrNames;
};
