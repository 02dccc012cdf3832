/*
 * Answers property queries for one theme class. Each typed getter asks GetValue, which looks the
 * (part, state, property) triple up once in the engine's current schema and keeps the answer, a
 * miss included, in m_mapValues; the getter then returns the value or its default. Images the
 * theme names are loaded through the engine's theme file on first request and owned by
 * m_mapImages, so a pointer handed out stays valid while this handle lives. Colours that are found
 * pass through the engine's colour filters before they are returned.
 */
#include "XTPSkinThemeClass.h"

#include "XTPSkinEngine.h"
#include "XTPSkinThemeFile.h"
#include "XTPSkinThemeImage.h"
#include "XTPSkinThemeSchema.h"

#include <new>

// The class id is looked up once from the name, so every later query uses the number.
CXTPSkinThemeClass::CXTPSkinThemeClass(CXTPSkinEngine* pEngine, const char* pszClassName)
    : m_pEngine(pEngine), m_strClassName(pszClassName), m_nClassId(::GetClassId(pszClassName))
{
}

CXTPSkinThemeClass::~CXTPSkinThemeClass() = default;

CXTPSkinThemeSchema* CXTPSkinThemeClass::GetSchema() const
{
    // Without an engine there is no schema, and every getter falls back to its default.
    return m_pEngine ? m_pEngine->GetSchema() : nullptr;
}

const CXTPSkinThemeValue* CXTPSkinThemeClass::GetValue(int nPartId, int nStateId, int nPropId, int nType)
{
    // Ids that do not fit the key would alias other entries of the cache;
    // the schema has no value for them anyway.
    if (!XTPSkinIsValidKeyPart(m_nClassId, nPartId, nStateId, nPropId))
        return nullptr;
    // Property sits in the low 14 bits, part in the 6 bits above, and state from bit 20. For
    // example, state 2, part 3 and property 4 give 2097152 + 49152 + 4 = 2146308.
    DWORD nKey = ((DWORD)nStateId << 20) + ((DWORD)nPartId << 14) + (DWORD)nPropId;
    auto it = m_mapValues.find(nKey);
    if (it != m_mapValues.end())
        return it->second && it->second->m_nType == nType ? it->second : nullptr;

    CXTPSkinThemeSchema* pSchema = GetSchema();
    if (!pSchema)
        return nullptr;
    const CXTPSkinThemeValue* pValue = pSchema->FindValue(m_nClassId, nPartId, nStateId, nPropId);
    // A value of another type is not cached, so a later request with the matching type still
    // reaches the schema and caches it.
    if (pValue && pValue->m_nType != nType)
        return nullptr;
    // Without memory for the cache the value is simply looked up again.
    try {
        // emplace keeps the first entry stored for a key, a null miss included.
        m_mapValues.emplace(nKey, pValue);
    } catch (const std::bad_alloc&) {
    }
    return pValue;
}

CString CXTPSkinThemeClass::GetThemeString(int nPartId, int nStateId, int nPropId, const char* pszDefault)
{
    const CXTPSkinThemeValue* pValue = GetValue(nPartId, nStateId, nPropId, XTP_SKINVALUE_STRING);
    return pValue ? pValue->m_strValue : CString(pszDefault);
}

RECT CXTPSkinThemeClass::GetThemeRect(int nPartId, int nStateId, int nPropId, int nLeft, int nTop, int nRight,
                                      int nBottom)
{
    const CXTPSkinThemeValue* pValue = GetValue(nPartId, nStateId, nPropId, XTP_SKINVALUE_RECT);
    return pValue ? pValue->m_rcValue : RECT{nLeft, nTop, nRight, nBottom};
}

int CXTPSkinThemeClass::GetThemeInt(int nPartId, int nStateId, int nPropId, int nDefault)
{
    const CXTPSkinThemeValue* pValue = GetValue(nPartId, nStateId, nPropId, XTP_SKINVALUE_INT);
    return pValue ? pValue->m_nValue : nDefault;
}

BOOL CXTPSkinThemeClass::GetThemeBool(int nPartId, int nStateId, int nPropId, BOOL bDefault)
{
    const CXTPSkinThemeValue* pValue = GetValue(nPartId, nStateId, nPropId, XTP_SKINVALUE_BOOL);
    return pValue ? pValue->m_nValue : bDefault;
}

COLORREF CXTPSkinThemeClass::GetThemeColor(int nPartId, int nStateId, int nPropId, COLORREF clrDefault)
{
    const CXTPSkinThemeValue* pValue = GetValue(nPartId, nStateId, nPropId, XTP_SKINVALUE_COLOR);
    if (!pValue)
        return clrDefault;
    COLORREF clr = pValue->m_clrValue;
    // The filter rewrites clr in place; without an engine the theme's colour is returned
    // unfiltered.
    if (m_pEngine)
        m_pEngine->ApplyColorFilters(&clr);
    return clr;
}

int CXTPSkinThemeClass::GetThemeEnumValue(int nPartId, int nStateId, int nPropId, int nDefault)
{
    const CXTPSkinThemeValue* pValue = GetValue(nPartId, nStateId, nPropId, XTP_SKINVALUE_ENUM);
    return pValue ? pValue->m_nValue : nDefault;
}

POINT CXTPSkinThemeClass::GetThemePosition(int nPartId, int nStateId, int nPropId, int nDefaultX, int nDefaultY)
{
    const CXTPSkinThemeValue* pValue = GetValue(nPartId, nStateId, nPropId, XTP_SKINVALUE_POSITION);
    return pValue ? pValue->m_ptValue : POINT{nDefaultX, nDefaultY};
}

CXTPSkinThemeImage* CXTPSkinThemeClass::GetImage(const char* pszImageFile)
{
    // Empty names and a handle without an engine never reach the cache or the theme file.
    if (!pszImageFile || !*pszImageFile || !m_pEngine)
        return nullptr;
    try {
        CString strName(pszImageFile);
        auto it = m_mapImages.find(strName);
        if (it != m_mapImages.end())
            return it->second.get();

        // An image that cannot be loaded is remembered as such by the theme
        // file, which answers at once the next time.
        CXTPSkinThemeFile* pThemeFile = m_pEngine->GetThemeFile();
        // The theme file's raw pointer goes into a unique_ptr at once, so it is freed if inserting
        // it into the map throws.
        std::unique_ptr<CXTPSkinThemeImage> pImage(pThemeFile ? pThemeFile->LoadImage(pszImageFile) : nullptr);
        if (!pImage)
            return nullptr;
        // The raw pointer is taken before the move, which empties pImage.
        CXTPSkinThemeImage* pResult = pImage.get();
        m_mapImages[strName] = std::move(pImage);
        return pResult;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
