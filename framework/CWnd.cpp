/*
 * Binds Win32 window handles to CWnd objects and routes their messages. A process-wide map,
 * guarded by an SRW lock, gives each handle its permanent object. AfxHookWindowCreate arms a
 * per-thread CBT hook so that the next window created on that thread is subclassed onto
 * AfxWndProc; AfxUnhookWindowCreate removes the hook afterwards. AfxWndProc finds the object,
 * records the message as the thread's current one for the duration of the call, and calls
 * WindowProc, which passes unhandled messages to the saved original procedure. On WM_NCDESTROY the
 * object restores that procedure and detaches; most other members are thin wrappers over the API
 * or dialog data exchange helpers.
 */
#include "CWnd.h"

#include <unordered_map>

#include "CWinApp.h"

namespace {

// Each thread has its own copy: the object waiting to be bound, that thread's CBT hook and the
// message being handled.
thread_local AFX_THREAD_STATE t_threadState;

// Handle -> permanent window object, for every thread of the process.
class CHandleMap {
public:
    // Lookups take the lock shared, so several threads can read at once; Set and Remove take it
    // exclusive.
    CWnd* Lookup(HWND hWnd)
    {
        AcquireSRWLockShared(&m_lock);
        auto it = m_map.find(hWnd);
        CWnd* pWnd = it == m_map.end() ? nullptr : it->second;
        ReleaseSRWLockShared(&m_lock);
        return pWnd;
    }
    void Set(HWND hWnd, CWnd* pWnd)
    {
        AcquireSRWLockExclusive(&m_lock);
        m_map[hWnd] = pWnd;
        ReleaseSRWLockExclusive(&m_lock);
    }
    // Erases only while the entry still names pWnd, so an object that no longer owns a reused
    // handle cannot drop the newer owner's entry.
    void Remove(HWND hWnd, CWnd* pWnd)
    {
        AcquireSRWLockExclusive(&m_lock);
        auto it = m_map.find(hWnd);
        if (it != m_map.end() && it->second == pWnd)
            m_map.erase(it);
        ReleaseSRWLockExclusive(&m_lock);
    }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::unordered_map<HWND, CWnd*> m_map;
};

CHandleMap& HandleMap()
{
    static CHandleMap map;
    return map;
}

// HCBT_CREATEWND comes before the new window receives its creation messages. m_pWndInit is cleared
// first, so only the first window created after AfxHookWindowCreate is bound, not its children.
LRESULT CALLBACK AfxCbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (nCode == HCBT_CREATEWND && pState->m_pWndInit) {
        CWnd* pWnd = pState->m_pWndInit;
        pState->m_pWndInit = nullptr;
        pWnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(pState->m_hHookOldCbtFilter, nCode, wParam, lParam);
}

} // namespace

AFX_THREAD_STATE* AfxGetThreadState()
{
    return &t_threadState;
}

// Saves the outer message and restores it in the destructor. For example, a handler that sends a
// message to another window still sees its own message in Default after SendMessage returns.
CLastSentMsgScope::CLastSentMsgScope(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    m_saved = msg;
    msg.hwnd = hWnd;
    msg.message = nMsg;
    msg.wParam = wParam;
    msg.lParam = lParam;
}

CLastSentMsgScope::~CLastSentMsgScope()
{
    AfxGetThreadState()->m_lastSentMsg = m_saved;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // A handle with no permanent object, such as a window already detached, falls back to the
    // default procedure.
    if (!pWnd)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    CLastSentMsgScope scope(hWnd, nMsg, wParam, lParam);
    return pWnd->WindowProc(nMsg, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The hook is installed at most once per thread; its handle doubles as the installed flag.
    if (!pState->m_hHookOldCbtFilter)
        pState->m_hHookOldCbtFilter =
            SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, GetCurrentThreadId());
    pState->m_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hHookOldCbtFilter) {
        UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
        pState->m_hHookOldCbtFilter = nullptr;
    }
    // TRUE only when the hook consumed m_pWndInit, that is, when a window was actually created and
    // bound. The hook is removed either way.
    BOOL bBound = pState->m_pWndInit == nullptr;
    pState->m_pWndInit = nullptr;
    return bBound;
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::~CWnd()
{
    if (m_hWnd) {
        HWND hWnd = m_hWnd;
        // Only the object the map names for this handle tears the window down; a stale object
        // merely forgets its handle.
        if (FromHandlePermanent(hWnd) == this) {
            // A window must not outlive its object: destroy it, or at least
            // give it its procedure back.
            if (::IsWindow(hWnd) && GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
                ::DestroyWindow(hWnd);
            else
                UnsubclassWindow();
            // Uses the saved handle, because either branch may already have cleared m_hWnd through
            // Detach.
            HandleMap().Remove(hWnd, this);
        }
        m_hWnd = nullptr;
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? HandleMap().Lookup(hWnd) : nullptr;
}

BOOL CWnd::Attach(HWND hWnd)
{
    // Refuses a null handle and an object that is already bound; an existing map entry for the
    // handle is replaced by this object.
    if (!hWnd || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    HandleMap().Set(hWnd, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        HandleMap().Remove(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attach comes before the procedure swap, so the first message through AfxWndProc already
    // finds the object.
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Guards against saving AfxWndProc as its own super procedure, which would make DefWindowProc
    // call itself forever.
    if (pfnOld != &AfxWndProc)
        *GetSuperWndProcAddr() = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hControl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return hControl ? SubclassWindow(hControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    // Puts back the original procedure only while AfxWndProc is still installed; if another
    // procedure has been set over it, that procedure is left in place.
    if (m_hWnd && *ppfnSuper &&
        GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc))
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*ppfnSuper));
    *ppfnSuper = nullptr;
    return Detach();
}

LRESULT CWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(nMsg, wParam, lParam, &lResult))
        lResult = DefWindowProc(nMsg, wParam, lParam);
    return lResult;
}

// Only WM_COMMAND and WM_NCDESTROY are handled here; a command the application does not claim goes
// to the default procedure.
BOOL CWnd::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (nMsg) {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    case WM_NCDESTROY:
        OnNcDestroy();
        *pResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pfnSuper = *GetSuperWndProcAddr();
    if (pfnSuper)
        return CallWindowProcA(pfnSuper, m_hWnd, nMsg, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, nMsg, wParam, lParam);
}

WNDPROC* CWnd::GetSuperWndProcAddr()
{
    return &m_pfnSuper;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    CWinApp* pApp = AfxGetApp();
    // Commands are routed to the application object by control id (low word) and notification code
    // (high word).
    return pApp ? pApp->OnCmdMsg(LOWORD(wParam), HIWORD(wParam)) : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

void CWnd::OnNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
    // The original procedure sees WM_NCDESTROY before it is restored and the object is detached.
    // PostNcDestroy runs last, once nothing binds the handle to the object.
    Default();
    UnsubclassWindow();
    PostNcDestroy();
}

LRESULT CWnd::Default()
{
    // Replays the message AfxWndProc recorded for this thread, so it is meaningful only inside a
    // message handler.
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::GrayCtlColor(HDC hDC, HWND hWnd, UINT nCtlColor, HBRUSH hbrGray, COLORREF clrText)
{
    if (!hDC || !hbrGray)
        return FALSE;
    // Edits, message boxes and scroll bars keep their system colours (FALSE); every other kind is
    // painted with the gray brush's colour.
    switch (nCtlColor) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_SCROLLBAR:
        return FALSE;
    case CTLCOLOR_LISTBOX: {
        // Only the gap beside the edit part of a drop-down combo box.
        char szClass[16] = {};
        if (!hWnd || !::GetClassNameA(hWnd, szClass, sizeof(szClass)) || lstrcmpiA(szClass, "ComboBox") != 0)
            return FALSE;
        // The two low style bits select the combo box kind: 1 simple, 2 drop-down, 3 drop-down
        // list.
        if ((GetWindowLongPtrA(hWnd, GWL_STYLE) & 0x3) != CBS_DROPDOWN)
            return FALSE;
        break;
    }
    default:
        break;
    }
    LOGBRUSH lb = {};
    // The brush's colour comes from its LOGBRUSH. A text colour of -1 means the system window-text
    // colour.
    if (!::GetObjectA(hbrGray, sizeof(lb), &lb))
        return FALSE;
    ::SetBkColor(hDC, lb.lbColor);
    ::SetTextColor(hDC, clrText == (COLORREF)-1 ? ::GetSysColor(COLOR_WINDOWTEXT) : clrText);
    return TRUE;
}

const MSG* CWnd::GetCurrentMessage()
{
    return &AfxGetThreadState()->m_lastSentMsg;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // Always reports success; DoDataExchange has no way to signal a failure through it.
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, nMsg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, nMsg, wParam, lParam);
}

void CWnd::SetWindowText(const char* pszText)
{
    ::SetWindowTextA(m_hWnd, pszText);
}

void CWnd::GetWindowText(CString& strText) const
{
    int nLength = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, strText.GetBuffer(nLength + 1), nLength + 1);
    // The buffer holds length + 1 characters for the terminator; ReleaseBuffer then takes the
    // length up to that terminator.
    strText.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

void CWnd::GetClientRect(LPRECT pRect) const
{
    ::GetClientRect(m_hWnd, pRect);
}

void CWnd::GetWindowRect(LPRECT pRect) const
{
    ::GetWindowRect(m_hWnd, pRect);
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

BOOL CWnd::RedrawWindow(const RECT* pRect, HRGN hRgn, UINT nFlags)
{
    return ::RedrawWindow(m_hWnd, pRect, hRgn, nFlags);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

HWND CWnd::GetDlgItem(int nID) const
{
    return ::GetDlgItem(m_hWnd, nID);
}

HWND CWnd::GetParent() const
{
    return ::GetParent(m_hWnd);
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                               reinterpret_cast<LPARAM>(hIcon)));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control is subclassed only on the first exchange; later exchanges keep the existing
    // binding.
    if (rControl.m_hWnd)
        return;
    rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hControl = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int nLength = ::GetWindowTextLengthA(hControl);
        ::GetWindowTextA(hControl, value.GetBuffer(nLength + 1), nLength + 1);
        value.ReleaseBuffer();
    } else {
        ::SetWindowTextA(hControl, value);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hControl = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    // When saving, the index is CB_ERR (-1) if no item is selected.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(hControl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hControl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
