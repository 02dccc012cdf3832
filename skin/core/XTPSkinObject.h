// CXTPSkinObject: the base of every skin object. It binds itself to an
// existing window by replacing the window's procedure with SkinWindowProc,
// so that its message map sees the window's messages either before the
// window's own procedure (system classes) or when that procedure passes them
// on to an intercepted default procedure (application code). A stack of
// default-procedure frames makes Default() reach the procedure in which the
// current message was taken.
#pragma once

#include "Afx.h"

class CXTPSkinEngine;
class CXTPSkinThemeClass;
class CXTPSkinThemeMetrics;

// Registered at start-up. A window that answers the first with a non-zero
// value keeps the system's look; the second makes its skin object ask again.
extern const UINT WM_SKINFRAMEWORK_QUERYSTATE;
extern const UINT WM_SKINFRAMEWORK_UPDATESTATE;

// Frame kinds of CXTPSkinObjectFrame.
constexpr int FRAME_KIND_WINDOW = 1;
constexpr int FRAME_KIND_DIALOG = 2;
constexpr int FRAME_KIND_TABPAGE = 6;

// Kinds of default-procedure frame: which procedure a message travels
// through while the skin object handles it.
enum XTPSkinDefProcKind {
    xtpSkinDefProcPrevious = 0, // the previous window procedure (SkinWindowProc)
    xtpSkinDefProcCallWindowProc = 1,
    xtpSkinDefProcDefWindowProc = 2,
    xtpSkinDefProcDefMDIChildProc = 3,
    xtpSkinDefProcDefFrameProc = 4,
    xtpSkinDefProcDefDlgProc = 5,
};

// Whether a window procedure address belongs to the system: a procedure
// handle of the other character set, or code inside USER32 or COMCTL32.
BOOL IsSystemWindowProc(ULONG_PTR pProc);

class CXTPSkinObject : public CWnd {
public:
    CXTPSkinObject();
    ~CXTPSkinObject() override;

    // Binds the object to hWnd: stores the handle, replaces the window
    // procedure and calls OnAttached. Called by the engine only.
    void SubclassWindow(HWND hWnd, LPCREATESTRUCTA lpcs, BOOL bAuto);
    // Gives the window its previous procedure back, then OnDetached.
    void RestoreWindowProc(BOOL bAuto);

    // The window procedure of every skinned window.
    static LRESULT CALLBACK SkinWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    // The handling shared by the intercepted default procedures: TRUE when
    // the window's skin object handled the message (result in *pResult).
    // pfnReal is the system function that was intercepted; lpExtra the
    // procedure given to CallWindowProc or the MDI client of DefFrameProc.
    static BOOL HandleInDefaultProc(HWND hWnd, FARPROC pfnReal, int nKind, LONG_PTR lpExtra, UINT nMsg,
                                    WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult);

    // The frame stack. Each frame holds a reference to the object.
    void PushDefaultFrame(UINT nMsg, int nKind, FARPROC pfnReal, LONG_PTR lpExtra);
    void PopDefaultFrame();
    // The message of the newest frame, 0 when none.
    UINT GetFrameMessage();

    // Calls the previous window procedure directly, bypassing the default
    // procedure in which the current message was taken.
    LRESULT CallPreviousProc(UINT nMsg, WPARAM wParam, LPARAM lParam);

    // Skin objects alive in the process (constructed and not yet deleted).
    static LONG GetLiveObjectCount();

    // Not opted out, bound, and the engine has a theme loaded.
    BOOL IsActive() const;
    BOOL IsOptedOut() const { return m_bOptedOut; }
    WNDPROC GetPreviousProc() const { return m_pfnPrevProc; }

    void SetEngine(CXTPSkinEngine* pEngine) { m_pEngine = pEngine; }
    CXTPSkinEngine* GetEngine() const { return m_pEngine; }
    CXTPSkinThemeMetrics* GetMetrics() const;
    // The metrics colour of system colour nIndex (COLOR_ index 0..30).
    COLORREF GetColor(int nIndex) const;
    // The engine's handle of this object's theme class.
    CXTPSkinThemeClass* GetThemeClass() const;
    const CString& GetThemeClassName() const { return m_strClassName; }

    virtual void OnThemeChanged(BOOL bPrevState, BOOL bNewState);
    virtual void RefreshMetrics();
    virtual void OnAttached(LPCREATESTRUCTA lpcs, BOOL bAuto);
    virtual void OnDetached(BOOL bAuto);
    // Called before the previous procedure; FALSE passes the message on.
    virtual BOOL HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult);
    // Called from the intercepted default procedures.
    virtual BOOL HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult);
    // Whether the message is left to the previous procedure first (and
    // caught only when it reaches a default procedure).
    virtual BOOL DefersToOriginalProc(UINT nMsg);
    virtual BOOL IsPassThroughMessage(UINT nMsg);

    // The skin's message map; the base handles nothing (the window's own
    // object, if any, has the window's commands).
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Default processing by the newest frame.
    LRESULT DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    WNDPROC* GetSuperWndProcAddr() override;
    void OnFinalRelease() override;

protected:
    // The frame stack itself; the caller holds a reference to the object
    // for as long as the frame is on the stack.
    void PushFrame(UINT nMsg, int nKind, FARPROC pfnReal, LONG_PTR lpExtra);
    void PopFrame();
    // A frame for the duration of one handler, under a reference the caller
    // already holds.
    class CFrameScope;

    struct DEFAULT_FRAME {
        int nKind;
        FARPROC pfnReal;
        LONG_PTR lpExtra;
        UINT nMessage;
        DEFAULT_FRAME* pNext;
    };

    WNDPROC m_pfnPrevProc = nullptr;
    CXTPSkinEngine* m_pEngine = nullptr;
    CString m_strClassName;
    ULONG_PTR m_nSystemThreshold = 0x70000000;
    BOOL m_bOptedOut = FALSE;
    BOOL m_bUnicode = FALSE;
    // The thread that owns the window: the frame stack is used by that
    // thread only (its messages arrive there; default procedures called for
    // the window from another thread are left to the system).
    DWORD m_dwThreadId = 0;
    DEFAULT_FRAME* m_pFrames = nullptr;
    // Nodes of popped frames, reused by the next push.
    DEFAULT_FRAME* m_pFreeFrames = nullptr;
};
