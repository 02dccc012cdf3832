/*
 * Skins date-time pickers by drawing them as drop-down combo boxes. DrawComboBox fills an
 * off-screen buffer with the window or button-face colour and lets the control print its date into
 * it. It then lays on top the theme's frame, the DTS_SHOWNONE check glyph and, for common controls
 * below COMCTL_VERSION_OWN_BUTTON, the theme's drop-down button. GetPickerState gives the frame,
 * the button and DrawFrame one shared disabled, hot or normal state. OnWndMsg pushes the theme's
 * colours into the calendar on creation and turns a click on the button column into the keyboard's
 * open-calendar key.
 */
#include "XTPSkinObjectDateTime.h"

#include "XTPSkinDC.h"
#include "XTPSkinPaintHelpers.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

IMPLEMENT_DYNCREATE(CXTPSkinObjectDateTime, CXTPSkinObjectComboBox)

namespace {

// Common controls from this version on draw the picker's button themselves.
constexpr DWORD COMCTL_VERSION_OWN_BUTTON = 0x6000A;

} // namespace

CXTPSkinObjectDateTime::CXTPSkinObjectDateTime()
{
    // The picker is themed with the combo box class's parts.
    m_strClassName = "COMBOBOX";
}

int CXTPSkinObjectDateTime::GetPickerState() const
{
    if (!::IsWindowEnabled(m_hWnd))
        return CBXS_DISABLED;
    // Holding the mouse capture keeps the state hot while a button is held down, even with the
    // pointer outside.
    return (m_bHot || ::GetCapture() == m_hWnd) ? CBXS_HOT : CBXS_NORMAL;
}

void CXTPSkinObjectDateTime::DrawComboBox(CDC* pDC)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const BOOL bEnabled = ::IsWindowEnabled(m_hWnd);
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    // At or above this version the control paints its own button and the skin only frames it;
    // below it, the skin paints the button over the column the control left.
    const BOOL bOwnButton = GetEngine()->GetComCtlVersion() >= COMCTL_VERSION_OWN_BUTTON;

    // Everything is drawn into the buffer; if no buffer can be made, nothing is painted.
    CXTPSkinBufferDC dc(*pDC, rc);
    if (!dc.GetSafeHdc())
        return;
    // Disabled pickers get the button-face colour, both behind the date and in every area cleared
    // below.
    const COLORREF clrBack = GetColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE);
    XTPSkinFillSolidRect(dc, rc, clrBack);

    // The control draws its date into the buffer.
    CallPreviousProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    CXTPSkinThemeClass* pClass = GetThemeClass();
    const int nState = GetPickerState();
    // When the theme names no background type, it is treated as an image, so only an explicit
    // border-fill takes the second branch.
    const int nBgType = pClass->GetThemeEnumValue(0, nState, TMT_BGTYPE, BT_IMAGEFILE);
    // The button column is as wide as a vertical scroll bar, the same width the click test in
    // OnWndMsg uses.
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);

    if (!bOwnButton) {
        // The column held the library's own button.
        RECT rcColumn = {rc.right - w - 3, rc.top, rc.right, rc.bottom};
        XTPSkinFillSolidRect(dc, rcColumn, clrBack);
    } else {
        if (nBgType == BT_IMAGEFILE) {
            // Only a 2-pixel ring stays paintable, so the frame image cannot cover the date just
            // printed.
            RECT rcInner = rc;
            ::InflateRect(&rcInner, -2, -2);
            ::ExcludeClipRect(dc, rcInner.left, rcInner.top, rcInner.right, rcInner.bottom);
            pClass->DrawThemeBackground(dc, 0, nState, &rc);
        } else if (nBgType == BT_BORDERFILL) {
            // The border-fill frame is a 1-pixel border in the theme's colour with the next pixel
            // inward repainted in the background. rc stays shrunk by 1 afterwards, which moves the
            // check cell below.
            COLORREF clrBorder = pClass->GetThemeColor(0, nState, TMT_BORDERCOLOR, (COLORREF)-1);
            XTPSkinDraw3dRect(dc, rc, clrBorder, clrBorder);
            ::InflateRect(&rc, -1, -1);
            XTPSkinDraw3dRect(dc, rc, clrBack, clrBack);
        }
        ::SelectClipRgn(dc, nullptr);
    }

    // Where the control's check box is a child button of its own (Wine's),
    // the button skin paints it; a second glyph beneath would show its edge.
    if ((dwStyle & DTS_SHOWNONE) && !::FindWindowExA(m_hWnd, nullptr, "Button", nullptr)) {
        // The check cell is a square at the left edge: a 21-pixel-high client area inset by 1
        // gives a 19 by 19 cell.
        RECT rcCheck = rc;
        ::InflateRect(&rcCheck, -1, -1);
        rcCheck.right = rcCheck.left + (rcCheck.bottom - rcCheck.top);
        XTPSkinFillSolidRect(dc, rcCheck, clrBack);
        CXTPSkinThemeClass* pButton = GetEngine()->GetThemeClass("BUTTON");
        // 13 by 13 is used when the button theme gives no true size for the check box part.
        SIZE sz = {13, 13};
        SIZE szTheme = {};
        if (pButton->GetThemePartSize(BP_CHECKBOX, 0, nullptr, TS_TRUE, &szTheme))
            sz = szTheme;
        SYSTEMTIME st = {};
        // GDT_NONE means the picker holds no date, which is shown as an unchecked box.
        BOOL bNone = ::SendMessageA(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_NONE;
        int nCheckState = bNone ? (bEnabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED)
                                : (bEnabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED);
        // The glyph is centred in its cell: a cell from x=1 to x=20 with a 13-pixel glyph gives x
        // = (1+20-13)/2 = 4.
        int x = (rcCheck.left + rcCheck.right - sz.cx) / 2, y = (rcCheck.top + rcCheck.bottom - sz.cy) / 2;
        RECT rcGlyph = {x, y, x + sz.cx, y + sz.cy};
        pButton->DrawThemeBackground(dc, BP_CHECKBOX, nCheckState, &rcGlyph);
    }

    // Up-down pickers get no drop-down button, and newer controls draw their own.
    if (!(dwStyle & DTS_UPDOWN) && !bOwnButton) {
        RECT rcButton = {rc.right - w, rc.top, rc.right, rc.bottom};
        XTPSkinFillSolidRect(dc, rcButton, clrBack);
        pClass->DrawThemeBackground(dc, CP_DROPDOWNBUTTON, nState, &rcButton);
    }
}

void CXTPSkinObjectDateTime::RefreshMetrics()
{
    // The base refresh runs first; before the window exists there is no control to send colours
    // to.
    CXTPSkinObjectComboBox::RefreshMetrics();
    if (!m_hWnd)
        return;
    // Each calendar colour slot is paired with the system colour whose GetColor value it is sent.
    static const struct {
        int nColor;
        int nSysColor;
    } colors[] = {
        {MCSC_BACKGROUND, COLOR_WINDOW},      {MCSC_MONTHBK, COLOR_WINDOW},
        {MCSC_TEXT, COLOR_WINDOWTEXT},        {MCSC_TITLEBK, COLOR_ACTIVECAPTION},
        {MCSC_TITLETEXT, COLOR_CAPTIONTEXT},  {MCSC_TRAILINGTEXT, COLOR_GRAYTEXT},
    };
    for (const auto& color : colors)
        ::SendMessageA(m_hWnd, DTM_SETMCCOLOR, color.nColor, static_cast<LPARAM>(GetColor(color.nSysColor)));
}

void CXTPSkinObjectDateTime::DrawFrame(CDC* pDC)
{
    CXTPSkinThemeClass* pClass = GetThemeClass();
    // Without a client edge, or with a theme that is not image-based, the base frame drawing is
    // used.
    if (!(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ||
        pClass->GetThemeEnumValue(0, GetPickerState(), TMT_BGTYPE, BT_IMAGEFILE) != BT_IMAGEFILE) {
        CXTPSkinObjectComboBox::DrawFrame(pDC);
        return;
    }
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::OffsetRect(&rc, -rc.left, -rc.top);
    // Saving and restoring the DC hands its clip back to the caller; the exclusion keeps the image
    // to a 2-pixel ring over the client edge.
    int nSaved = ::SaveDC(*pDC);
    ::ExcludeClipRect(*pDC, rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2);
    pClass->DrawThemeBackground(*pDC, 0, GetPickerState(), &rc);
    ::RestoreDC(*pDC, nSaved);
}

BOOL CXTPSkinObjectDateTime::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (nMsg) {
    case WM_CREATE:
        *pResult = Default() == -1 ? -1 : 0;
        if (*pResult == 0) {
            InvalidateClient();
            // The skin attached before the control existed: the calendar
            // colours take now.
            RefreshMetrics();
        }
        return TRUE;
    case WM_LBUTTONDOWN: {
        RECT rcButton;
        ::GetClientRect(m_hWnd, &rcButton);
        // This is the same column DrawComboBox paints the button in: the rightmost SM_CXVSCROLL
        // pixels of the client area.
        rcButton.left = rcButton.right - ::GetSystemMetrics(SM_CXVSCROLL);
        // The coordinates go through short so that negative values keep their sign.
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Disabled pickers, up-down pickers and clicks outside the column go straight to the
        // control.
        if (::IsWindowEnabled(m_hWnd) && !(::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & DTS_UPDOWN) &&
            ::PtInRect(&rcButton, pt)) {
            // The skin's button opens the calendar as the keyboard does.
            ::SetFocus(m_hWnd);
            *pResult = CallPreviousProc(WM_SYSKEYDOWN, VK_DOWN, 0);
            // A control that does not open its calendar from the keyboard
            // gets the click itself.
            HWND hCalendar = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, DTM_GETMONTHCAL, 0, 0));
            // If there is no calendar window, or it is not shown, the key did nothing; the click
            // is then passed on and its result replaces the key's.
            if (!hCalendar || !::IsWindowVisible(hCalendar))
                *pResult = Default();
        } else {
            *pResult = Default();
        }
        return TRUE;
    }
    default:
        return CXTPSkinObjectComboBox::OnWndMsg(nMsg, wParam, lParam, pResult);
    }
}
