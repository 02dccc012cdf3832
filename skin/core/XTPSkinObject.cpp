#include "XTPSkinObject.h"

#include "XTPSkinApiHooks.h"
#include "XTPSkinEngine.h"
#include "XTPSkinModuleEnumerator.h"
#include "XTPSkinThemeMetrics.h"

#include <unordered_map>

const UINT WM_SKINFRAMEWORK_QUERYSTATE = RegisterWindowMessageA("WM_SKINFRAMEWORK_QUERYSTATE");
const UINT WM_SKINFRAMEWORK_UPDATESTATE = RegisterWindowMessageA("WM_SKINFRAMEWORK_UPDATESTATE");

namespace {

// The image of a system module, looked up again when the module's handle
// changes (a module can be unloaded and loaded elsewhere).
class CModuleRange {
public:
    explicit CModuleRange(const char* pszModule) : m_pszModule(pszModule) {}

    BOOL Contains(ULONG_PTR pAddress)
    {
        HMODULE hModule = GetModuleHandleA(m_pszModule);
        if (!hModule)
            return FALSE;
        if (hModule != m_hModule) {
            ULONG_PTR nBase = 0;
            DWORD nSize = 0;
            if (!CXTPSkinModuleEnumerator::GetModuleInfo(hModule, nBase, nSize))
                return FALSE;
            m_nBase = nBase;
            m_nSize = nSize;
            m_hModule = hModule;
        }
        return pAddress > m_nBase && pAddress < m_nBase + m_nSize;
    }

private:
    const char* m_pszModule;
    HMODULE m_hModule = nullptr;
    ULONG_PTR m_nBase = 0;
    ULONG_PTR m_nSize = 0;
};

// The record Default() and GetCurrentMessage() read, set to one message for
// the duration of its handling.
class CCurrentMessage {
public:
    CCurrentMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        : m_pState(AfxGetThreadState()), m_saved(m_pState->m_lastSentMsg)
    {
        MSG& msg = m_pState->m_lastSentMsg;
        msg.hwnd = hWnd;
        msg.message = nMsg;
        msg.wParam = wParam;
        msg.lParam = lParam;
    }
    ~CCurrentMessage() { m_pState->m_lastSentMsg = m_saved; }
    CCurrentMessage(const CCurrentMessage&) = delete;
    CCurrentMessage& operator=(const CCurrentMessage&) = delete;

private:
    AFX_THREAD_STATE* m_pState;
    MSG m_saved;
};

// Calls a window procedure in the character set the window's messages
// arrive in: a Unicode window's messages must not be converted from ANSI
// again. A procedure of that character set is called as it is; a procedure
// handle (0xFFFFxxxx, for the other character set) goes through the real
// CallWindowProc, which converts the message.
LRESULT CallRealWindowProc(BOOL bUnicode, WNDPROC pfnProc, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (pfnProc && (reinterpret_cast<ULONG_PTR>(pfnProc) >> 16) != 0xFFFF)
        return pfnProc(hWnd, nMsg, wParam, lParam);
    if (bUnicode)
        return XTP_SKIN_REAL(CallWindowProcW)(pfnProc, hWnd, nMsg, wParam, lParam);
    return XTP_SKIN_REAL(CallWindowProcA)(pfnProc, hWnd, nMsg, wParam, lParam);
}

// Windows that were subclassed again after their skin object subclassed
// them, and whose skin object has let go of them since: the later
// procedure still calls SkinWindowProc as its previous one, which passes
// the messages on to the procedure the skin object had replaced. Kept
// until the window is destroyed; never freed, so that it outlives the
// engine at process end.
class CReleasedProcs {
public:
    static CReleasedProcs& Instance()
    {
        static CReleasedProcs* s_pInstance = new CReleasedProcs;
        return *s_pInstance;
    }
    void Keep(HWND hWnd, WNDPROC pfnProc)
    {
        AcquireSRWLockExclusive(&m_lock);
        m_map[hWnd] = pfnProc;
        ReleaseSRWLockExclusive(&m_lock);
    }
    WNDPROC Find(HWND hWnd, BOOL bForget)
    {
        AcquireSRWLockExclusive(&m_lock);
        WNDPROC pfnProc = nullptr;
        auto it = m_map.find(hWnd);
        if (it != m_map.end()) {
            pfnProc = it->second;
            if (bForget)
                m_map.erase(it);
        }
        ReleaseSRWLockExclusive(&m_lock);
        return pfnProc;
    }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::unordered_map<HWND, WNDPROC> m_map;
};

template <typename Fn>
Fn CastProc(FARPROC pfn)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(pfn));
}

// Holds a reference to a skin object found in the engine's map.
class CSkinObjectRef {
public:
    explicit CSkinObjectRef(CXTPSkinObject* pObject) : m_pObject(pObject) {}
    ~CSkinObjectRef()
    {
        if (m_pObject)
            m_pObject->InternalRelease();
    }
    CSkinObjectRef(const CSkinObjectRef&) = delete;
    CSkinObjectRef& operator=(const CSkinObjectRef&) = delete;
    CXTPSkinObject* operator->() const { return m_pObject; }
    CXTPSkinObject* Get() const { return m_pObject; }

private:
    CXTPSkinObject* m_pObject;
};

} // namespace

class CXTPSkinObject::CFrameScope {
public:
    CFrameScope(CXTPSkinObject* pObject, UINT nMsg, int nKind, FARPROC pfnReal, LONG_PTR lpExtra)
        : m_pObject(pObject)
    {
        m_pObject->PushFrame(nMsg, nKind, pfnReal, lpExtra);
    }
    ~CFrameScope() { m_pObject->PopFrame(); }
    CFrameScope(const CFrameScope&) = delete;
    CFrameScope& operator=(const CFrameScope&) = delete;

private:
    CXTPSkinObject* m_pObject;
};

BOOL IsSystemWindowProc(ULONG_PTR pProc)
{
    // The system hands out a procedure of the other character set as a
    // handle 0xFFFFxxxx (also on 64-bit Windows and Wine, where the upper
    // half of such a value is 0).
    if ((pProc >> 16) == 0xFFFF)
        return TRUE;
    static CModuleRange s_user32("USER32.DLL");
    static CModuleRange s_comctl32("COMCTL32.DLL");
    return s_user32.Contains(pProc) || s_comctl32.Contains(pProc);
}

namespace {
LONG volatile s_nLiveObjects = 0;
}

LONG CXTPSkinObject::GetLiveObjectCount()
{
    return s_nLiveObjects;
}

CXTPSkinObject::CXTPSkinObject()
{
    InterlockedIncrement(&s_nLiveObjects);
}

CXTPSkinObject::~CXTPSkinObject()
{
    // The skin object never owns its window: ~CWnd must not destroy it.
    m_hWnd = nullptr;
    for (DEFAULT_FRAME* pList : {m_pFrames, m_pFreeFrames}) {
        while (pList) {
            DEFAULT_FRAME* pNext = pList->pNext;
            delete pList;
            pList = pNext;
        }
    }
    InterlockedDecrement(&s_nLiveObjects);
}

void CXTPSkinObject::OnFinalRelease()
{
    delete this;
}

WNDPROC* CXTPSkinObject::GetSuperWndProcAddr()
{
    return &m_pfnPrevProc;
}

CXTPSkinThemeMetrics* CXTPSkinObject::GetMetrics() const
{
    return m_pEngine ? m_pEngine->GetMetrics() : nullptr;
}

COLORREF CXTPSkinObject::GetColor(int nIndex) const
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    if (!pMetrics || nIndex < 0 || nIndex >= XTP_SKINMETRICS_COLORS)
        return (COLORREF)-1;
    return pMetrics->m_clrTheme[nIndex];
}

CXTPSkinThemeClass* CXTPSkinObject::GetThemeClass() const
{
    return m_pEngine ? m_pEngine->GetThemeClass(m_strClassName) : nullptr;
}

BOOL CXTPSkinObject::IsActive() const
{
    return !m_bOptedOut && m_hWnd && m_pEngine && m_pEngine->IsLoaded();
}

void CXTPSkinObject::SubclassWindow(HWND hWnd, LPCREATESTRUCTA lpcs, BOOL bAuto)
{
    m_hWnd = hWnd;
    m_dwThreadId = GetWindowThreadProcessId(hWnd, nullptr);
    m_bUnicode = IsWindowUnicode(hWnd);
    LONG_PTR pfnSkin = reinterpret_cast<LONG_PTR>(&SkinWindowProc);
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(m_bUnicode ? SetWindowLongPtrW(hWnd, GWLP_WNDPROC, pfnSkin)
                                                         : SetWindowLongPtrA(hWnd, GWLP_WNDPROC, pfnSkin));
    if (IsSystemWindowProc(reinterpret_cast<ULONG_PTR>(m_pfnPrevProc)))
        m_nSystemThreshold = 0;
    OnAttached(lpcs, bAuto);
}

void CXTPSkinObject::RestoreWindowProc(BOOL bAuto)
{
    if (m_hWnd && m_pfnPrevProc) {
        LONG_PTR pfnPrev = reinterpret_cast<LONG_PTR>(m_pfnPrevProc);
        LONG_PTR pfnSkin = reinterpret_cast<LONG_PTR>(&SkinWindowProc);
        LONG_PTR pfnCurrent =
            m_bUnicode ? GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) : GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
        // Code that subclassed the window after us keeps its procedure; it
        // still calls SkinWindowProc as its previous one, which passes every
        // message of a window without skin object straight on.
        if (pfnCurrent == pfnSkin || !IsWindow(m_hWnd)) {
            if (m_bUnicode)
                SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, pfnPrev);
            else
                SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, pfnPrev);
        } else {
            CReleasedProcs::Instance().Keep(m_hWnd, m_pfnPrevProc);
        }
    }
    OnDetached(bAuto);
}

void CXTPSkinObject::PushDefaultFrame(UINT nMsg, int nKind, FARPROC pfnReal, LONG_PTR lpExtra)
{
    InternalAddRef();
    PushFrame(nMsg, nKind, pfnReal, lpExtra);
}

void CXTPSkinObject::PopDefaultFrame()
{
    PopFrame();
    InternalRelease();
}

void CXTPSkinObject::PushFrame(UINT nMsg, int nKind, FARPROC pfnReal, LONG_PTR lpExtra)
{
    DEFAULT_FRAME* pFrame = m_pFreeFrames;
    if (pFrame)
        m_pFreeFrames = pFrame->pNext;
    else
        pFrame = new DEFAULT_FRAME;
    *pFrame = {nKind, pfnReal, lpExtra, nMsg, m_pFrames};
    m_pFrames = pFrame;
}

void CXTPSkinObject::PopFrame()
{
    DEFAULT_FRAME* pFrame = m_pFrames;
    if (pFrame) {
        m_pFrames = pFrame->pNext;
        pFrame->pNext = m_pFreeFrames;
        m_pFreeFrames = pFrame;
    }
}

UINT CXTPSkinObject::GetFrameMessage()
{
    return m_pFrames ? m_pFrames->nMessage : 0;
}

LRESULT CXTPSkinObject::CallPreviousProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    PushDefaultFrame(nMsg, xtpSkinDefProcPrevious, nullptr, 0);
    LRESULT lResult = DefWindowProc(nMsg, wParam, lParam);
    PopDefaultFrame();
    return lResult;
}

LRESULT CXTPSkinObject::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    DEFAULT_FRAME frame = m_pFrames ? *m_pFrames : DEFAULT_FRAME{xtpSkinDefProcPrevious, nullptr, 0, 0, nullptr};

    HWND hWnd = m_hWnd;
    switch (frame.nKind) {
    case xtpSkinDefProcPrevious:
        return CallRealWindowProc(m_bUnicode, m_pfnPrevProc, hWnd, nMsg, wParam, lParam);
    case xtpSkinDefProcCallWindowProc:
        return CastProc<decltype(&::CallWindowProcA)>(frame.pfnReal)(reinterpret_cast<WNDPROC>(frame.lpExtra), hWnd,
                                                                     nMsg, wParam, lParam);
    case xtpSkinDefProcDefWindowProc:
    case xtpSkinDefProcDefMDIChildProc:
    case xtpSkinDefProcDefDlgProc:
        return CastProc<decltype(&::DefWindowProcA)>(frame.pfnReal)(hWnd, nMsg, wParam, lParam);
    case xtpSkinDefProcDefFrameProc:
        return CastProc<decltype(&::DefFrameProcA)>(frame.pfnReal)(hWnd, reinterpret_cast<HWND>(frame.lpExtra), nMsg,
                                                                   wParam, lParam);
    default:
        return 0;
    }
}

BOOL CXTPSkinObject::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

void CXTPSkinObject::OnThemeChanged(BOOL, BOOL)
{
    RefreshMetrics();
}

void CXTPSkinObject::RefreshMetrics()
{
}

void CXTPSkinObject::OnAttached(LPCREATESTRUCTA, BOOL)
{
    m_bOptedOut = CWnd::FromHandlePermanent(m_hWnd)
                      ? ::SendMessageA(m_hWnd, WM_SKINFRAMEWORK_QUERYSTATE, 0, 0) != 0
                      : FALSE;
    RefreshMetrics();
}

void CXTPSkinObject::OnDetached(BOOL)
{
}

BOOL CXTPSkinObject::IsPassThroughMessage(UINT nMsg)
{
    switch (nMsg) {
    case WM_ACTIVATE:
    case WM_SETCURSOR:
    case WM_NOTIFY:
    case WM_COMMAND:
        return TRUE;
    default:
        if (nMsg == WM_SKINFRAMEWORK_UPDATESTATE)
            m_bOptedOut = ::SendMessageA(m_hWnd, WM_SKINFRAMEWORK_QUERYSTATE, 0, 0) != 0;
        return FALSE;
    }
}

BOOL CXTPSkinObject::DefersToOriginalProc(UINT nMsg)
{
    if (nMsg == WM_TIMER || m_nSystemThreshold == 0)
        return FALSE;
    if (!m_pEngine || !m_pEngine->IsWin9x())
        return TRUE;
    ULONG_PTR pPrev = reinterpret_cast<ULONG_PTR>(m_pfnPrevProc);
    return !(pPrev >= m_nSystemThreshold && m_pfnPrevProc != &AfxWndProc);
}

BOOL CXTPSkinObject::HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    if (IsPassThroughMessage(nMsg) || DefersToOriginalProc(nMsg))
        return FALSE;
    return OnWndMsg(nMsg, *pwParam, *plParam, pResult);
}

BOOL CXTPSkinObject::HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    if (IsPassThroughMessage(nMsg))
        return FALSE;
    if (nMsg == WM_SKINFRAMEWORK_QUERYSTATE) {
        *pResult = 0;
        return TRUE;
    }
    return OnWndMsg(nMsg, *pwParam, *plParam, pResult);
}

LRESULT CALLBACK CXTPSkinObject::SkinWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance();
    CSkinObjectRef pObject(pEngine ? pEngine->AcquireSkinObject(hWnd) : nullptr);
    if (!pObject.Get()) {
        // A window that still reaches this procedure without a skin object:
        // it was subclassed again after us and we have let go of it. Its
        // messages go on to the procedure we had replaced.
        BOOL bUnicode = IsWindowUnicode(hWnd);
        WNDPROC pfnPrev = CReleasedProcs::Instance().Find(hWnd, nMsg == WM_NCDESTROY);
        if (pfnPrev)
            return CallRealWindowProc(bUnicode, pfnPrev, hWnd, nMsg, wParam, lParam);
        return bUnicode ? XTP_SKIN_REAL(DefWindowProcW)(hWnd, nMsg, wParam, lParam)
                        : XTP_SKIN_REAL(DefWindowProcA)(hWnd, nMsg, wParam, lParam);
    }
    // The object may be released below: the window's procedure is called
    // through these copies.
    WNDPROC pfnPrev = pObject->m_pfnPrevProc;
    BOOL bUnicode = pObject->m_bUnicode;

    if (!pEngine->IsLoaded()) {
        if (nMsg == WM_NCDESTROY)
            pEngine->DetachWindow(hWnd, TRUE);
        return CallRealWindowProc(bUnicode, pfnPrev, hWnd, nMsg, wParam, lParam);
    }

    CCurrentMessage current(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY) {
        pEngine->DetachWindow(hWnd, TRUE);
    } else if (!pObject->m_bOptedOut || nMsg == WM_SKINFRAMEWORK_UPDATESTATE) {
        LRESULT lResult = 0;
        BOOL bHandled;
        {
            // The reference taken above is the frame's.
            CFrameScope frame(pObject.Get(), nMsg, xtpSkinDefProcPrevious, nullptr, 0);
            bHandled = pObject->HandleMessage(nMsg, &wParam, &lParam, &lResult);
        }
        if (bHandled)
            return lResult;
    }
    return CallRealWindowProc(bUnicode, pfnPrev, hWnd, nMsg, wParam, lParam);
}

BOOL CXTPSkinObject::HandleInDefaultProc(HWND hWnd, FARPROC pfnReal, int nKind, LONG_PTR lpExtra, UINT nMsg,
                                         WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetExistingInstance();
    if (!pEngine || !pEngine->IsLoaded())
        return FALSE;
    CSkinObjectRef pObject(pEngine->AcquireSkinObject(hWnd));
    if (!pObject.Get() || pObject->m_bOptedOut || pObject->m_dwThreadId != GetCurrentThreadId() ||
        nMsg == pObject->GetFrameMessage())
        return FALSE;
    if (nKind == xtpSkinDefProcCallWindowProc && pObject->DefersToOriginalProc(nMsg) && lpExtra != 0 &&
        !IsSystemWindowProc(static_cast<ULONG_PTR>(lpExtra)) &&
        (!pEngine->IsWin9x() || static_cast<ULONG_PTR>(lpExtra) < 0x70000000))
        return FALSE;

    CCurrentMessage current(hWnd, nMsg, *pwParam, *plParam);
    CFrameScope frame(pObject.Get(), nMsg, nKind, pfnReal, lpExtra);
    return pObject->HandleDefaultMessage(nMsg, pwParam, plParam, pResult);
}
