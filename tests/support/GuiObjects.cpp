#include "GuiObjects.h"

#include <cstring>

namespace tavtest {

namespace {

bool IsWine()
{
    HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
    return hNtdll && GetProcAddress(hNtdll, "wine_get_version") != nullptr;
}

// Wine's GDI handle table: one entry per 16-bit handle index.
const size_t GDI_ENTRY_SIZE = 24;
const size_t GDI_ENTRY_UNIQUE = 12;  // the handle's upper 16 bits, while it lives
const size_t GDI_ENTRY_TYPE = 14;    // object type; 0 for a free entry
const size_t GDI_MAX_ENTRIES = 65536;

// Where the PEB keeps the table's address (GdiSharedHandleTable).
#ifdef _WIN64
const size_t TEB_PEB = 0x60;
const size_t PEB_GDI_TABLE = 0xF8;
#else
const size_t TEB_PEB = 0x30;
const size_t PEB_GDI_TABLE = 0x94;
#endif

struct CGdiTable {
    const BYTE* pEntries = nullptr;
    size_t nEntries = 0;

    long Count() const
    {
        long nCount = 0;
        for (size_t i = 0; i < nEntries; i++)
            nCount += pEntries[i * GDI_ENTRY_SIZE + GDI_ENTRY_TYPE] != 0;
        return nCount;
    }
    // The entry of a handle, when the table has one.
    const BYTE* Entry(HGDIOBJ hObject) const
    {
        size_t nIndex = LOWORD(reinterpret_cast<UINT_PTR>(hObject));
        return nIndex < nEntries ? pEntries + nIndex * GDI_ENTRY_SIZE : nullptr;
    }
    bool IsLive(HGDIOBJ hObject) const
    {
        const BYTE* pEntry = Entry(hObject);
        if (!pEntry || pEntry[GDI_ENTRY_TYPE] == 0)
            return false;
        WORD nUnique = 0;
        memcpy(&nUnique, pEntry + GDI_ENTRY_UNIQUE, sizeof(nUnique));
        return nUnique == HIWORD(reinterpret_cast<UINT_PTR>(hObject));
    }
};

// The table, found through the PEB and checked once: a new brush must take
// a live entry and raise the count by one, and give both back when deleted.
// Null when the table is missing or does not behave so.
const CGdiTable* GetGdiTable()
{
    static CGdiTable s_table;
    static bool s_bValid = [] {
        const BYTE* pTeb = reinterpret_cast<const BYTE*>(NtCurrentTeb());
        const BYTE* pPeb = nullptr;
        memcpy(&pPeb, pTeb + TEB_PEB, sizeof(pPeb));
        if (!pPeb)
            return false;
        const BYTE* pTable = nullptr;
        memcpy(&pTable, pPeb + PEB_GDI_TABLE, sizeof(pTable));
        MEMORY_BASIC_INFORMATION mbi = {};
        if (!pTable || !VirtualQuery(pTable, &mbi, sizeof(mbi)) || mbi.State != MEM_COMMIT ||
            !(mbi.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY)))
            return false;
        size_t nBytes = static_cast<const BYTE*>(mbi.BaseAddress) + mbi.RegionSize - pTable;
        s_table.pEntries = pTable;
        s_table.nEntries = nBytes / GDI_ENTRY_SIZE < GDI_MAX_ENTRIES ? nBytes / GDI_ENTRY_SIZE : GDI_MAX_ENTRIES;
        // Other threads may create or delete objects meanwhile: a few tries.
        for (int nTry = 0; nTry < 5; nTry++) {
            long nBefore = s_table.Count();
            HBRUSH hBrush = CreateSolidBrush(RGB(1, 2, 3));
            if (!hBrush)
                return false;
            bool bLive = s_table.IsLive(hBrush);
            long nWith = s_table.Count();
            DeleteObject(hBrush);
            bool bGone = !s_table.IsLive(hBrush);
            long nAfter = s_table.Count();
            if (bLive && bGone && nWith == nBefore + 1 && nAfter == nBefore)
                return true;
        }
        return false;
    }();
    return s_bValid ? &s_table : nullptr;
}

struct CWindowCount {
    DWORD dwProcessId;
    long nCount;
};

BOOL CALLBACK CountChild(HWND hWnd, LPARAM lParam)
{
    CWindowCount* pCount = reinterpret_cast<CWindowCount*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId == pCount->dwProcessId)
        pCount->nCount++;
    return TRUE;
}

// A top-level window and all its descendants (EnumChildWindows goes down
// the whole tree).
BOOL CALLBACK CountTree(HWND hWnd, LPARAM lParam)
{
    CountChild(hWnd, lParam);
    EnumChildWindows(hWnd, CountChild, lParam);
    return TRUE;
}

long CountWindows()
{
    CWindowCount count = {GetCurrentProcessId(), 0};
    EnumWindows(CountTree, reinterpret_cast<LPARAM>(&count));
    // Message-only windows are not top-level windows of the desktop.
    HWND hWnd = nullptr;
    while ((hWnd = FindWindowExA(HWND_MESSAGE, hWnd, nullptr, nullptr)) != nullptr)
        CountTree(hWnd, reinterpret_cast<LPARAM>(&count));
    return count.nCount;
}

typedef HCURSOR(WINAPI* PFNGETCURSORFRAMEINFO)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);

// Wine's user handles: index i is the handle 0x20 + 2i, and a handle
// without its upper (generation) bits names whatever object holds the index.
const UINT FIRST_USER_HANDLE = 0x0020;
const UINT LAST_USER_HANDLE = 0xFFEF;

}  // namespace

long CountGdiObjects()
{
    if (IsWine()) {
        const CGdiTable* pTable = GetGdiTable();
        return pTable ? pTable->Count() : -1;
    }
    DWORD nCount = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return nCount ? static_cast<long>(nCount) : -1;
}

CUserObjectCount CountUserObjects()
{
    CUserObjectCount count;
    count.nWindows = CountWindows();
    if (!IsWine()) {
        DWORD nTotal = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        count.nTotal = nTotal ? static_cast<long>(nTotal) : -1;
        return count;
    }
    PFNGETCURSORFRAMEINFO pfnGetCursorFrameInfo = reinterpret_cast<PFNGETCURSORFRAMEINFO>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetCursorFrameInfo")));
    count.nMenus = 0;
    count.nCursors = pfnGetCursorFrameInfo ? 0 : -1;
    for (UINT nHandle = FIRST_USER_HANDLE; nHandle <= LAST_USER_HANDLE; nHandle += 2) {
        HANDLE hObject = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(nHandle));
        if (IsMenu(static_cast<HMENU>(hObject))) {
            count.nMenus++;
        } else if (pfnGetCursorFrameInfo) {
            DWORD nRate = 0, nSteps = 0;
            if (pfnGetCursorFrameInfo(static_cast<HCURSOR>(hObject), 0, 0, &nRate, &nSteps))
                count.nCursors++;
        }
    }
    count.nTotal = count.nWindows + count.nMenus + (count.nCursors > 0 ? count.nCursors : 0);
    return count;
}

}  // namespace tavtest
