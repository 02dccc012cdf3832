// CXTPSkinObjectToolBar: tool bars: buttons, separators and drop-downs.
#pragma once

#include "XTPSkinObjectFrame.h"

#include <commctrl.h>

class CXTPSkinObjectToolBar : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectToolBar)
public:
    CXTPSkinObjectToolBar();

    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The theme state button nButton (by index) is drawn in now.
    int GetButtonState(int nButton) const;

protected:
    void OnDraw(CDC* pDC) override;
    void DrawButton(HDC hDC, int nButton, const TBBUTTON& button);
    // The button's image at (x, y), from the list its state calls for; a
    // disabled button without a list of its own is drawn grey.
    void DrawButtonImage(HDC hDC, int nButton, const TBBUTTON& button, int x, int y);
    // The image in grey: embossed in highlight and shadow colours, or
    // desaturated where the list and the common controls allow.
    void DrawDisabledImage(HDC hDC, HIMAGELIST hImageList, int nImage, int x, int y);
};
