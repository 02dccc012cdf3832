// Where a skinned window's messages reach its skin object: before the window
// procedure for system procedures, inside the intercepted default procedures
// for application code; Default() from either place; opting out; releasing
// the object while its window is being destroyed.
#include "SkinTestSupport.h"

#include "XTPSkinApiHooks.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

// An application-range message that neither the button's procedure nor DefWindowProc acts on, so
// it returns 0 unless a handler sets a result and its log entries show only where it was routed.
const UINT WM_PROBE = WM_APP + 17;

// Each test starts with the engine's own theme loaded, an empty log and no handler. The three
// recorded classes get CRecordingSkin objects, whose log entries Places reads.
class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assert ends the test here if the theme refuses to load, as it does on a palette
        // display.
        ASSERT_TRUE(LoadOwnTheme());
        RecordClass(AppClass());
        RecordClass(AppDialogClass());
        RecordClass(SystemButtonClass());
        ClearLog();
        // The handled message and handler are static, so they are shared by every recording skin;
        // resetting them keeps an earlier test's lambda, which may capture its locals by
        // reference, from running here.
        CRecordingSkin::s_nHandledMsg = 0;
        CRecordingSkin::s_handler = nullptr;
    }
    void TearDown() override
    {
        CRecordingSkin::s_nHandledMsg = 0;
        CRecordingSkin::s_handler = nullptr;
        // s_rewrite is cleared here as well as in the one test that sets it, so a failed assertion
        // there cannot leave it set.
        CRecordingSkin::s_rewrite = nullptr;
    }
    // Takes over one message in the recording skins.
    static void Handle(UINT nMsg, std::function<BOOL(CRecordingSkin*, WPARAM, LPARAM, LRESULT*)> handler)
    {
        // Only one message is taken over at a time; a second call replaces the first message and
        // handler.
        CRecordingSkin::s_nHandledMsg = nMsg;
        CRecordingSkin::s_handler = std::move(handler);
    }
};

// Reads at most 63 characters plus the terminator, so longer titles come back cut short, and a
// window without text gives an empty string.
std::string TextOf(HWND hWnd)
{
    char szText[64] = {};
    GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

TEST_F(RoutingTest, SystemProcedureMessagesReachTheSkinFirstAndDefaultRunsTheProcedure)
{
    // The button's procedure is a system one, so the skin can take its messages only before that
    // procedure runs.
    CTestWindow button(SystemButtonClass(), WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON);
    ASSERT_NE(button.Get(), nullptr);
    ASSERT_EQ(SkinClassOf(button), "CRecordingSkin");

    std::string strBefore, strAfter;
    // Starts nonzero, so the later check shows the handler really saw SetWindowText's zero wParam.
    WPARAM wParamSeen = 1;
    // Reading the text before and after Default shows that Default is the step that runs the
    // button's own procedure.
    Handle(WM_SETTEXT, [&](CRecordingSkin* pSkin, WPARAM wParam, LPARAM, LRESULT* pResult) {
        strBefore = TextOf(pSkin->m_hWnd);
        wParamSeen = wParam;
        *pResult = pSkin->Default(); // the button's own procedure sets the text
        strAfter = TextOf(pSkin->m_hWnd);
        return TRUE;
    });
    ClearLog();
    EXPECT_TRUE(SetWindowTextA(button, "Download"));
    // The text every CTestWindow is created with.
    EXPECT_EQ(strBefore, "Tavmio test");
    EXPECT_EQ(strAfter, "Download");
    EXPECT_EQ(wParamSeen, 0u);
    EXPECT_EQ(TextOf(button), "Download");
    // Taken before the procedure; the procedure's own default processing is
    // inside USER32 and never comes back through an import.
    EXPECT_EQ(Places(button, WM_SETTEXT), "H");
}

TEST_F(RoutingTest, ApplicationProcedureMessagesReachTheSkinInTheDefaultProcedure)
{
    // An application window runs its own procedure first, and the skin sees the message again when
    // that procedure falls through to DefWindowProc.
    CTestWindow window(AppClass());
    ASSERT_EQ(SkinClassOf(window), "CRecordingSkin");
    ClearLog();
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // Offered first but left to the window's procedure, then taken when the
    // procedure calls DefWindowProc.
    EXPECT_EQ(Places(window, WM_NCPAINT), "HPD");

    ClearLog();
    SendMessageA(window, WM_PROBE, 0, 0);
    // A private message takes the same path as a system one.
    EXPECT_EQ(Places(window, WM_PROBE), "HPD");
}

TEST_F(RoutingTest, DefaultInsideDefDlgProcReachesTheRealDefDlgProc)
{
    CTestWindow dialog(AppDialogClass(), WS_POPUP);
    ASSERT_EQ(SkinClassOf(dialog), "CRecordingSkin");
    // Gives DM_GETDEFID a known answer: IDOK in the low word and DC_HASDEFID in the high word.
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    Handle(DM_GETDEFID, [](CRecordingSkin* pSkin, WPARAM, LPARAM, LRESULT* pResult) {
        *pResult = pSkin->Default();
        return TRUE;
    });
    ClearLog();
    LRESULT lResult = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    EXPECT_EQ(lResult, MAKELRESULT(IDOK, DC_HASDEFID));
    // The window's procedure ran once: Default went on to DefDlgProc, not
    // back to the procedure.
    EXPECT_EQ(Places(dialog, DM_GETDEFID), "HPD");
}

TEST_F(RoutingTest, ParametersASkinChangesReachTheProcedureWhenItPassesTheMessageOn)
{
    CTestWindow button(SystemButtonClass(), WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON);
    // Static, so the captureless lambda can refer to it and the pointer is still valid when the
    // button copies the text.
    static const char kReplaced[] = "Replaced";
    CRecordingSkin::s_nHandledMsg = WM_SETTEXT;
    // Swaps lParam before the message passes on, so the button stores "Replaced" instead of
    // "Original".
    CRecordingSkin::s_rewrite = [](WPARAM*, LPARAM* plParam) { *plParam = reinterpret_cast<LPARAM>(kReplaced); };
    SetWindowTextA(button, "Original");
    CRecordingSkin::s_rewrite = nullptr;
    EXPECT_EQ(TextOf(button), kReplaced);
}

TEST_F(RoutingTest, TheSameMessageNestedInADefaultProcedureIsHandledOnce)
{
    CTestWindow window(AppClass());
    // Counts handler runs. The nested DefWindowProc call must not run the handler a second time.
    int nHandled = 0;
    Handle(WM_PROBE, [&](CRecordingSkin* pSkin, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
        ++nHandled;
        // An explicit default call of the same message from inside the
        // handler goes to the real function.
        *pResult = DefWindowProcA(pSkin->m_hWnd, WM_PROBE, wParam, lParam) + 5;
        return TRUE;
    });
    ClearLog();
    // DefWindowProc answers 0 for the private message, so the handler's 0 + 5 gives 5.
    EXPECT_EQ(SendMessageA(window, WM_PROBE, 0, 0), 5);
    EXPECT_EQ(nHandled, 1);
    EXPECT_EQ(Places(window, WM_PROBE), "HPD");
}

TEST_F(RoutingTest, WithoutThemeEveryMessagePassesUnchangedAndTheObjectIsStillReleased)
{
    // Unloaded for this test only; SetUp loads the theme again before the next test.
    UnloadTheme();
    LONG nAlive = CRecordingSkin::s_nAlive;
    int nHandled = 0;
    Handle(WM_PROBE, [&](CRecordingSkin*, WPARAM, LPARAM, LRESULT*) {
        ++nHandled;
        return TRUE;
    });
    {
        CTestWindow button(SystemButtonClass(), WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON);
        CTestWindow window(AppClass());
        // Attached whether or not a theme is loaded.
        EXPECT_EQ(SkinClassOf(button), "CRecordingSkin");
        EXPECT_EQ(SkinClassOf(window), "CRecordingSkin");
        // Two windows were created, so two more recording skins are alive.
        EXPECT_EQ(CRecordingSkin::s_nAlive, nAlive + 2);
        ClearLog();
        SendMessageA(button, WM_PROBE, 0, 0);
        // wParam 7 does not matter. With no theme, DefWindowProc answers 0 and the log shows only
        // the procedure, with no H or D entry.
        EXPECT_EQ(SendMessageA(window, WM_PROBE, 7, 0), 0);
        EXPECT_EQ(Places(window, WM_PROBE), "P");
        EXPECT_EQ(Places(button, WM_PROBE), "");
        EXPECT_TRUE(SetWindowTextA(button, "Still works"));
        EXPECT_EQ(TextOf(button), "Still works");
    }
    // Neither window's message reached the handler.
    EXPECT_EQ(nHandled, 0);
    // Leaving the scope destroyed both windows, and their skin objects were released.
    EXPECT_EQ(CRecordingSkin::s_nAlive, nAlive);
    // WM_NCDESTROY reached the application's procedure after the skin had already let go.
    EXPECT_EQ(g_ncDestroy.pfnProc, AppProc());
    EXPECT_FALSE(g_ncDestroy.bHadSkin);
}

// A framework window that answers the skin's query with m_nAnswer.
class CQueryingWnd : public CWnd {
public:
    // A nonnegative value is returned as the answer to the query. 1 makes the skin opt out, and a
    // negative value leaves the query unanswered.
    LRESULT m_nAnswer = 1;
    // Returning FALSE lets the message go on to the window's default processing.
    BOOL OnWndMsg(UINT nMsg, WPARAM, LPARAM, LRESULT* pResult) override
    {
        if (nMsg == WM_SKINFRAMEWORK_QUERYSTATE && m_nAnswer >= 0) {
            *pResult = m_nAnswer;
            return TRUE;
        }
        return FALSE;
    }
};

HWND CreateFrameworkWindow(CWnd* pWnd)
{
    // Binds pWnd to the window being created. Unhooking straight after keeps later windows from
    // being bound to it.
    AfxHookWindowCreate(pWnd);
    HWND hWnd = CreateWindowExA(0, AppClass(), "Framework", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    AfxUnhookWindowCreate();
    return hWnd;
}

TEST_F(RoutingTest, AWindowThatOptsOutKeepsTheSystemLookUntilItAsksAgain)
{
    CQueryingWnd wnd;
    HWND hWnd = CreateFrameworkWindow(&wnd);
    ASSERT_NE(hWnd, nullptr);
    ASSERT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
    CXTPSkinObject* pSkin = Engine()->FindSkinObject(hWnd);
    ASSERT_NE(pSkin, nullptr);
    // The query sent while the window was created got the answer 1, so the skin opted out.
    EXPECT_TRUE(pSkin->IsOptedOut());

    ClearLog();
    SendMessageA(hWnd, WM_PROBE, 0, 0);
    RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // An opted-out window's messages skip the skin: only the procedure is logged.
    EXPECT_EQ(Places(hWnd, WM_PROBE), "P");
    EXPECT_EQ(Places(hWnd, WM_NCPAINT), "P");

    // It stops answering: the update message makes the skin ask again, and
    // travels on to the window itself.
    wnd.m_nAnswer = -1;
    ClearLog();
    // Makes the skin ask the window again. Because m_nAnswer is now negative, the query goes
    // unanswered.
    SendMessageA(hWnd, WM_SKINFRAMEWORK_UPDATESTATE, 0, 0);
    EXPECT_FALSE(pSkin->IsOptedOut());
    EXPECT_NE(Places(hWnd, WM_SKINFRAMEWORK_UPDATESTATE).find('P'), std::string::npos);
    // Asked first while still opted out: the window's procedure answered.
    EXPECT_EQ(Places(hWnd, WM_SKINFRAMEWORK_QUERYSTATE).substr(0, 1), "P");
    ClearLog();
    SendMessageA(hWnd, WM_PROBE, 0, 0);
    // The skin is back in the usual application-window route.
    EXPECT_EQ(Places(hWnd, WM_PROBE), "HPD");

    // Unanswered by the window, the query reaches the skin in the default
    // procedure, which says "skin it".
    ClearLog();
    // The skin's answer of 0 means the window is skinned.
    EXPECT_EQ(SendMessageA(hWnd, WM_SKINFRAMEWORK_QUERYSTATE, 0, 0), 0);
    EXPECT_EQ(Places(hWnd, WM_SKINFRAMEWORK_QUERYSTATE), "HPD");

    // And opts out again.
    wnd.m_nAnswer = 1;
    SendMessageA(hWnd, WM_SKINFRAMEWORK_UPDATESTATE, 0, 0);
    // The window answers 1 again, so the skin opts out again.
    EXPECT_TRUE(pSkin->IsOptedOut());
    DestroyWindow(hWnd);
}

TEST_F(RoutingTest, DestroyingAWindowInsideItsOwnHandlerKeepsTheObjectUntilTheHandlerReturns)
{
    // Runs once with a system procedure and once with an application procedure.
    for (const char* pszClass : {SystemButtonClass(), AppClass()}) {
        SCOPED_TRACE(pszClass);
        LONG nAlive = CRecordingSkin::s_nAlive;
        // Created directly rather than through CTestWindow, because the handler destroys the
        // window.
        HWND hWnd = CreateWindowExA(0, pszClass, "Doomed", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        ASSERT_EQ(CRecordingSkin::s_nAlive, nAlive + 1);
        bool bAliveInside = false, bDetachedInside = false;
        // Destroys the window inside its own handler. The engine detaches it at once, yet the
        // object must still be alive while its handler runs.
        Handle(WM_PROBE, [&](CRecordingSkin* pSkin, WPARAM, LPARAM, LRESULT* pResult) {
            DestroyWindow(pSkin->m_hWnd);
            bDetachedInside = Engine()->FindSkinObject(hWnd) == nullptr;
            bAliveInside = pSkin->m_nMagic == 0x5EED && CRecordingSkin::s_nAlive == nAlive + 1;
            *pResult = 42;
            return TRUE;
        });
        // The handler's 42 still comes back after the window is gone.
        EXPECT_EQ(SendMessageA(hWnd, WM_PROBE, 0, 0), 42);
        EXPECT_TRUE(bDetachedInside);
        EXPECT_TRUE(bAliveInside);
        EXPECT_FALSE(IsWindow(hWnd));
        // The object was released once the handler returned.
        EXPECT_EQ(CRecordingSkin::s_nAlive, nAlive);
    }
}

TEST_F(RoutingTest, NcDestroyReachesThePreviousProcedureAfterTheSkinLetGo)
{
    g_ncDestroy = {};
    HWND hWnd = CreateWindowExA(0, AppClass(), "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(Engine()->FindSkinObject(hWnd), nullptr);
    ClearLog();
    DestroyWindow(hWnd);
    EXPECT_EQ(g_ncDestroy.pfnProc, AppProc());
    EXPECT_FALSE(g_ncDestroy.bHadSkin);
    // WM_NCDESTROY reached the window's procedure but not the skin, which had already detached.
    EXPECT_NE(Places(hWnd, WM_NCDESTROY).find('P'), std::string::npos);
    EXPECT_EQ(Places(hWnd, WM_NCDESTROY).find('H'), std::string::npos);
}

// Subclasses a window after the skin did, chaining to what it found.
WNDPROC g_pfnBeforeLater = nullptr;
// Logs 'L' and then passes every message to the procedure it replaced.
LRESULT CALLBACK LaterProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hWnd, nMsg, 'L', 0});
    return CallWindowProcA(g_pfnBeforeLater, hWnd, nMsg, wParam, lParam);
}

TEST_F(RoutingTest, ALaterSubclasserKeepsItsProcedureWhenTheSkinLetsGo)
{
    CTestWindow window(AppClass());
    // SetWindowLongPtr returns the procedure it replaced, which here is the skin's procedure.
    g_pfnBeforeLater = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaterProc)));
    ASSERT_EQ(g_pfnBeforeLater, &CXTPSkinObject::SkinWindowProc);

    // The skin's procedure is no longer the window's current one, and detaching must leave
    // LaterProc in place.
    Engine()->DetachWindow(window, FALSE);
    EXPECT_EQ(Engine()->FindSkinObject(window), nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), &LaterProc);
    ClearLog();
    EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Kept")), TRUE);
    // Through the later procedure to the window's own, with no skin between.
    EXPECT_EQ(Places(window, WM_SETTEXT), "LP");
    EXPECT_EQ(TextOf(window), "Kept");
}

TEST_F(RoutingTest, DetachingEveryWindowGivesEachItsProcedureBack)
{
    CTestWindow window(AppClass());
    CTestWindow dialog(AppDialogClass(), WS_POPUP);
    CTestWindow button(SystemButtonClass(), WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON);
    WNDCLASSA wcButton = {};
    // The button class's registered procedure, which detaching should put back on the button.
    GetClassInfoA(GetModuleHandleA(nullptr), SystemButtonClass(), &wcButton);
    LONG nAlive = CXTPSkinObject::GetLiveObjectCount();
    int nAttached = Engine()->GetSkinObjectCount();
    // At least this test's three windows are attached; windows from elsewhere may add to the
    // count.
    ASSERT_GE(nAttached, 3);

    Engine()->DetachAllWindows(TRUE);
    EXPECT_EQ(Engine()->GetSkinObjectCount(), 0);
    // Each attached object was released by the detach.
    EXPECT_EQ(CXTPSkinObject::GetLiveObjectCount(), nAlive - nAttached);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), AppProc());
    EXPECT_EQ(GetWindowLongPtrA(button, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(wcButton.lpfnWndProc));
    ClearLog();
    SendMessageA(dialog, WM_PROBE, 0, 0);
    // The dialog's messages now reach only its procedure.
    EXPECT_EQ(Places(dialog, WM_PROBE), "P");
}

} // namespace
