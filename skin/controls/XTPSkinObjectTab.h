// CXTPSkinObjectTab: tab controls: pane and tabs, the selected tab drawn last and larger.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectTab : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectTab)
public:
    CXTPSkinObjectTab();

    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The band the tabs occupy, on the side the style puts them.
    RECT GetTabRowRect();
    // The part and state item nItem is drawn with now (its class is
    // "BUTTON" for TCS_BUTTONS, else "TAB").
    int GetItemPart(int nItem) const;
    int GetItemState(int nItem) const;

    int m_nHotItem = -1;

protected:
    // Where the tabs are: top, bottom, left or right.
    enum { TABS_TOP, TABS_BOTTOM, TABS_LEFT, TABS_RIGHT };
    int GetOrientation() const;

    void DrawPaneBackground(HDC hDC, const RECT& rc);
    void DrawTabs(HDC hDC);
    void DrawItem(HDC hDC, int nItem);
    void OnMouseMove(POINT pt);
};
