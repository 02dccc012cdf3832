// CXTPSkinObjectFrame: the skin object of every window whose class has no
// skin of its own, and the base of every control skin. It owns the window's
// non-client area (borders, caption, caption buttons, non-client scroll
// bars), hands the theme's colours to child controls, and holds the scroll
// bar machinery and the painting rules the control skins share.
#pragma once

#include "XTPSkinObject.h"
#include "XTPSkinScrollBarInfo.h"

#include <memory>
#include <vector>

class CXTPSkinObjectFrame;
class CXTPSkinObjectMDIClient;

// Timers of the frame: the system frame reset after a Z-order change, and
// the hover check of caption buttons and non-client scroll bars.
constexpr UINT_PTR XTP_SKIN_HOVER_TIMER = 2763;

// One caption button (close, maximize, restore, minimize, help) of a frame.
class CXTPSkinCaptionButton {
public:
    CXTPSkinCaptionButton(CXTPSkinObjectFrame* pFrame, int nHitCode, int nPart, UINT nCommand, BOOL bEnabled)
        : m_nHitCode(nHitCode), m_nPart(nPart), m_pFrame(pFrame), m_nCommand(nCommand), m_bEnabled(bEnabled)
    {
    }

    // Draws the button in its state (normal, hot, pressed, disabled; the
    // inactive states when bActive is FALSE) into m_rcButton.
    void Draw(HDC hDC, BOOL bActive);

    int m_nHitCode;     // HTCLOSE, HTMAXBUTTON, HTMINBUTTON or HTHELP
    RECT m_rcButton{};  // window coordinates, set each time the frame is drawn
    int m_nPart;        // part of theme class "WINDOW"
    CXTPSkinObjectFrame* m_pFrame;
    UINT m_nCommand;    // system command sent when it is clicked
    BOOL m_bEnabled;
};

class CXTPSkinObjectFrame : public CXTPSkinObject {
    DECLARE_DYNCREATE(CXTPSkinObjectFrame)
public:
    CXTPSkinObjectFrame();
    ~CXTPSkinObjectFrame() override;

    int GetFrameKind() const { return m_nFrameKind; }
    void SetFrameKind(int nFrameKind) { m_nFrameKind = nFrameKind; }

    // The background brush of the window: the parent's answer to
    // GetCtlColorMessage, else the theme's window or face brush.
    virtual HBRUSH GetBackgroundBrush(CDC* pDC);
    // The WM_CTLCOLOR message with which the window asks its parent for its
    // background.
    virtual UINT GetCtlColorMessage() { return m_nCtlColorMessage; }
    // Paints the whole non-client area into a window DC.
    virtual void DrawFrame(CDC* pDC);

    // DrawFrame on the window's own window DC.
    void RedrawFrame();
    // Fills *pRect with the brush the parent gives for nCtlColorMessage
    // (theme COLOR_3DFACE without parent or answer) and returns the brush.
    HBRUSH FillBackground(CDC* pDC, const RECT* pRect, UINT nCtlColorMessage);
    // The background brush for a child control of this window.
    HBRUSH GetDialogBrush(HDC hDC, HWND hWndCtrl, int nCtlType);

    // What the schema reads while it draws the frame.
    const RECT& GetBorders() const { return m_rcBorders; }
    BOOL IsFrameActive() const { return m_bActive; }
    std::vector<std::unique_ptr<CXTPSkinCaptionButton>>& GetCaptionButtons() { return m_arrButtons; }
    CXTPSkinCaptionButton* GetHotButton() const { return m_pButtonHot; }
    CXTPSkinCaptionButton* GetPressedButton() const { return m_pButtonPressed; }
    CXTPSkinScrollBarTracking* GetScrollTracking() const { return m_pScrollTracking; }
    // The MDI client skin of the window's MDI client child, set by that skin.
    CXTPSkinObjectMDIClient* GetMDIClient() const { return m_pMDIClient; }
    void SetMDIClient(CXTPSkinObjectMDIClient* pMDIClient) { m_pMDIClient = pMDIClient; }

    // The window's own non-client bars: SB_HORZ (0) or SB_VERT (1).
    CXTPSkinScrollBarInfo* GetScrollBarInfo(int nBar) { return &m_spi[nBar == SB_VERT ? 1 : 0]; }

    // Rebuilds the caption buttons when the window's styles (or the state
    // of its system menu's close command) differ from those they were built
    // for.
    void UpdateCaptionButtons();
    // The enabled caption button at a point in window coordinates, or null.
    CXTPSkinCaptionButton* HitTestCaptionButton(POINT ptWindow);
    // What the frame has at a point in window coordinates: HTVSCROLL,
    // HTHSCROLL, the size grip's corner, a caption button's code; 0 for
    // none.
    int HitTestFrame(POINT ptWindow);
    // A screen point in window coordinates (mirrored for right-to-left
    // windows).
    POINT ScreenToWindow(POINT ptScreen) const;
    // Whether the box between the two scroll bars shows a size grip.
    BOOL IsSizeGripVisible() const;

    // Scroll bar machinery shared by the non-client bars, the scroll bar
    // control skin, the scroll function replacements and the scrolling
    // controls.
    // The bar's rectangle: the client rectangle for SB_CTL, else the
    // non-client bar beside the client area in window coordinates.
    RECT GetScrollBarRect(int nBar);
    // Reads the range, page and position and recomputes the geometry.
    void UpdateScrollBarInfo(CXTPSkinScrollBarInfo* pSBInfo);
    void CalcScrollBarLayout(RECT rc, CXTPSkinScrollBarInfo* pSBInfo, const SCROLLINFO* pSI);
    // The element code under pt, or 0.
    int HitTestScrollBar(const CXTPSkinScrollBarInfo* pSBInfo, POINT pt) const;
    void RedrawScrollBar(CXTPSkinScrollBarInfo* pSBInfo);
    // The window's own horizontal (0) or vertical (1) non-client bar.
    void RedrawScrollBar(int nBar);
    // Runs the whole mouse operation on the bar; returns when the button is
    // released or the capture is lost.
    void StartScrollTracking(POINT pt, CXTPSkinScrollBarInfo* pSBInfo, BOOL bJumpThumb);
    // The thumb position of a drag running on the bar (SB_HORZ, SB_VERT or
    // SB_CTL); FALSE when none runs.
    BOOL GetScrollTrackPos(int nBar, int& nPos) const;

    // The offset the popup menu skin adds while the frame opens the system
    // menu; (0, 0) otherwise.
    static POINT m_ptSysMenuOffset;

    void OnThemeChanged(BOOL bPrevState, BOOL bNewState) override;
    void RefreshMetrics() override;
    void OnDetached(BOOL bAuto) override;
    BOOL HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult) override;
    BOOL HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult) override;
    BOOL IsPassThroughMessage(UINT nMsg) override;
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // The frame's message handlers.
    LRESULT OnNcPaint();
    LRESULT OnNcCalcSize(BOOL bCalcValidRects, LPARAM lParam);
    LRESULT OnNcActivate(BOOL bActive);
    LRESULT OnTimer(UINT_PTR nIDEvent);
    LRESULT OnStyleChanged();
    LRESULT OnWindowPosChanging(WINDOWPOS* pWindowPos);
    LRESULT OnWindowPosChanged(WINDOWPOS* pWindowPos);
    LRESULT OnPrint(HDC hDC, LPARAM nFlags);
    LRESULT OnGetMinMaxInfo(MINMAXINFO* pMinMaxInfo);
    LRESULT OnSysCommand(WPARAM nCommand);
    LRESULT OnNcHitTest(POINT ptScreen);
    // WM_NCMOUSEMOVE (and WM_NCMOUSELEAVE with ptWindow (-1, -1)): hot
    // caption button and hot scroll bar elements; TRUE when consumed.
    BOOL OnNcMouseMove(POINT ptWindow);
    LRESULT OnNcLButtonDown(WPARAM nHitTest, POINT ptScreen);
    LRESULT OnNcRButtonUp(POINT ptScreen);
    void OnHoverTimer();
    // Holds the mouse while a caption button is pressed; the button's
    // command is sent when it is released over it.
    void TrackCaptionButton(CXTPSkinCaptionButton* pButton);
    // WM_CTLCOLOR* for the window's child controls; FALSE leaves the
    // message to the base handling.
    BOOL OnCtlColor(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // The window region from the caption's corners for a window of that
    // size (or none, for a window without caption or theme).
    void UpdateRegion(int cx, int cy);
    // Lets the system recompute its frame state with the bits it would
    // draw for (scroll bars, dialog frame) taken away for a moment.
    void ResetSystemFrame();
    BOOL IsFramesEnabled() const;
    BOOL IsFlatScrollBars() const;

    // Steps of a mouse operation on a scroll bar (the point in the bar's
    // coordinates).
    void TrackLineOrPage(UINT nMsg, POINT pt);
    void TrackThumb(UINT nMsg, POINT pt);
    void MoveThumbTo(int nPixel);
    void EndScrollTracking();
    void OnScrollTimer();
    void SendScrollCode(int nCode, int nPos);
    // A screen point in the coordinates of the running tracking's bar.
    POINT TrackingPoint(POINT ptScreen) const;
    // The next message of a mouse operation's own loop, which runs while
    // hWnd holds the mouse capture: FALSE when the capture is gone, or on
    // WM_QUIT (posted again, for the loop outside).
    static BOOL GetCaptureMessage(HWND hWnd, MSG* pMsg);
    static int PosFromPixel(const CXTPSkinScrollBarInfo* pSBInfo, int nPixel);

    // The frame's handlers that control skins call from their own.
    // WM_CREATE: -1 stays -1, else 0.
    LRESULT OnCreate();
    // WM_SETTEXT: the default handling, then the caption redrawn.
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    // WM_ERASEBKGND: the default erase with the theme's class brush.
    LRESULT OnEraseBkgnd(HDC hDC);

    // Rules every control skin shares (their painting and hot tracking).
    // The control's picture of its client area; nothing in the frame.
    virtual void OnDraw(CDC* pDC);
    // WM_PAINT: OnDraw on the paint DC.
    LRESULT OnPaintMessage();
    // WM_PRINTCLIENT: Default without PRF_CLIENT, else OnDraw on the DC in
    // wParam and 1.
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    // WM_CREATE of a control: the frame's handling, then a first skinned
    // paint requested.
    LRESULT OnCreateControl();
    // The whole client area invalidated without erasing.
    void InvalidateClient();
    // Stores bHot in rbHot; when it changed, invalidates, and when the
    // control has just become hot, asks for WM_MOUSELEAVE.
    void SetHot(BOOL& rbHot, BOOL bHot);
    // WM_ERASEBKGND (TRUE, nothing erased), WM_PAINT and WM_PRINTCLIENT as
    // above; FALSE for any other message.
    BOOL OnPaintingMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_MOUSEMOVE and WM_MOUSELEAVE of a control that is hot as a whole:
    // Default, then SetHot with whether the point (-1, -1 for the leave)
    // lies in the client rectangle. Returns the result of Default.
    LRESULT OnHotTrackClient(BOOL& rbHot, UINT nMsg, LPARAM lParam);
    // Default, then the whole client area invalidated; Default's result.
    LRESULT DefaultAndInvalidate();
    // Default, or the given handler, with WS_VISIBLE taken off the style
    // while it runs (when the window is visible), so that a control
    // procedure that paints its own state change at once cannot show the
    // system's look; the result of what ran.
    LRESULT DefaultWithoutPainting(LRESULT (CXTPSkinObjectFrame::*pfnHandler)(WPARAM, LPARAM) = nullptr,
                                   WPARAM wParam = 0, LPARAM lParam = 0);

    int m_nRecalcGuard = 0;
    int m_nFrameKind = FRAME_KIND_WINDOW;
    CXTPSkinObjectMDIClient* m_pMDIClient = nullptr;
    std::vector<std::unique_ptr<CXTPSkinCaptionButton>> m_arrButtons;
    RECT m_rcBorders{};
    CXTPSkinCaptionButton* m_pButtonHot = nullptr;
    CXTPSkinCaptionButton* m_pButtonPressed = nullptr;
    BOOL m_bRegionSet = FALSE;
    CXTPSkinScrollBarTracking* m_pScrollTracking = nullptr;
    CXTPSkinScrollBarInfo m_spi[2]{};
    SIZE m_szRegion{};
    BOOL m_bActive = FALSE;
    DWORD m_dwStyle = (DWORD)-1;
    DWORD m_dwExStyle = (DWORD)-1;
    BOOL m_bCloseEnabled = TRUE; // the close command's state the buttons were built for
    BOOL m_bInRegionUpdate = FALSE;
    UINT m_nCtlColorMessage = WM_CTLCOLORDLG;
};
