/* A library of the tests that calls intercepted system functions through its
   own import table, as any module of the process would. */
#include <windows.h>

__declspec(dllexport) DWORD ProbeGetSysColor(int nIndex)
{
    return GetSysColor(nIndex);
}

__declspec(dllexport) HBRUSH ProbeGetSysColorBrush(int nIndex)
{
    return GetSysColorBrush(nIndex);
}

__declspec(dllexport) int ProbeFillRect(HDC hDC, const RECT* pRect, HBRUSH hBrush)
{
    return FillRect(hDC, pRect, hBrush);
}

__declspec(dllexport) BOOL ProbeDeleteObject(HGDIOBJ hObject)
{
    return DeleteObject(hObject);
}

__declspec(dllexport) HMODULE ProbeGetModuleHandle(const char* pszName)
{
    return GetModuleHandleA(pszName);
}

__declspec(dllexport) LRESULT ProbeDefWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}
