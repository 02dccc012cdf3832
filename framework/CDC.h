// CDC and its window-bound kinds: a device context handle with the owner
// that releases it. A plain CDC only wraps a handle it does not own.
#pragma once

#include <windows.h>

class CDC {
public:
    CDC() = default;
    explicit CDC(HDC hDC) : m_hDC(hDC) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    // The rectangle filled with one colour (the background colour is kept).
    void FillSolidRect(const RECT* pRect, COLORREF clr)
    {
        COLORREF clrOld = ::SetBkColor(m_hDC, clr);
        ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, pRect, nullptr, 0, nullptr);
        ::SetBkColor(m_hDC, clrOld);
    }
    // A 1-pixel frame: top and left edges in clrTopLeft, bottom and right in
    // clrBottomRight.
    void Draw3dRect(const RECT* pRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
    {
        const RECT& rc = *pRect;
        const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        RECT rcTop = {rc.left, rc.top, rc.left + cx - 1, rc.top + 1};
        RECT rcLeft = {rc.left, rc.top, rc.left + 1, rc.top + cy - 1};
        RECT rcRight = {rc.right - 1, rc.top, rc.right, rc.bottom};
        RECT rcBottom = {rc.left, rc.bottom - 1, rc.right, rc.bottom};
        FillSolidRect(&rcTop, clrTopLeft);
        FillSolidRect(&rcLeft, clrTopLeft);
        FillSolidRect(&rcRight, clrBottomRight);
        FillSolidRect(&rcBottom, clrBottomRight);
    }

    HDC m_hDC = nullptr;
};

// The whole window's device context (non-client area included).
class CWindowDC : public CDC {
public:
    explicit CWindowDC(HWND hWnd) : CDC(::GetWindowDC(hWnd)), m_hWnd(hWnd) {}
    ~CWindowDC() override
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
    }

private:
    HWND m_hWnd;
};

// The client area's device context.
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND hWnd) : CDC(::GetDC(hWnd)), m_hWnd(hWnd) {}
    ~CClientDC() override
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
    }

private:
    HWND m_hWnd;
};
