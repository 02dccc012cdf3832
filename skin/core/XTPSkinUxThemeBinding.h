// CXTPSkinUxThemeBinding: the system's visual-styles library, bound at run
// time. It lets code ask the real UxTheme (never the skin's replacements)
// whether visual styles are in use and what they look like. A missing
// function or library gives E_FAIL (FALSE for the queries).
#pragma once

#include <windows.h>

class CXTPSkinUxThemeBinding {
public:
    CXTPSkinUxThemeBinding() = default;
    ~CXTPSkinUxThemeBinding();
    CXTPSkinUxThemeBinding(const CXTPSkinUxThemeBinding&) = delete;
    CXTPSkinUxThemeBinding& operator=(const CXTPSkinUxThemeBinding&) = delete;

    // Opens the window's theme data for the class list, closing any earlier.
    HRESULT OpenThemeData(HWND hWnd, LPCWSTR pszClassList);
    void CloseThemeData();
    HANDLE GetHandle() const { return m_hTheme; }
    HRESULT GetThemeColor(int nPartId, int nStateId, int nPropId, COLORREF* pColor);
    static BOOL IsAppThemed();
    static BOOL IsThemeActive();
    static HRESULT GetCurrentThemeName(LPWSTR pszThemeFileName, int cchMaxNameChars, LPWSTR pszColorBuff,
                                       int cchMaxColorChars, LPWSTR pszSizeBuff, int cchMaxSizeChars);

private:
    HANDLE m_hTheme = nullptr;
};
