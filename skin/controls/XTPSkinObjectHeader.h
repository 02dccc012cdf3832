// CXTPSkinObjectHeader: header controls: items, sort arrows, images and text.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectHeader : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectHeader)
public:
    CXTPSkinObjectHeader();

    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The state item nItem is drawn in now (HIS_NORMAL, HIS_HOT, HIS_PRESSED).
    int GetItemState(int nItem) const;

    BOOL m_bPressed = FALSE;
    int m_nHotItem = -1;

protected:
    void OnDraw(CDC* pDC) override;
    void DrawItemContent(HDC hDC, int nItem, const RECT& rcItem, int nState);
    void OnMouseMove(POINT pt);
    // The item under a client point (-1 for none) and its hit flags.
    int HitTest(POINT pt, UINT* pnFlags = nullptr) const;
};
