/*
 * Both device-context wrappers free their GDI resources in their destructors. The paint DC uses
 * the DC that a WM_PAINT carries, or else calls BeginPaint and later EndPaint. The buffer DC
 * paints into a memory bitmap that reaches from the origin to rc.right x rc.bottom, and copies
 * only rc back to the target with SRCCOPY when it is destroyed.
 */
#include "XTPSkinDC.h"

CXTPSkinPaintDC::CXTPSkinPaintDC(HWND hWnd) : m_hWnd(hWnd)
{
    const MSG* pMsg = CWnd::GetCurrentMessage();
    if (pMsg && pMsg->hwnd == hWnd && pMsg->message == WM_PAINT && pMsg->wParam) {
        m_hDC = reinterpret_cast<HDC>(pMsg->wParam);
    } else {
        m_hDC = ::BeginPaint(hWnd, &m_ps);
        m_bBeginPaint = TRUE;
    }
}

CXTPSkinPaintDC::~CXTPSkinPaintDC()
{
    if (m_bBeginPaint)
        ::EndPaint(m_hWnd, &m_ps);
}

CXTPSkinBufferDC::CXTPSkinBufferDC(HDC hDestDC, const RECT& rc) : m_hDestDC(hDestDC), m_rc(rc)
{
    if (rc.right <= 0 || rc.bottom <= 0)
        return;
    HDC hDC = ::CreateCompatibleDC(hDestDC);
    if (!hDC)
        return;
    m_hBitmap = ::CreateCompatibleBitmap(hDestDC, rc.right, rc.bottom);
    if (!m_hBitmap) {
        ::DeleteDC(hDC);
        return;
    }
    m_hOldBitmap = ::SelectObject(hDC, m_hBitmap);
    m_hDC = hDC;
}

CXTPSkinBufferDC::~CXTPSkinBufferDC()
{
    // A constructor that failed leaves m_hDC null, so nothing is copied or freed.
    if (!m_hDC)
        return;
    ::SelectClipRgn(m_hDC, nullptr);
    ::BitBlt(m_hDestDC, m_rc.left, m_rc.top, m_rc.right - m_rc.left, m_rc.bottom - m_rc.top, m_hDC, m_rc.left,
             m_rc.top, SRCCOPY);
    ::SelectObject(m_hDC, m_hOldBitmap);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}
