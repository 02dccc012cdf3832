// The skin engine on real windows: which skin object each window class gets,
// the dialog frame kinds, loading and unloading themes, options, the reorder
// timer, threads, and object counts over many windows and theme loads.
#include "SkinTestSupport.h"

#include "GuiObjects.h"
#include "ThemeTestSupport.h"
#include "XTPSkinApiHooks.h"
#include "XTPSkinObjectClassMap.h"
#include "XTPSkinThemeMetrics.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <cstring>

using namespace skintest;

namespace {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine();
        static const BOOL s_bControls = [] {
            INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_PAGESCROLLER_CLASS |
                                                         ICC_USEREX_CLASSES | ICC_BAR_CLASSES};
            return InitCommonControlsEx(&icc);
        }();
        ASSERT_TRUE(s_bControls);
        ASSERT_TRUE(LoadOwnTheme());
        ClearLog();
    }
};

// Registers a class under another name with the procedure of an existing
// one, as frameworks that subclass the standard controls do.
void RegisterAlias(const char* pszName, const char* pszBase)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), pszName, &wc))
        return;
    ASSERT_TRUE(GetClassInfoA(nullptr, pszBase, &wc)) << pszBase;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = pszName;
    ASSERT_NE(RegisterClassA(&wc), 0) << pszName;
}

void RegisterPlain(const char* pszName)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), pszName, &wc))
        return;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = pszName;
    ASSERT_NE(RegisterClassA(&wc), 0) << pszName;
}

struct CClassRow {
    const char* pszClass;
    const char* pszSkin; // runtime class of the skin object; "" for none
    const char* pszAliasOf; // registered here as a class of that procedure
};

// Every row of the class-name table, and names it does not have.
const CClassRow kClassRows[] = {
    {"ComboBox", "CXTPSkinObjectComboBox", nullptr},
    {"ComboBoxEx32", "CXTPSkinObjectComboBox", nullptr},
    {"Edit", "CXTPSkinObjectEdit", nullptr},
    {"SysDateTimePick32", "CXTPSkinObjectDateTime", nullptr},
    {"SysMonthCal32", "CXTPSkinObjectMonthCal", nullptr},
    {"ListBox", "CXTPSkinObjectListBox", nullptr},
    {"ComboLBox", "CXTPSkinObjectListBox", nullptr},
    {"ScrollBar", "CXTPSkinObjectScrollBar", nullptr},
    {"ATL:ScrollBar", "CXTPSkinObjectScrollBar", "ScrollBar"},
    {"SysListView32", "CXTPSkinObjectListView", nullptr},
    {"SysHeader32", "CXTPSkinObjectHeader", nullptr},
    {"msctls_statusbar32", "CXTPSkinObjectStatusBar", nullptr},
    {"SysTreeView32", "CXTPSkinObjectTreeView", nullptr},
    {"msctls_progress32", "CXTPSkinObjectProgress", nullptr},
    {"msctls_trackbar32", "CXTPSkinObjectTrackBar", nullptr},
    {"SysTabControl32", "CXTPSkinObjectTab", nullptr},
    {"msctls_updown32", "CXTPSkinObjectSpin", nullptr},
    {"MDIClient", "CXTPSkinObjectMDIClient", nullptr},
    {"ToolbarWindow32", "CXTPSkinObjectToolBar", nullptr},
    {"Button", "CXTPSkinObjectButton", nullptr},
    {"TButton", "CXTPSkinObjectButton", "Button"},
    {"TEdit", "CXTPSkinObjectEdit", "Edit"},
    {"TMemo", "CXTPSkinObjectEdit", "Edit"},
    {"TNewProgressBar", "CXTPSkinObjectProgress", "msctls_progress32"},
    {"TRichEditViewer", "CXTPSkinObjectEdit", "Edit"},
    {"TRadioButton", "CXTPSkinObjectButton", "Button"},
    {"TCheckBox", "CXTPSkinObjectButton", "Button"},
    {"TComboBox", "CXTPSkinObjectComboBox", "ComboBox"},
    {"#32768", "CXTPSkinObjectMenu", nullptr},
    {"SysPager", "", nullptr},
    // Excluded by name.
    {"tooltips_class32", "", nullptr},
    {"IME", "", nullptr},
    {"WindowsForms10.BUTTON.app.0.1", "", ""},
    {"Internet Explorer_Server", "", ""},
    {"TavmioUnknownClass", "CXTPSkinObjectFrame", ""},
    {"Static", "CXTPSkinObjectFrame", nullptr},
};

TEST_F(EngineTest, EveryWindowClassGetsTheSkinObjectOfItsTableRow)
{
    HWND hParent = CreateWindowExA(0, AppClass(), "Zoo", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hParent, nullptr);
    for (const CClassRow& row : kClassRows) {
        SCOPED_TRACE(row.pszClass);
        if (row.pszAliasOf && *row.pszAliasOf)
            RegisterAlias(row.pszClass, row.pszAliasOf);
        else if (row.pszAliasOf)
            RegisterPlain(row.pszClass);
        // An MDI client reads its creation parameters.
        CLIENTCREATESTRUCT ccs = {nullptr, 100};
        HWND hWnd = CreateWindowExA(0, row.pszClass, "", WS_CHILD, 0, 0, 100, 24, hParent, nullptr,
                                    GetModuleHandleA(nullptr), &ccs);
        ASSERT_NE(hWnd, nullptr) << GetLastError();
        char szName[64] = {};
        GetClassNameA(hWnd, szName, sizeof(szName));
        EXPECT_STREQ(szName, row.pszClass);
        EXPECT_EQ(SkinClassOf(hWnd), row.pszSkin);
        DestroyWindow(hWnd);
        EXPECT_EQ(Engine()->FindSkinObject(hWnd), nullptr);
    }
    DestroyWindow(hParent);
}

TEST_F(EngineTest, ClassNamesMatchInAnyCaseButTheExclusionsAreAsWritten)
{
    CXTPSkinObjectClassMap* pMap = Engine()->GetClassMap();
    EXPECT_EQ(pMap->Lookup("SYSPAGER"), pMap->Lookup("SysPager"));
    EXPECT_NE(pMap->Lookup("syspager"), nullptr);
    EXPECT_EQ(pMap->Lookup("NoSuchClass"), nullptr);
    // AttachWindow itself, for names no window class here can have.
    HWND hWnd = CreateWindowExA(0, AppClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    Engine()->DetachWindow(hWnd, FALSE);
    for (const char* pszName : {"ime", "iMe", "WindowsForms10.Window.8.app.0.2bf8098_r6_ad1",
                                "Shell Embedding Internet Explorer_Server"}) {
        SCOPED_TRACE(pszName);
        EXPECT_EQ(Engine()->AttachWindow(hWnd, pszName, nullptr, TRUE), nullptr);
    }
    // Only the exact spelling of the tool tip class is excluded (the system
    // finds its own class for any spelling, so no window can show this).
    CXTPSkinObject* pToolTipLike = Engine()->AttachWindow(hWnd, "Tooltips_Class32", nullptr, TRUE);
    ASSERT_NE(pToolTipLike, nullptr);
    EXPECT_STREQ(pToolTipLike->GetRuntimeClass()->m_lpszClassName, "CXTPSkinObjectFrame");
    Engine()->DetachWindow(hWnd, FALSE);
    // Attaching twice gives the object it has.
    CXTPSkinObject* pObject = Engine()->AttachWindow(hWnd, "SomethingElse", nullptr, TRUE);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(Engine()->AttachWindow(hWnd, "SomethingElse", nullptr, TRUE), pObject);
    DestroyWindow(hWnd);
    EXPECT_EQ(Engine()->FindSkinObject(hWnd), nullptr);
}

TEST_F(EngineTest, AliasesShareTheirTargetAndIgnoreMissingTargets)
{
    CXTPSkinObjectClassMap map;
    map.AddClass("Target", RUNTIME_CLASS(CRecordingSkin));
    map.AddAlias("Alias", "target");
    map.AddAlias("Orphan", "Missing");
    map.AddAlias("Empty", "");
    map.AddAlias("Target", "Empty"); // present already: unchanged
    EXPECT_EQ(map.Lookup("ALIAS"), map.Lookup("Target"));
    EXPECT_EQ(map.Lookup("Orphan"), nullptr);
    ASSERT_NE(map.Lookup("Empty"), nullptr);
    EXPECT_EQ(map.Lookup("Empty")->CreateObject("Empty", nullptr), nullptr);
    EXPECT_EQ(map.Lookup("Target")->GetRuntimeClass(), RUNTIME_CLASS(CRecordingSkin));
    CXTPSkinObject* pObject = map.Lookup("Alias")->CreateObject("Alias", nullptr);
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CRecordingSkin)));
    pObject->InternalRelease();
    std::vector<std::string> names = map.GetNames();
    EXPECT_EQ(names, (std::vector<std::string>{"Target", "Alias", "Empty"}));
}

// A dialog template in memory: a caption and no controls.
struct CDialogTemplate {
    DLGTEMPLATE dlg;
    WORD menu = 0, windowClass = 0, title = 0;
    CDialogTemplate(DWORD dwStyle)
    {
        memset(&dlg, 0, sizeof(dlg));
        dlg.style = dwStyle;
        dlg.cx = 120;
        dlg.cy = 80;
    }
};

int FrameKindOf(HWND hWnd)
{
    CXTPSkinObject* pObject = Engine()->FindSkinObject(hWnd);
    return pObject ? static_cast<CXTPSkinObjectFrame*>(pObject)->GetFrameKind() : 0;
}

INT_PTR CALLBACK PageProc(HWND hWnd, UINT nMsg, WPARAM, LPARAM)
{
    if (nMsg == WM_INITDIALOG) {
        // A dialog inside the page, as pages with embedded forms have.
        static CDialogTemplate s_inner(DS_CONTROL | WS_CHILD | WS_VISIBLE);
        HWND hInner = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &s_inner.dlg, hWnd, PageProc, 1);
        SetPropA(hWnd, "Inner", hInner);
    }
    return FALSE;
}

// The frame kinds of a property sheet's first page and of a dialog inside it.
std::pair<int, int> SheetPageKinds(DWORD dwSheetFlags)
{
    static CDialogTemplate s_page(DS_CONTROL | WS_CHILD | WS_CAPTION);
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof(page);
    page.dwFlags = PSP_DLGINDIRECT;
    page.hInstance = GetModuleHandleA(nullptr);
    page.pResource = &s_page.dlg;
    page.pfnDlgProc = PageProc;
    HPROPSHEETPAGE hPage = CreatePropertySheetPageA(&page);
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_MODELESS | dwSheetFlags;
    header.hInstance = GetModuleHandleA(nullptr);
    header.pszCaption = "Sheet";
    header.nPages = 1;
    header.phpage = &hPage;
    HWND hSheet = reinterpret_cast<HWND>(PropertySheetA(&header));
    if (!hSheet)
        return {-1, -1};
    HWND hPageWnd = PropSheet_GetCurrentPageHwnd(hSheet);
    HWND hInner = static_cast<HWND>(GetPropA(hPageWnd, "Inner"));
    std::pair<int, int> kinds = {FrameKindOf(hPageWnd), FrameKindOf(hInner)};
    EXPECT_EQ(FrameKindOf(hSheet), FRAME_KIND_DIALOG);
    DestroyWindow(hSheet);
    return kinds;
}

TEST_F(EngineTest, DialogsAreDialogFramesAndPagesOfTabbedSheetsAreTabPages)
{
    CDialogTemplate top(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    HWND hDialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &top.dlg, nullptr, PageProc, 0);
    ASSERT_NE(hDialog, nullptr);
    EXPECT_EQ(FrameKindOf(hDialog), FRAME_KIND_DIALOG);
    // A control-style child dialog of an ordinary dialog is not a page.
    EXPECT_EQ(FrameKindOf(static_cast<HWND>(GetPropA(hDialog, "Inner"))), FRAME_KIND_DIALOG);
    DestroyWindow(hDialog);

    // Any other window is a window frame.
    CTestWindow window(AppClass());
    EXPECT_EQ(FrameKindOf(window), FRAME_KIND_WINDOW);

    std::pair<int, int> tabbed = SheetPageKinds(0);
    EXPECT_EQ(tabbed.first, FRAME_KIND_TABPAGE);
    EXPECT_EQ(tabbed.second, FRAME_KIND_TABPAGE);
    std::pair<int, int> wizard = SheetPageKinds(PSH_WIZARD);
    EXPECT_EQ(wizard.first, FRAME_KIND_DIALOG);
    EXPECT_EQ(wizard.second, FRAME_KIND_DIALOG);
}

// The slots of `before` whose value differs in `after` (modules loaded in
// between are not compared).
std::string ChangedSlots(const std::vector<CImportSlot>& before, const std::vector<CImportSlot>& after)
{
    std::vector<CImportSlot> common;
    for (const CImportSlot& slot : after) {
        for (const CImportSlot& old : before) {
            if (old.pSlot == slot.pSlot) {
                common.push_back(slot);
                break;
            }
        }
    }
    return DescribeImportChanges(before, common);
}

TEST_F(EngineTest, AFailedLoadAfterASuccessfulOneLeavesEveryImportAsItWas)
{
    UnloadTheme();
    std::vector<CImportSlot> original = SnapshotImports();
    ASSERT_TRUE(LoadOwnTheme());
    std::vector<CImportSlot> patched = SnapshotImports();
    EXPECT_FALSE(ChangedSlots(original, patched).empty()) << "nothing was patched";
    ASSERT_TRUE(LoadLightTheme());
    UnloadTheme();
    EXPECT_FALSE(Engine()->IsLoaded());
    EXPECT_EQ(ChangedSlots(original, SnapshotImports()), "");
    // And the patches come back with the next theme.
    ASSERT_TRUE(LoadOwnTheme());
    EXPECT_EQ(ChangedSlots(patched, SnapshotImports()), "");
}

TEST_F(EngineTest, ALoadRestylesExistingWindowsAndDetachesDeadOnes)
{
    RecordClass(AppClass());
    UnloadTheme();
    CTestWindow window(AppClass());
    auto pSkin = static_cast<CRecordingSkin*>(Engine()->FindSkinObject(window));
    ASSERT_NE(pSkin, nullptr);
    pSkin->m_arrThemeChanges.clear();

    // A window whose procedure was replaced outright: its destruction never
    // reaches the skin.
    HWND hLost = CreateWindowExA(0, AppClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(hLost, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    DestroyWindow(hLost);
    ASSERT_NE(Engine()->FindSkinObject(hLost), nullptr);

    ASSERT_TRUE(LoadOwnTheme());
    ASSERT_TRUE(LoadLightTheme());
    UnloadTheme();
    using Change = std::pair<BOOL, BOOL>;
    EXPECT_EQ(pSkin->m_arrThemeChanges, (std::vector<Change>{{FALSE, TRUE}, {TRUE, TRUE}, {TRUE, FALSE}}));
    EXPECT_EQ(Engine()->FindSkinObject(hLost), nullptr);
}

TEST_F(EngineTest, OptionsAreStoredWithoutThemeAndReappliedWithOne)
{
    CXTPSkinEngine* pEngine = Engine();
    const DWORD dwAll = SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS;
    UnloadTheme();
    pEngine->SetOptions(pEngine->GetOptions() | SKIN_OPTION_METRICS);
    EXPECT_EQ(pEngine->GetOptions(), dwAll);

    // Stored only: nothing is patched until a theme is loaded.
    std::vector<CImportSlot> original = SnapshotImports();
    pEngine->SetOptions(SKIN_OPTION_METRICS | SKIN_OPTION_FRAMES);
    EXPECT_EQ(ChangedSlots(original, SnapshotImports()), "");

    // Loaded without colours: GetSysColor is the system's.
    ASSERT_TRUE(LoadOwnTheme());
    const COLORREF clrSystem = XTP_SKIN_REAL(GetSysColor)(COLOR_BTNFACE);
    const COLORREF clrTheme = pEngine->GetMetrics()->m_clrTheme[COLOR_BTNFACE];
    ASSERT_NE(clrSystem, clrTheme) << "the theme's face colour should differ from the system's";
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), clrSystem);
    EXPECT_EQ(XTPSkinRealFunction(xtpSkinSlot_GetSysColor, &::GetSysColor), &::GetSysColor);

    pEngine->SetOptions(dwAll);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), clrTheme);
    // Without the metrics option the caption height is the system's.
    int cyThemeCaption = pEngine->GetMetrics()->m_cyCaption;
    pEngine->SetOptions(SKIN_OPTION_FRAMES | SKIN_OPTION_COLORS);
    EXPECT_EQ(pEngine->GetMetrics()->m_cyCaption, GetSystemMetrics(SM_CYCAPTION));
    pEngine->SetOptions(dwAll);
    EXPECT_EQ(pEngine->GetMetrics()->m_cyCaption, cyThemeCaption);
}

int WINAPI EightBitDeviceCaps(HDC hDC, int nIndex)
{
    return nIndex == BITSPIXEL ? 8 : GetDeviceCaps(hDC, nIndex);
}

TEST_F(EngineTest, APaletteScreenKeepsTheSystemDrawing)
{
    UnloadTheme();
    // The engine asks the screen's colour depth through this program's
    // import of GetDeviceCaps; answer it as a 256-colour screen would.
    HMODULE hExe = GetModuleHandleA(nullptr);
    FARPROC pfnReal = GetProcAddress(GetModuleHandleA("gdi32.dll"), "GetDeviceCaps");
    FARPROC pfnFake = reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&EightBitDeviceCaps));
    ASSERT_TRUE(CXTPSkinApiHooks::PatchImport(hExe, "gdi32.dll", pfnReal, pfnFake));
    std::vector<CImportSlot> before = SnapshotImports();
    BOOL bLoaded = LoadOwnTheme();
    std::vector<CImportSlot> after = SnapshotImports();
    CXTPSkinApiHooks::PatchImport(hExe, "gdi32.dll", pfnFake, pfnReal);
    EXPECT_FALSE(bLoaded);
    EXPECT_FALSE(Engine()->IsLoaded());
    EXPECT_EQ(ChangedSlots(before, after), "");
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), XTP_SKIN_REAL(GetSysColor)(COLOR_BTNFACE));
    EXPECT_TRUE(LoadOwnTheme());
}

TEST_F(EngineTest, AReorderedCaptionedWindowGetsTheFrameTimer)
{
    CTestWindow captioned(AppClass(), WS_OVERLAPPEDWINDOW);
    CTestWindow plain(AppClass(), WS_POPUP);
    // The frame skin takes the timer before the window's procedure and
    // keeps it; what the procedure sees is what the frame does then: it
    // takes the caption and scroll bar bits away for a moment and puts them
    // back (WM_STYLECHANGED) around a WM_NCCALCSIZE.
    auto TimerSeen = [](HWND hWnd) {
        bool bStyleChanged = false;
        for (const CSeenMessage& seen : Log()) {
            if (seen.hWnd == hWnd && seen.cWhere == 'P' && seen.nMsg == WM_STYLECHANGED)
                bStyleChanged = true;
            if (seen.hWnd == hWnd && seen.cWhere == 'P' && seen.nMsg == WM_NCCALCSIZE && bStyleChanged)
                return true;
        }
        return false;
    };
    ClearLog();
    // Wine does not raise the event itself when windows change order.
    NotifyWinEvent(EVENT_OBJECT_REORDER, captioned, OBJID_WINDOW, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_REORDER, plain, OBJID_WINDOW, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_REORDER, captioned, OBJID_CLIENT, CHILDID_SELF);
    EXPECT_TRUE(PumpUntil([&] { return TimerSeen(captioned); }, 3000));
    EXPECT_FALSE(TimerSeen(plain));
    KillTimer(captioned, XTP_SKIN_REORDER_TIMER);
}

struct CBoxThread {
    HWND hBox = nullptr;
    HANDLE hShown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~CBoxThread() { CloseHandle(hShown); }
};

DWORD WINAPI ShowBox(LPVOID pParam)
{
    auto pThread = static_cast<CBoxThread*>(pParam);
    // Closed by the test once it has looked at the box.
    MessageBoxA(nullptr, "From a worker", "Tavmio worker box", MB_OK);
    SetEvent(pThread->hShown);
    return 0;
}

// Shows a message box on a thread started by pfnCreate, and answers whether
// the box and its button had skin objects.
bool BoxIsSkinned(decltype(&CreateThread) pfnCreate)
{
    CBoxThread thread;
    HANDLE hThread = pfnCreate(nullptr, 0, ShowBox, &thread, 0, nullptr);
    EXPECT_NE(hThread, nullptr);
    HWND hBox = nullptr;
    PumpUntil([&] { return (hBox = FindWindowA("#32770", "Tavmio worker box")) != nullptr; }, 5000);
    EXPECT_NE(hBox, nullptr);
    bool bSkinned = hBox && Engine()->FindSkinObject(hBox) && Engine()->FindSkinObject(GetDlgItem(hBox, IDOK));
    if (hBox)
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForSingleObject(hThread, 5000), WAIT_OBJECT_0);
    CloseHandle(hThread);
    return bSkinned;
}

TEST_F(EngineTest, WindowsOfThreadsStartedThroughCreateThreadAreSkinned)
{
    // This program's import of CreateThread is the engine's.
    EXPECT_TRUE(BoxIsSkinned(&CreateThread));
    // A thread started past the engine has no creation hook.
    EXPECT_FALSE(BoxIsSkinned(XTP_SKIN_REAL(CreateThread)));
    Engine()->SetHookNewThreads(FALSE);
    EXPECT_FALSE(BoxIsSkinned(&CreateThread));
    Engine()->SetHookNewThreads(TRUE);
}

// Windows, GDI objects and skin objects over many cycles: flat.
struct CCounts {
    long nGdi;
    long nWindows;
    LONG nSkins;
    int nAttached;
};

CCounts Counts()
{
    return {tavtest::CountGdiObjects(), tavtest::CountUserObjects().nWindows, CXTPSkinObject::GetLiveObjectCount(),
            Engine()->GetSkinObjectCount()};
}

void CreateAndDestroyWindows(int nCycles, bool bLeakOne)
{
    for (int i = 0; i < nCycles; ++i) {
        HWND hWnd = CreateWindowExA(0, (i & 1) ? "Button" : AppClass(), "x", WS_POPUP, 0, 0, 40, 20, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
        if (bLeakOne && i == nCycles - 1)
            Engine()->FindSkinObject(hWnd)->InternalAddRef();
        RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        DestroyWindow(hWnd);
    }
}

TEST_F(EngineTest, CountsStayFlatOverManyWindowsAndThemeLoads)
{
    // The thread's input method window comes with its first window and goes
    // with its last: one window stays for the whole test.
    CTestWindow anchor(AppClass(), WS_POPUP);
    CreateAndDestroyWindows(20, false); // first-use objects
    CCounts start = Counts();
    ASSERT_GT(start.nGdi, 0);
    ASSERT_GE(start.nWindows, 0);
    CreateAndDestroyWindows(10000, false);
    CCounts end = Counts();
    EXPECT_EQ(end.nSkins, start.nSkins);
    EXPECT_EQ(end.nAttached, start.nAttached);
    EXPECT_EQ(end.nWindows, start.nWindows);
    EXPECT_LE(end.nGdi, start.nGdi + 2);

    // The counts catch a skin object that is never released, and a window.
    CreateAndDestroyWindows(2, true);
    EXPECT_EQ(Counts().nSkins, start.nSkins + 1);
    CTestWindow extra(AppClass(), WS_POPUP);
    EXPECT_EQ(Counts().nWindows, start.nWindows + 1);

    std::vector<CImportSlot> loaded = SnapshotImports();
    CTestWindow window(AppClass(), WS_POPUP);
    for (int i = 0; i < 50; ++i) {
        switch (i % 3) {
        case 0: EXPECT_TRUE(LoadOwnTheme()); break;
        case 1: EXPECT_TRUE(LoadLightTheme()); break;
        default: UnloadTheme(); break;
        }
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    ASSERT_TRUE(LoadOwnTheme());
    CCounts reloaded = Counts();
    EXPECT_EQ(ChangedSlots(loaded, SnapshotImports()), "");
    EXPECT_EQ(reloaded.nSkins, start.nSkins + 3); // the planted one and the two windows'
    EXPECT_EQ(reloaded.nWindows, start.nWindows + 2);
    EXPECT_LE(reloaded.nGdi, start.nGdi + 4);
}

} // namespace
