// The two device contexts every control skin paints with: CXTPSkinPaintDC,
// the paint DC of the WM_PAINT being handled (or the DC that message
// carries), and CXTPSkinBufferDC, an off-screen copy of a rectangle that is
// copied to its target in one piece when it goes away. CXTPSkinRectBufferDC
// is the same for a rectangle anywhere in the target (a caption, a
// non-client scroll bar), with a bitmap only as large as the rectangle.
#pragma once

#include "Afx.h"

class CXTPSkinPaintDC : public CDC {
public:
    // Wraps the DC in wParam of the current WM_PAINT when it carries one;
    // otherwise BeginPaint now and EndPaint on destruction.
    explicit CXTPSkinPaintDC(HWND hWnd);
    ~CXTPSkinPaintDC() override;

private:
    HWND m_hWnd;
    BOOL m_bBeginPaint = FALSE;
    PAINTSTRUCT m_ps{};
};

class CXTPSkinBufferDC : public CDC {
public:
    // A memory DC over a bitmap of rc.right x rc.bottom pixels compatible
    // with hDestDC; m_hDC is null when it cannot be made, and then nothing
    // is copied.
    CXTPSkinBufferDC(HDC hDestDC, const RECT& rc);
    // Copies rc to the same place in the target.
    ~CXTPSkinBufferDC() override;

private:
    HDC m_hDestDC;
    RECT m_rc;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
};

class CXTPSkinRectBufferDC : public CDC {
public:
    // A memory DC over a bitmap of rc's size compatible with hDestDC (and
    // of its layout), whose origin is moved so that drawing at rc's
    // coordinates lands in the bitmap. When it cannot be made, m_hDC is the
    // target itself and the drawing goes there directly.
    CXTPSkinRectBufferDC(HDC hDestDC, const RECT& rc);
    // Copies the bitmap to rc in the target.
    ~CXTPSkinRectBufferDC() override;

private:
    HDC m_hDestDC;
    RECT m_rc;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
};
