// The two device contexts every control skin paints with: CXTPSkinPaintDC,
// the paint DC of the WM_PAINT being handled (or the DC that message
// carries), and CXTPSkinBufferDC, an off-screen copy of a rectangle that is
// copied to its target in one piece when it goes away.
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
