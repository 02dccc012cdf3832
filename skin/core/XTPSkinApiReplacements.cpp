#include "XTPSkinApiReplacements.h"

#include "XTPSkinApiHooks.h"
#include "XTPSkinEngine.h"
#include "XTPSkinObject.h"
#include "XTPSkinObjectFrame.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeFile.h"
#include "XTPSkinThemeMetrics.h"
#include "XTPSkinThemeSchema.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <new>
#include <string>

namespace {

template <typename Fn>
FARPROC AsFarProc(Fn pfn)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(pfn));
}

// The engine while it has a theme loaded, else null.
CXTPSkinEngine* LoadedEngine()
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance();
    return pEngine && pEngine->IsLoaded() ? pEngine : nullptr;
}

CXTPSkinThemeMetrics* LoadedMetrics()
{
    CXTPSkinEngine* pEngine = LoadedEngine();
    return pEngine ? pEngine->GetMetrics() : nullptr;
}

// The frame skin of a window while a theme is loaded; null for windows
// without one and for windows that opted out of skinning.
CXTPSkinObjectFrame* FindFrame(HWND hWnd)
{
    CXTPSkinEngine* pEngine = LoadedEngine();
    CXTPSkinObject* pObject = pEngine && hWnd ? pEngine->FindSkinObject(hWnd) : nullptr;
    if (!pObject || pObject->IsOptedOut())
        return nullptr;
    return static_cast<CXTPSkinObjectFrame*>(pObject);
}

// --- Colours and brushes ---------------------------------------------------

DWORD WINAPI XTPGetSysColor(int nIndex)
{
    CXTPSkinThemeMetrics* pMetrics = LoadedMetrics();
    if (pMetrics && nIndex >= 0 && nIndex < XTP_SKINMETRICS_COLORS && pMetrics->m_clrTheme[nIndex] != (COLORREF)-1)
        return pMetrics->m_clrTheme[nIndex];
    return XTP_SKIN_REAL(GetSysColor)(nIndex);
}

HBRUSH WINAPI XTPGetSysColorBrush(int nIndex)
{
    CXTPSkinThemeMetrics* pMetrics = LoadedMetrics();
    if (pMetrics && nIndex >= 1 && nIndex < XTP_SKINMETRICS_COLORS && pMetrics->m_brTheme[nIndex])
        return pMetrics->m_brTheme[nIndex];
    return XTP_SKIN_REAL(GetSysColorBrush)(nIndex);
}

BOOL WINAPI XTPDeleteObject(HGDIOBJ hObject)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance();
    // The theme's colour brushes are shared by everyone who asked for them.
    if (pEngine && pEngine->GetMetrics() && pEngine->GetMetrics()->IsMetricsBrush(hObject))
        return FALSE;
    return XTP_SKIN_REAL(DeleteObject)(hObject);
}

int WINAPI XTPFillRect(HDC hDC, const RECT* pRect, HBRUSH hBrush)
{
    ULONG_PTR nValue = reinterpret_cast<ULONG_PTR>(hBrush);
    CXTPSkinThemeMetrics* pMetrics = LoadedMetrics();
    if (pMetrics && nValue >= 1 && nValue <= 30 && pMetrics->m_brTheme[nValue - 1])
        hBrush = pMetrics->m_brTheme[nValue - 1];
    return XTP_SKIN_REAL(FillRect)(hDC, pRect, hBrush);
}

// --- Edges and frame controls ----------------------------------------------

// Paints a rectangle in one colour without a brush.
void FillSolid(HDC hDC, const RECT& rc, COLORREF clr)
{
    COLORREF clrOld = SetBkColor(hDC, clr);
    ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    SetBkColor(hDC, clrOld);
}

void DrawDiagonal(HDC hDC, RECT& rc, UINT nFlags, COLORREF clr)
{
    HPEN hPen = CreatePen(PS_SOLID, 1, clr);
    HGDIOBJ hOld = SelectObject(hDC, hPen);
    // The line runs towards the corner the side flags name.
    BOOL bTop = (nFlags & BF_TOP) != 0;
    BOOL bRight = (nFlags & BF_RIGHT) != 0;
    POINT ptFrom, ptTo;
    if (bTop && bRight) { // ends top right
        ptFrom = {rc.left, rc.bottom - 1};
        ptTo = {rc.right, rc.top - 1};
    } else if (bTop) { // ends top left
        ptFrom = {rc.right - 1, rc.bottom - 1};
        ptTo = {rc.left - 1, rc.top - 1};
    } else if (bRight) { // ends bottom right
        ptFrom = {rc.left, rc.top};
        ptTo = {rc.right, rc.bottom};
    } else { // ends bottom left
        ptFrom = {rc.right - 1, rc.top};
        ptTo = {rc.left - 1, rc.bottom};
    }
    MoveToEx(hDC, ptFrom.x, ptFrom.y, nullptr);
    LineTo(hDC, ptTo.x, ptTo.y);
    SelectObject(hDC, hOld);
    XTP_SKIN_REAL(DeleteObject)(hPen);
    if (nFlags & BF_LEFT)
        rc.left++;
    if (nFlags & BF_TOP)
        rc.top++;
    if (nFlags & BF_RIGHT)
        rc.right--;
    if (nFlags & BF_BOTTOM)
        rc.bottom--;
}

// One pass of an edge: the outer or the inner line pair.
void DrawEdgePass(HDC hDC, RECT& rc, UINT nFlags, COLORREF clrTopLeft, COLORREF clrBottomRight,
                  const CXTPSkinThemeMetrics* pMetrics)
{
    if (nFlags & BF_DIAGONAL) {
        DrawDiagonal(hDC, rc, nFlags, (nFlags & BF_BOTTOM) ? clrBottomRight : clrTopLeft);
        return;
    }
    int cx = pMetrics ? pMetrics->m_cxBorder : 1;
    int cy = pMetrics ? pMetrics->m_cyBorder : 1;
    if (nFlags & BF_RIGHT) {
        FillSolid(hDC, {rc.right - cx, rc.top, rc.right, rc.bottom}, clrBottomRight);
        rc.right -= cx;
    }
    if (nFlags & BF_BOTTOM) {
        FillSolid(hDC, {rc.left, rc.bottom - cy, rc.right, rc.bottom}, clrBottomRight);
        rc.bottom -= cy;
    }
    if (nFlags & BF_LEFT) {
        FillSolid(hDC, {rc.left, rc.top, rc.left + cx, rc.bottom}, clrTopLeft);
        rc.left += cx;
    }
    if (nFlags & BF_TOP) {
        FillSolid(hDC, {rc.left, rc.top, rc.right, rc.top + cy}, clrTopLeft);
        rc.top += cy;
    }
}

BOOL WINAPI XTPDrawEdgeReplacement(HDC hDC, LPRECT pRect, UINT nEdge, UINT nFlags)
{
    return XTPSkinDrawEdge(hDC, pRect, nEdge, nFlags);
}

BOOL DrawThemedPart(HDC hDC, const char* pszClass, int nPartId, int nStateId, const RECT* pRect)
{
    CXTPSkinEngine* pEngine = LoadedEngine();
    return pEngine && pEngine->GetThemeClass(pszClass)->DrawThemeBackground(hDC, nPartId, nStateId, pRect);
}

BOOL WINAPI XTPDrawFrameControl(HDC hDC, LPRECT pRect, UINT nType, UINT nState)
{
    if (pRect && LoadedEngine()) {
        if (nType == DFC_SCROLL && nState == DFCS_SCROLLSIZEGRIP) {
            FillSolid(hDC, *pRect, XTPGetSysColor(COLOR_BTNFACE));
            DrawThemedPart(hDC, "SCROLLBAR", SBP_SIZEBOX, 1, pRect);
            return TRUE;
        }
        if (nType == DFC_SCROLL && (nState & 0xF) <= DFCS_SCROLLRIGHT) {
            int nArrow = static_cast<int>(nState & 0xF);
            int nOffset = (nState & DFCS_INACTIVE) ? 4 : (nState & DFCS_PUSHED) ? 3 : 1;
            DrawThemedPart(hDC, "SCROLLBAR", SBP_ARROWBTN, nArrow * 4 + nOffset, pRect);
            return TRUE;
        }
        if (nType == DFC_BUTTON && (nState & 0xFF) == DFCS_BUTTONPUSH && !(nState & 0xFFFF0000) &&
            !(nState & 0xDD00)) {
            RECT rc = *pRect;
            XTPSkinDrawEdge(hDC, &rc, (nState & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
            FillSolid(hDC, rc, XTPGetSysColor(COLOR_BTNFACE));
            if (nState & DFCS_ADJUSTRECT)
                *pRect = rc;
            return TRUE;
        }
    }
    return XTP_SKIN_REAL(DrawFrameControl)(hDC, pRect, nType, nState);
}

// --- Scroll bars -------------------------------------------------------------

int WINAPI XTPSetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    auto pfnReal = XTP_SKIN_REAL(SetScrollPos);
    CXTPSkinObjectFrame* pFrame = FindFrame(hWnd);
    if (!pFrame)
        return pfnReal(hWnd, nBar, nPos, bRedraw);
    int nResult = pfnReal(hWnd, nBar, nPos, FALSE);
    if (bRedraw) {
        if (nBar == SB_CTL)
            InvalidateRect(hWnd, nullptr, FALSE);
        else
            pFrame->RedrawScrollBar(nBar);
    }
    return nResult;
}

int WINAPI XTPSetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO pInfo, BOOL bRedraw)
{
    auto pfnReal = XTP_SKIN_REAL(SetScrollInfo);
    CXTPSkinObjectFrame* pFrame = FindFrame(hWnd);
    if (!pFrame || nBar == SB_CTL || !bRedraw)
        return pfnReal(hWnd, nBar, pInfo, bRedraw);
    int nResult = pfnReal(hWnd, nBar, pInfo, FALSE);
    pFrame->RedrawScrollBar(nBar);
    return nResult;
}

BOOL WINAPI XTPEnableScrollBar(HWND hWnd, UINT nWhich, UINT nArrows)
{
    auto pfnReal = XTP_SKIN_REAL(EnableScrollBar);
    CXTPSkinObjectFrame* pFrame = FindFrame(hWnd);
    if (!pFrame)
        return pfnReal(hWnd, nWhich, nArrows);
    BOOL bResult = pfnReal(hWnd, nWhich, nArrows);
    if (nWhich == SB_HORZ || nWhich == SB_BOTH)
        pFrame->RedrawScrollBar(SB_HORZ);
    if (nWhich == SB_VERT || nWhich == SB_BOTH)
        pFrame->RedrawScrollBar(SB_VERT);
    return bResult;
}

BOOL WINAPI XTPGetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO pInfo)
{
    BOOL bResult = XTP_SKIN_REAL(GetScrollInfo)(hWnd, nBar, pInfo);
    if (pInfo && (pInfo->fMask & SIF_TRACKPOS)) {
        int nPos = 0;
        CXTPSkinObjectFrame* pFrame = FindFrame(hWnd);
        if (pFrame && pFrame->GetScrollTrackPos(nBar, nPos))
            pInfo->nTrackPos = nPos;
    }
    return bResult;
}

// --- Metrics -----------------------------------------------------------------

// The theme's font of class "SYSMETRICS", if it has one.
BOOL GetThemeSysFont(CXTPSkinEngine* pEngine, int nPropId, LOGFONTA& lf)
{
    CXTPSkinThemeSchema* pSchema = pEngine->GetSchema();
    return pSchema && pSchema->GetFont(pEngine->GetThemeClass("SYSMETRICS")->GetClassId(), 0, 0, nPropId, lf) == S_OK;
}

BOOL WINAPI XTPSystemParametersInfoA(UINT nAction, UINT uiParam, PVOID pvParam, UINT fWinIni)
{
    BOOL bResult = XTP_SKIN_REAL(SystemParametersInfoA)(nAction, uiParam, pvParam, fWinIni);
    CXTPSkinEngine* pEngine = LoadedEngine();
    if (!pEngine || !pvParam || !bResult)
        return bResult;
    LOGFONTA lf;
    if (nAction == SPI_GETICONTITLELOGFONT && uiParam == sizeof(LOGFONTA)) {
        if (GetThemeSysFont(pEngine, TMT_ICONTITLEFONT, lf))
            *static_cast<LOGFONTA*>(pvParam) = lf;
    } else if (nAction == SPI_GETNONCLIENTMETRICS && uiParam == 340) {
        auto pMetrics = static_cast<NONCLIENTMETRICSA*>(pvParam);
        if (GetThemeSysFont(pEngine, TMT_MENUFONT, lf))
            pMetrics->lfMenuFont = lf;
        if (GetThemeSysFont(pEngine, TMT_STATUSFONT, lf))
            pMetrics->lfStatusFont = lf;
        if (GetThemeSysFont(pEngine, TMT_CAPTIONFONT, lf))
            pMetrics->lfCaptionFont = lf;
    }
    return bResult;
}

BOOL WINAPI XTPAdjustWindowRectEx(LPRECT pRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    auto pfnReal = XTP_SKIN_REAL(AdjustWindowRectEx);
    CXTPSkinEngine* pEngine = LoadedEngine();
    BOOL bMetrics = pEngine && (pEngine->GetOptions() & SKIN_OPTION_METRICS) && pEngine->GetSchema();
    const DWORD dwMaximizedCaption = WS_BORDER | WS_DLGFRAME | WS_MAXIMIZE;
    BOOL bMaximizedTopLevel = (dwStyle & dwMaximizedCaption) == dwMaximizedCaption && !(dwStyle & WS_CHILD);
    if (pRect && !bMenu && bMetrics && (dwStyle & WS_THICKFRAME) && !bMaximizedTopLevel) {
        RECT rcBorders = pEngine->GetSchema()->GetFrameBorders(dwStyle, dwExStyle);
        pRect->left -= rcBorders.left;
        pRect->top -= rcBorders.top;
        pRect->right += rcBorders.right;
        pRect->bottom += rcBorders.bottom;
        return TRUE;
    }
    BOOL bResult = pfnReal(pRect, dwStyle, bMenu, dwExStyle);
    if (bResult && pRect && (dwStyle & WS_CAPTION) == WS_CAPTION && bMetrics) {
        CXTPSkinThemeMetrics* pMetrics = pEngine->GetMetrics();
        if (dwExStyle & WS_EX_TOOLWINDOW)
            pRect->top += pMetrics->m_cyOsSmallCaption - pMetrics->m_cySmallCaption;
        else
            pRect->top += pMetrics->m_cyOsCaption - pMetrics->m_cyCaption;
    }
    return bResult;
}

// --- Default procedures -----------------------------------------------------

template <int nSlot, int nKind, typename Fn>
LRESULT RouteDefaultProc(Fn pfnImport, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Fn pfnReal = XTPSkinRealFunction(nSlot, pfnImport);
    LRESULT lResult = 0;
    if (CXTPSkinObject::HandleInDefaultProc(hWnd, AsFarProc(pfnReal), nKind, 0, nMsg, &wParam,
                                            &lParam, &lResult))
        return lResult;
    return pfnReal(hWnd, nMsg, wParam, lParam);
}

LRESULT WINAPI XTPDefWindowProcA(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefaultProc<xtpSkinSlot_DefWindowProcA, xtpSkinDefProcDefWindowProc>(&::DefWindowProcA, hWnd, nMsg,
                                                                                      wParam, lParam);
}

LRESULT WINAPI XTPDefWindowProcW(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefaultProc<xtpSkinSlot_DefWindowProcW, xtpSkinDefProcDefWindowProc>(&::DefWindowProcW, hWnd, nMsg,
                                                                                      wParam, lParam);
}

LRESULT WINAPI XTPDefDlgProcA(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefaultProc<xtpSkinSlot_DefDlgProcA, xtpSkinDefProcDefDlgProc>(&::DefDlgProcA, hWnd, nMsg, wParam,
                                                                                lParam);
}

LRESULT WINAPI XTPDefDlgProcW(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefaultProc<xtpSkinSlot_DefDlgProcW, xtpSkinDefProcDefDlgProc>(&::DefDlgProcW, hWnd, nMsg, wParam,
                                                                                lParam);
}

LRESULT WINAPI XTPDefMDIChildProcA(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefaultProc<xtpSkinSlot_DefMDIChildProcA, xtpSkinDefProcDefMDIChildProc>(&::DefMDIChildProcA, hWnd,
                                                                                          nMsg, wParam, lParam);
}

LRESULT WINAPI XTPDefMDIChildProcW(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefaultProc<xtpSkinSlot_DefMDIChildProcW, xtpSkinDefProcDefMDIChildProc>(&::DefMDIChildProcW, hWnd,
                                                                                          nMsg, wParam, lParam);
}

template <int nSlot, typename Fn>
LRESULT RouteDefFrameProc(Fn pfnImport, HWND hWnd, HWND hMDIClient, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Fn pfnReal = XTPSkinRealFunction(nSlot, pfnImport);
    LRESULT lResult = 0;
    if (CXTPSkinObject::HandleInDefaultProc(hWnd, AsFarProc(pfnReal), xtpSkinDefProcDefFrameProc,
                                            reinterpret_cast<LONG_PTR>(hMDIClient), nMsg, &wParam, &lParam, &lResult))
        return lResult;
    return pfnReal(hWnd, hMDIClient, nMsg, wParam, lParam);
}

LRESULT WINAPI XTPDefFrameProcA(HWND hWnd, HWND hMDIClient, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefFrameProc<xtpSkinSlot_DefFrameProcA>(&::DefFrameProcA, hWnd, hMDIClient, nMsg, wParam, lParam);
}

LRESULT WINAPI XTPDefFrameProcW(HWND hWnd, HWND hMDIClient, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteDefFrameProc<xtpSkinSlot_DefFrameProcW>(&::DefFrameProcW, hWnd, hMDIClient, nMsg, wParam, lParam);
}

template <int nSlot, typename Fn>
LRESULT RouteCallWindowProc(Fn pfnImport, WNDPROC pfnProc, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Fn pfnReal = XTPSkinRealFunction(nSlot, pfnImport);
    LRESULT lResult = 0;
    if (pfnProc &&
        CXTPSkinObject::HandleInDefaultProc(hWnd, AsFarProc(pfnReal), xtpSkinDefProcCallWindowProc,
                                            reinterpret_cast<LONG_PTR>(pfnProc), nMsg, &wParam, &lParam, &lResult))
        return lResult;
    return pfnReal(pfnProc, hWnd, nMsg, wParam, lParam);
}

LRESULT WINAPI XTPCallWindowProcA(WNDPROC pfnProc, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteCallWindowProc<xtpSkinSlot_CallWindowProcA>(&::CallWindowProcA, pfnProc, hWnd, nMsg, wParam, lParam);
}

LRESULT WINAPI XTPCallWindowProcW(WNDPROC pfnProc, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteCallWindowProc<xtpSkinSlot_CallWindowProcW>(&::CallWindowProcW, pfnProc, hWnd, nMsg, wParam, lParam);
}

// A class whose procedure is one of the default-procedure replacements
// (code that took the address of DefWindowProc while it was patched) gets
// the real function, so that it still works once the patches are gone.
template <typename WNDCLASS_T>
WNDPROC RealClassProc(const WNDCLASS_T* pClass, BOOL bUnicode)
{
    struct PROC_PAIR {
        WNDPROC pfnReplacement;
        int nSlot;
    };
    const PROC_PAIR arrAnsi[] = {
        {&XTPDefWindowProcA, xtpSkinSlot_DefWindowProcA},
        {reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(&XTPDefFrameProcA)), xtpSkinSlot_DefFrameProcA},
        {&XTPDefMDIChildProcA, xtpSkinSlot_DefMDIChildProcA},
        {&XTPDefDlgProcA, xtpSkinSlot_DefDlgProcA},
    };
    const PROC_PAIR arrWide[] = {
        {&XTPDefWindowProcW, xtpSkinSlot_DefWindowProcW},
        {reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(&XTPDefFrameProcW)), xtpSkinSlot_DefFrameProcW},
        {&XTPDefMDIChildProcW, xtpSkinSlot_DefMDIChildProcW},
        {&XTPDefDlgProcW, xtpSkinSlot_DefDlgProcW},
    };
    for (const PROC_PAIR& pair : bUnicode ? arrWide : arrAnsi) {
        FARPROC pfnReal = CXTPSkinApiHooks::GetRealFunction(pair.nSlot);
        if (pClass && pClass->lpfnWndProc == pair.pfnReplacement && pfnReal)
            return reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(pfnReal));
    }
    return nullptr;
}

template <typename WNDCLASS_T, typename Fn>
ATOM RegisterWithRealProc(Fn pfnReal, const WNDCLASS_T* pClass, BOOL bUnicode)
{
    if (WNDPROC pfnProc = RealClassProc(pClass, bUnicode)) {
        WNDCLASS_T wc = *pClass;
        wc.lpfnWndProc = pfnProc;
        return pfnReal(&wc);
    }
    return pfnReal(pClass);
}

ATOM WINAPI XTPRegisterClassA(const WNDCLASSA* pClass)
{
    return RegisterWithRealProc(XTP_SKIN_REAL(RegisterClassA), pClass, FALSE);
}

ATOM WINAPI XTPRegisterClassW(const WNDCLASSW* pClass)
{
    return RegisterWithRealProc(XTP_SKIN_REAL(RegisterClassW), pClass, TRUE);
}

// --- Threads and libraries ---------------------------------------------------

struct THREAD_START {
    LPTHREAD_START_ROUTINE pfnStart;
    LPVOID pParam;
};

DWORD WINAPI SkinnedThreadStart(LPVOID pParam)
{
    THREAD_START start = *static_cast<THREAD_START*>(pParam);
    HeapFree(GetProcessHeap(), 0, pParam);
    if (CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance())
        pEngine->InstallCreationHook();
    return start.pfnStart(start.pParam);
}

HANDLE WINAPI XTPCreateThread(LPSECURITY_ATTRIBUTES pAttributes, SIZE_T nStackSize, LPTHREAD_START_ROUTINE pfnStart,
                              LPVOID pParam, DWORD dwFlags, LPDWORD pThreadId)
{
    auto pfnReal = XTP_SKIN_REAL(CreateThread);
    CXTPSkinEngine* pEngine = LoadedEngine();
    if (pEngine && pEngine->IsHookNewThreads() && pfnStart) {
        auto pStart = static_cast<THREAD_START*>(HeapAlloc(GetProcessHeap(), 0, sizeof(THREAD_START)));
        if (pStart) {
            *pStart = {pfnStart, pParam};
            HANDLE hThread = pfnReal(pAttributes, nStackSize, &SkinnedThreadStart, pStart, dwFlags, pThreadId);
            if (!hThread)
                HeapFree(GetProcessHeap(), 0, pStart);
            return hThread;
        }
    }
    return pfnReal(pAttributes, nStackSize, pfnStart, pParam, dwFlags, pThreadId);
}

HMODULE AfterLoad(HMODULE hModule, DWORD dwFlags)
{
    if (CXTPSkinApiHooks* pHooks = CXTPSkinApiHooks::GetInstance())
        pHooks->HookNewModules(hModule, dwFlags);
    return hModule;
}

HMODULE WINAPI XTPLoadLibraryA(LPCSTR pszName)
{
    return AfterLoad(XTP_SKIN_REAL(LoadLibraryA)(pszName), 0);
}

HMODULE WINAPI XTPLoadLibraryW(LPCWSTR pszName)
{
    return AfterLoad(XTP_SKIN_REAL(LoadLibraryW)(pszName), 0);
}

HMODULE WINAPI XTPLoadLibraryExA(LPCSTR pszName, HANDLE hFile, DWORD dwFlags)
{
    return AfterLoad(XTP_SKIN_REAL(LoadLibraryExA)(pszName, hFile, dwFlags), dwFlags);
}

HMODULE WINAPI XTPLoadLibraryExW(LPCWSTR pszName, HANDLE hFile, DWORD dwFlags)
{
    return AfterLoad(XTP_SKIN_REAL(LoadLibraryExW)(pszName, hFile, dwFlags), dwFlags);
}

HMODULE WINAPI XTPGetModuleHandleA(LPCSTR pszName)
{
    CXTPSkinEngine* pEngine = LoadedEngine();
    if (pszName && pEngine && (pEngine->GetOptions() & SKIN_OPTION_COLORS) && lstrcmpiA(pszName, "UxTheme.dll") == 0)
        return XTP_SKIN_UXTHEME_HANDLE;
    return XTP_SKIN_REAL(GetModuleHandleA)(pszName);
}

FARPROC WINAPI XTPGetProcAddress(HMODULE hModule, LPCSTR pszName)
{
    auto pfnReal = XTP_SKIN_REAL(GetProcAddress);
    // Ordinals are values of 16 bits.
    if (reinterpret_cast<ULONG_PTR>(pszName) <= 0xFFFF)
        return pfnReal(hModule, pszName);
    CXTPSkinApiHooks* pHooks = CXTPSkinApiHooks::GetInstance();
    if (!pHooks)
        return pfnReal(hModule, pszName);
    if (hModule == XTP_SKIN_UXTHEME_HANDLE) {
        CXTPSkinApiFunction* pEntry = pHooks->FindHook("UXTHEME.DLL", pszName);
        return pEntry ? pEntry->m_pfnReplacement : pfnReal(hModule, pszName);
    }
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(hModule, szPath, MAX_PATH);
    const char* pszFile = strrchr(szPath, '\\');
    pszFile = pszFile ? pszFile + 1 : szPath;
    // The real visual-styles library keeps its own functions.
    if (lstrcmpiA(pszFile, "UxTheme.dll") == 0)
        return pfnReal(hModule, pszName);
    CXTPSkinApiFunction* pEntry = *pszFile ? pHooks->FindHook(pszFile, pszName) : nullptr;
    return pEntry && pEntry->m_pfnReplacement ? pEntry->m_pfnReplacement : pfnReal(hModule, pszName);
}

// --- Visual styles -------------------------------------------------------------

CXTPSkinThemeClass* ThemeClassOf(HTHEME hTheme)
{
    CXTPSkinEngine* pEngine = LoadedEngine();
    return pEngine && hTheme && pEngine->IsThemeClassHandle(hTheme) ? static_cast<CXTPSkinThemeClass*>(hTheme)
                                                                    : nullptr;
}

HTHEME WINAPI XTPOpenThemeData(HWND, LPCWSTR pszClassList)
{
    CXTPSkinEngine* pEngine = LoadedEngine();
    if (!pEngine || !pszClassList)
        return nullptr;
    int cb = WideCharToMultiByte(CP_ACP, 0, pszClassList, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 0)
        return nullptr;
    std::string strClass(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_ACP, 0, pszClassList, -1, &strClass[0], cb, nullptr, nullptr);
    return reinterpret_cast<HTHEME>(pEngine->GetThemeClass(strClass.c_str()));
}

HRESULT WINAPI XTPCloseThemeData(HTHEME)
{
    return S_OK;
}

HRESULT WINAPI XTPDrawThemeBackground(HTHEME hTheme, HDC hDC, int nPartId, int nStateId, const RECT* pRect,
                                      const RECT*)
{
    CXTPSkinThemeClass* pClass = ThemeClassOf(hTheme);
    if (!pClass || !pRect)
        return E_FAIL;
    return pClass->DrawThemeBackground(hDC, nPartId, nStateId, pRect) ? S_OK : E_FAIL;
}

HRESULT WINAPI XTPGetThemeColor(HTHEME hTheme, int nPartId, int nStateId, int nPropId, COLORREF* pColor)
{
    CXTPSkinThemeClass* pClass = ThemeClassOf(hTheme);
    if (!pClass || !pColor)
        return E_FAIL;
    COLORREF clr = pClass->GetThemeColor(nPartId, nStateId, nPropId, (COLORREF)-1);
    if (clr == (COLORREF)-1)
        return E_FAIL;
    *pColor = clr;
    return S_OK;
}

HRESULT WINAPI XTPGetThemePartSize(HTHEME hTheme, HDC, int nPartId, int nStateId, LPCRECT pRect, THEMESIZE eSize,
                                   SIZE* pSize)
{
    CXTPSkinThemeClass* pClass = ThemeClassOf(hTheme);
    if (!pClass)
        return E_FAIL;
    return pClass->GetThemePartSize(nPartId, nStateId, pRect, static_cast<int>(eSize), pSize) ? S_OK : E_FAIL;
}

BOOL WINAPI XTPIsAppThemed()
{
    return TRUE;
}

BOOL WINAPI XTPIsThemeActive()
{
    return TRUE;
}

HRESULT WINAPI XTPGetCurrentThemeName(LPWSTR pszThemeFileName, int cchMaxNameChars, LPWSTR pszColorBuff,
                                      int cchMaxColorChars, LPWSTR pszSizeBuff, int cchMaxSizeChars)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance();
    return XTPSkinGetCurrentThemeName(pEngine ? pEngine->GetThemeFile() : nullptr, pszThemeFileName,
                                      cchMaxNameChars, pszColorBuff, cchMaxColorChars, pszSizeBuff, cchMaxSizeChars);
}

BOOL WINAPI XTPGetThemeSysBool(HTHEME, int nBoolId)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance();
    return pEngine ? pEngine->QuerySysMetricsBool(nBoolId) : FALSE;
}

COLORREF WINAPI XTPGetThemeSysColor(HTHEME, int nColorId)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance();
    return pEngine ? pEngine->QuerySysColor(nColorId) : (COLORREF)-1;
}

} // namespace

BOOL XTPSkinDrawEdge(HDC hDC, LPRECT pRect, UINT nEdge, UINT nFlags)
{
    if (!pRect)
        return FALSE;
    if (nFlags & BF_MONO)
        nFlags |= BF_FLAT;
    const CXTPSkinThemeMetrics* pMetrics = LoadedMetrics();
    auto Theme = [pMetrics](COLORREF CXTPSkinThemeMetrics::*pmColor, int nIndex) {
        return pMetrics ? pMetrics->*pmColor : XTP_SKIN_REAL(GetSysColor)(nIndex);
    };
    const COLORREF clrLight = XTPGetSysColor(COLOR_3DLIGHT);
    const COLORREF clrHighLight = Theme(&CXTPSkinThemeMetrics::m_clrEdgeHighLight, COLOR_3DHIGHLIGHT);
    const COLORREF clrShadow = Theme(&CXTPSkinThemeMetrics::m_clrEdgeShadow, COLOR_3DSHADOW);
    const COLORREF clrDkShadow = Theme(&CXTPSkinThemeMetrics::m_clrEdgeDkShadow, COLOR_3DDKSHADOW);
    const BOOL bSoft = (nFlags & BF_SOFT) != 0;
    const BOOL bFlat = (nFlags & BF_FLAT) != 0;
    const BOOL bMono = (nFlags & BF_MONO) != 0;

    RECT rc = *pRect;
    for (int nPass = 0; nPass < 2; ++nPass) {
        const BOOL bOuter = nPass == 0;
        UINT nBits = nEdge & (bOuter ? (BDR_RAISEDOUTER | BDR_SUNKENOUTER) : (BDR_RAISEDINNER | BDR_SUNKENINNER));
        if (!nBits)
            continue;
        const BOOL bRaised = (nBits & (BDR_RAISEDOUTER | BDR_RAISEDINNER)) != 0;
        const BOOL bSunken = (nBits & (BDR_SUNKENOUTER | BDR_SUNKENINNER)) != 0;
        if (bRaised && bSunken)
            return FALSE;
        COLORREF clrTopLeft, clrBottomRight;
        if (bFlat) {
            clrTopLeft = clrBottomRight = bOuter ? (bMono ? XTPGetSysColor(COLOR_WINDOWFRAME) : clrShadow)
                                                 : XTPGetSysColor(bMono ? COLOR_WINDOW : COLOR_BTNFACE);
        } else if (bOuter && bRaised) {
            clrTopLeft = bSoft ? clrHighLight : clrLight;
            clrBottomRight = clrDkShadow;
        } else if (bOuter) {
            clrTopLeft = bSoft ? clrDkShadow : clrShadow;
            clrBottomRight = clrHighLight;
        } else if (bRaised) {
            clrTopLeft = bSoft ? clrLight : clrHighLight;
            clrBottomRight = clrShadow;
        } else {
            clrTopLeft = bSoft ? clrShadow : clrDkShadow;
            clrBottomRight = clrLight;
        }
        DrawEdgePass(hDC, rc, nFlags, clrTopLeft, clrBottomRight, pMetrics);
    }

    BOOL bResult = TRUE;
    if (nFlags & BF_MIDDLE) {
        if (nFlags & BF_DIAGONAL)
            bResult = FALSE;
        else
            bResult = XTP_SKIN_REAL(FillRect)(hDC, &rc, XTPGetSysColorBrush(bMono ? COLOR_WINDOW : COLOR_BTNFACE)) != 0;
    }
    if (nFlags & BF_ADJUST)
        *pRect = rc;
    return bResult;
}

FARPROC XTPSkinGetReplacement(int nSlot)
{
    switch (nSlot) {
    case xtpSkinSlot_LoadLibraryA: return AsFarProc(&XTPLoadLibraryA);
    case xtpSkinSlot_LoadLibraryW: return AsFarProc(&XTPLoadLibraryW);
    case xtpSkinSlot_LoadLibraryExA: return AsFarProc(&XTPLoadLibraryExA);
    case xtpSkinSlot_LoadLibraryExW: return AsFarProc(&XTPLoadLibraryExW);
    case xtpSkinSlot_GetProcAddress: return AsFarProc(&XTPGetProcAddress);
    case xtpSkinSlot_GetModuleHandleA: return AsFarProc(&XTPGetModuleHandleA);
    case xtpSkinSlot_RegisterClassA: return AsFarProc(&XTPRegisterClassA);
    case xtpSkinSlot_RegisterClassW: return AsFarProc(&XTPRegisterClassW);
    case xtpSkinSlot_GetSysColor: return AsFarProc(&XTPGetSysColor);
    case xtpSkinSlot_GetSysColorBrush: return AsFarProc(&XTPGetSysColorBrush);
    case xtpSkinSlot_DrawEdge: return AsFarProc(&XTPDrawEdgeReplacement);
    case xtpSkinSlot_DrawFrameControl: return AsFarProc(&XTPDrawFrameControl);
    case xtpSkinSlot_SetScrollInfo: return AsFarProc(&XTPSetScrollInfo);
    case xtpSkinSlot_SetScrollPos: return AsFarProc(&XTPSetScrollPos);
    case xtpSkinSlot_GetScrollInfo: return AsFarProc(&XTPGetScrollInfo);
    case xtpSkinSlot_EnableScrollBar: return AsFarProc(&XTPEnableScrollBar);
    case xtpSkinSlot_OpenThemeData: return AsFarProc(&XTPOpenThemeData);
    case xtpSkinSlot_DrawThemeBackground: return AsFarProc(&XTPDrawThemeBackground);
    case xtpSkinSlot_CloseThemeData: return AsFarProc(&XTPCloseThemeData);
    case xtpSkinSlot_GetThemeColor: return AsFarProc(&XTPGetThemeColor);
    case xtpSkinSlot_IsAppThemed: return AsFarProc(&XTPIsAppThemed);
    case xtpSkinSlot_IsThemeActive: return AsFarProc(&XTPIsThemeActive);
    case xtpSkinSlot_GetCurrentThemeName: return AsFarProc(&XTPGetCurrentThemeName);
    case xtpSkinSlot_GetThemeSysBool: return AsFarProc(&XTPGetThemeSysBool);
    case xtpSkinSlot_GetThemeSysColor: return AsFarProc(&XTPGetThemeSysColor);
    case xtpSkinSlot_GetThemePartSize: return AsFarProc(&XTPGetThemePartSize);
    case xtpSkinSlot_SystemParametersInfoA: return AsFarProc(&XTPSystemParametersInfoA);
    case xtpSkinSlot_DefWindowProcA: return AsFarProc(&XTPDefWindowProcA);
    case xtpSkinSlot_DefWindowProcW: return AsFarProc(&XTPDefWindowProcW);
    case xtpSkinSlot_DefMDIChildProcA: return AsFarProc(&XTPDefMDIChildProcA);
    case xtpSkinSlot_DefMDIChildProcW: return AsFarProc(&XTPDefMDIChildProcW);
    case xtpSkinSlot_DefFrameProcA: return AsFarProc(&XTPDefFrameProcA);
    case xtpSkinSlot_DefFrameProcW: return AsFarProc(&XTPDefFrameProcW);
    case xtpSkinSlot_DefDlgProcA: return AsFarProc(&XTPDefDlgProcA);
    case xtpSkinSlot_DefDlgProcW: return AsFarProc(&XTPDefDlgProcW);
    case xtpSkinSlot_CallWindowProcA: return AsFarProc(&XTPCallWindowProcA);
    case xtpSkinSlot_CallWindowProcW: return AsFarProc(&XTPCallWindowProcW);
    case xtpSkinSlot_CreateThread: return AsFarProc(&XTPCreateThread);
    case xtpSkinSlot_FillRect: return AsFarProc(&XTPFillRect);
    case xtpSkinSlot_DeleteObject: return AsFarProc(&XTPDeleteObject);
    case xtpSkinSlot_AdjustWindowRectEx: return AsFarProc(&XTPAdjustWindowRectEx);
    default: return nullptr;
    }
}
