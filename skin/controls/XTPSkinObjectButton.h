// CXTPSkinObjectButton: paints push buttons, check boxes, radio buttons and group boxes with the
// theme class "BUTTON". Owner-drawn buttons and the newer button types are left to their own
// procedure.
#pragma once

#include "XTPSkinObjectFrame.h"

class CXTPSkinObjectButton : public CXTPSkinObjectFrame {
    DECLARE_DYNCREATE(CXTPSkinObjectButton)
public:
    CXTPSkinObjectButton();

    // The rectangles CalcButtonRect computes.
    enum ButtonRect {
        xtpButtonRectClient,     // the whole client rectangle
        xtpButtonRectCheckGlyph, // the check box glyph
        xtpButtonRectRadioGlyph, // the radio button glyph
        xtpButtonRectCheckText,  // the client rectangle less the check box glyph
        xtpButtonRectRadioText,  // the client rectangle less the radio glyph
        xtpButtonRectGroupCaption,
        xtpButtonRectGroupFrame,
        xtpButtonRectPushContent,
    };

    // BS_TYPEMASK bits of the style, read at every use.
    int GetButtonType() const;
    // Push buttons, owner-drawn buttons and push-like check boxes and radio buttons.
    BOOL IsPushButton() const;
    // Horizontal and vertical BS_ alignment bits, with their defaults filled in.
    DWORD GetAlignment() const;
    // The draw size of the check box (bRadio FALSE) or radio glyph; 13 x 13 without theme size.
    SIZE GetGlyphSize(BOOL bRadio);
    // One of the button's rectangles in client coordinates; pDC holds the button's font.
    void CalcButtonRect(CDC* pDC, RECT* pRect, int nKind);
    // The drawn size of an icon; 32 x 32 when it cannot be read.
    static SIZE GetIconSize(HICON hIcon);

    // Draws the themed part and then the text, image and focus rectangle into pDC.
    virtual void DrawButton(CDC* pDC, RECT rcClient);

    void OnThemeChanged(BOOL bPrevState, BOOL bNewState) override;
    BOOL HandleMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult) override;
    BOOL HandleDefaultMessage(UINT nMsg, WPARAM* pwParam, LPARAM* plParam, LRESULT* pResult) override;
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnDraw(CDC* pDC) override;
    void DrawButtonText(CDC* pDC);
    // Button types 11 and above (owner-drawn, split buttons, command links) are not skinned.
    BOOL IsSkinnedType() const { return GetButtonType() <= BS_PUSHBOX; }
    // The content rectangle kind of a button that is not push-like.
    int GetContentRectKind() const;
    // The part state DrawButton paints, by the button kind.
    int GetPushButtonState() const;
    int GetCheckState(int nCheck) const;
    LRESULT OnSetState(WPARAM wParam);

    BOOL m_bHot = FALSE;
    BOOL m_bPushed = FALSE;
};
