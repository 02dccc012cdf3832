#include "XTPSkinObjectFrame.h"

#include "XTPSkinEngine.h"
#include "XTPSkinThemeMetrics.h"

IMPLEMENT_DYNCREATE(CXTPSkinObjectFrame, CWnd)

POINT CXTPSkinObjectFrame::m_ptSysMenuOffset = {0, 0};

CXTPSkinObjectFrame::CXTPSkinObjectFrame()
{
    m_strClassName = "WINDOW";
    m_spi[0].bar = SB_HORZ;
    m_spi[1].bar = SB_VERT;
    m_spi[1].vertical = TRUE;
}

CXTPSkinObjectFrame::~CXTPSkinObjectFrame() = default;

namespace {

// The theme brush a WM_CTLCOLOR answer stands for: 1 to 30 is a system
// colour index + 1, anything larger a brush handle, 0 none.
HBRUSH BrushFromCtlColorAnswer(CXTPSkinThemeMetrics* pMetrics, LRESULT lAnswer)
{
    if (lAnswer > 0 && lAnswer <= 30)
        return pMetrics ? pMetrics->m_brTheme[lAnswer - 1] : GetSysColorBrush(static_cast<int>(lAnswer - 1));
    return reinterpret_cast<HBRUSH>(lAnswer);
}

} // namespace

HBRUSH CXTPSkinObjectFrame::FillBackground(CDC* pDC, const RECT* pRect, UINT nCtlColorMessage)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    HWND hWndParent = ::GetParent(m_hWnd);
    HBRUSH hBrush = nullptr;
    if (hWndParent)
        hBrush = BrushFromCtlColorAnswer(
            pMetrics, ::SendMessageA(hWndParent, nCtlColorMessage, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                     reinterpret_cast<LPARAM>(m_hWnd)));
    if (!hBrush)
        hBrush = pMetrics ? pMetrics->m_brTheme[COLOR_3DFACE] : GetSysColorBrush(COLOR_3DFACE);
    if (!hBrush) {
        // No brush of the theme for the face colour: the colour itself.
        COLORREF clrOld = ::SetBkColor(*pDC, GetColor(COLOR_3DFACE));
        ::ExtTextOutA(*pDC, 0, 0, ETO_OPAQUE, pRect, nullptr, 0, nullptr);
        ::SetBkColor(*pDC, clrOld);
        return nullptr;
    }
    ::FillRect(*pDC, pRect, hBrush);
    return hBrush;
}

HBRUSH CXTPSkinObjectFrame::GetBackgroundBrush(CDC* pDC)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    UINT nMessage = GetCtlColorMessage();
    HWND hWndParent = ::GetParent(m_hWnd);
    if (hWndParent) {
        HBRUSH hBrush = BrushFromCtlColorAnswer(
            pMetrics, ::SendMessageA(hWndParent, nMessage, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                     reinterpret_cast<LPARAM>(m_hWnd)));
        if (hBrush)
            return hBrush;
    }
    int nColor = (nMessage == WM_CTLCOLOREDIT || nMessage == WM_CTLCOLORLISTBOX) ? COLOR_WINDOW : COLOR_3DFACE;
    return pMetrics ? pMetrics->m_brTheme[nColor] : GetSysColorBrush(nColor);
}

HBRUSH CXTPSkinObjectFrame::GetDialogBrush(HDC, HWND, int)
{
    CXTPSkinThemeMetrics* pMetrics = GetMetrics();
    return pMetrics ? pMetrics->m_brushFace : GetSysColorBrush(COLOR_3DFACE);
}

void CXTPSkinObjectFrame::DrawFrame(CDC*)
{
}

void CXTPSkinObjectFrame::RedrawFrame()
{
    CWindowDC dc(m_hWnd);
    if (dc.GetSafeHdc())
        DrawFrame(&dc);
}

RECT CXTPSkinObjectFrame::GetScrollBarRect(int)
{
    RECT rc{};
    return rc;
}

void CXTPSkinObjectFrame::UpdateScrollBarInfo(CXTPSkinScrollBarInfo*)
{
}

void CXTPSkinObjectFrame::CalcScrollBarLayout(RECT, CXTPSkinScrollBarInfo*, const SCROLLINFO*)
{
}

int CXTPSkinObjectFrame::HitTestScrollBar(const CXTPSkinScrollBarInfo*, POINT) const
{
    return XTP_HTSCROLLNONE;
}

void CXTPSkinObjectFrame::RedrawScrollBar(CXTPSkinScrollBarInfo*)
{
}

void CXTPSkinObjectFrame::RedrawScrollBar(int nBar)
{
    RedrawScrollBar(GetScrollBarInfo(nBar));
}

void CXTPSkinObjectFrame::StartScrollTracking(POINT, CXTPSkinScrollBarInfo*, BOOL)
{
}

BOOL CXTPSkinObjectFrame::GetScrollTrackPos(int, int&) const
{
    return FALSE;
}

void CXTPSkinObjectFrame::OnThemeChanged(BOOL bPrevState, BOOL bNewState)
{
    CXTPSkinObject::OnThemeChanged(bPrevState, bNewState);
}

void CXTPSkinObjectFrame::RefreshMetrics()
{
    CXTPSkinObject::RefreshMetrics();
}

void CXTPSkinObjectFrame::OnDetached(BOOL bAuto)
{
    CXTPSkinObject::OnDetached(bAuto);
}

BOOL CXTPSkinObjectFrame::HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    return CXTPSkinObject::HandleMessage(nMsg, pwParam, plParam, pResult);
}

BOOL CXTPSkinObjectFrame::HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult)
{
    return CXTPSkinObject::HandleDefaultMessage(nMsg, pwParam, plParam, pResult);
}

BOOL CXTPSkinObjectFrame::IsPassThroughMessage(UINT nMsg)
{
    return CXTPSkinObject::IsPassThroughMessage(nMsg);
}

BOOL CXTPSkinObjectFrame::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return CXTPSkinObject::OnWndMsg(nMsg, wParam, lParam, pResult);
}

LRESULT CXTPSkinObjectFrame::OnCreate()
{
    return Default() == -1 ? -1 : 0;
}

LRESULT CXTPSkinObjectFrame::OnSetText(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CXTPSkinObjectFrame::OnEraseBkgnd(HDC)
{
    return Default();
}

void CXTPSkinCaptionButton::Draw(HDC, BOOL)
{
}
