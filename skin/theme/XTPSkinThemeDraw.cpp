// Drawing of theme parts: the schema's background drawing (bitmap frames,
// border fills, glyphs) and the class handle's background, text and
// part-size operations.
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"
#include "XTPSkinThemeGeometry.h"
#include "XTPSkinThemeImage.h"
#include "XTPSkinThemeSchema.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Marks "no colour": as a default it lets the drawing code tell a colour the theme does not give
// from any colour RGB can produce.
const COLORREF XTP_COLOR_NONE = (COLORREF)-1;

// How a part's bitmap is cut into frames.
struct XTP_FRAMES {
    // Frames in the bitmap, at least 1 once GetFrames has built it.
    int nCount;
    // TRUE when frames lie side by side, FALSE when they are stacked.
    BOOL bHorizontal;
    // Size of one frame.
    int cx, cy;
};

XTP_FRAMES GetFrames(CXTPSkinThemeClass* pClass, int nPartId, int nStateId, const CXTPSkinThemeImage* pImage)
{
    XTP_FRAMES frames;
    // An image count below 1 is raised to 1, so the divisions below never divide by zero. For
    // example, a 100 x 20 bitmap with 4 horizontal frames gives frames of 25 x 20.
    frames.nCount = std::max(1, pClass->GetThemeInt(nPartId, nStateId, TMT_IMAGECOUNT, 1));
    frames.bHorizontal = pClass->GetThemeEnumValue(nPartId, nStateId, TMT_IMAGELAYOUT, IL_HORIZONTAL) == IL_HORIZONTAL;
    frames.cx = frames.bHorizontal ? pImage->GetWidth() / frames.nCount : pImage->GetWidth();
    frames.cy = frames.bHorizontal ? pImage->GetHeight() : pImage->GetHeight() / frames.nCount;
    return frames;
}

// The frame of a state: state n is frame n - 1; state 0 and states beyond
// the last frame use the first.
RECT GetStateFrame(const XTP_FRAMES& frames, int nStateId)
{
    // With 4 horizontal frames of 25 x 20, state 3 gives index 2 and the source {50, 0, 75, 20},
    // while state 7 falls back to {0, 0, 25, 20}.
    int nIndex = nStateId >= 1 && nStateId <= frames.nCount ? nStateId - 1 : 0;
    if (frames.bHorizontal)
        return RECT{nIndex * frames.cx, 0, (nIndex + 1) * frames.cx, frames.cy};
    return RECT{0, nIndex * frames.cy, frames.cx, (nIndex + 1) * frames.cy};
}

// A solid fill of the part of rc that lies inside rcBounds.
void FillClipped(HDC hDC, RECT rc, const RECT& rcBounds, COLORREF clr)
{
    // IntersectRect reports an empty or inverted rectangle as no intersection, so such bands draw
    // nothing.
    if (!IntersectRect(&rc, &rc, &rcBounds))
        return;
    COLORREF clrOld = SetBkColor(hDC, clr);
    // ETO_OPAQUE with no text fills the rectangle with the background colour, which is why that
    // colour is set just before and restored just after.
    ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    SetBkColor(hDC, clrOld);
}

// The centre of a span that starts at nFrom and ends at nTo for something
// nSize long: where it starts (the division truncates toward zero).
LONG CentredStart(LONG nFrom, LONG nTo, long long nSize)
{
    // The sum is taken in 64 bits so two far coordinates cannot overflow. From 10 to 30 with size
    // 8 it gives (10 + 30 - 8) / 2 = 16, so the span runs from 16 to 24.
    return xtpgeometry::ClampCoord((static_cast<long long>(nFrom) + nTo - nSize) / 2);
}

}  // namespace

CXTPSkinThemeImage* CXTPSkinThemeSchema::GetBackgroundImage(CXTPSkinThemeClass* pClass, int nPartId, int nStateId)
{
    int nPropId = TMT_IMAGEFILE;
    // Parts that choose their image by size and have no glyph take their background from the first
    // numbered image file; the plain image file remains the fallback.
    if (pClass->GetThemeEnumValue(nPartId, nStateId, TMT_IMAGESELECTTYPE, IST_NONE) != IST_NONE &&
        pClass->GetThemeEnumValue(nPartId, nStateId, TMT_GLYPHTYPE, GT_NONE) == GT_NONE)
        nPropId = TMT_IMAGEFILE1;
    CString strName = pClass->GetThemeString(nPartId, nStateId, nPropId, "");
    if (strName.IsEmpty() && nPropId != TMT_IMAGEFILE)
        strName = pClass->GetThemeString(nPartId, nStateId, TMT_IMAGEFILE, "");
    // An empty name means no image, and GetImage is not asked.
    return strName.IsEmpty() ? nullptr : pClass->GetImage(strName);
}

RECT CXTPSkinThemeSchema::GetStateImageFrame(CXTPSkinThemeClass* pClass, int nPartId, int nStateId,
                                             const CXTPSkinThemeImage* pImage)
{
    return GetStateFrame(GetFrames(pClass, nPartId, nStateId, pImage), nStateId);
}

BOOL CXTPSkinThemeSchema::DrawThemeBackground(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId,
                                              const RECT* pRect)
{
    if (!hDC || !pClass || !pRect)
        return FALSE;
    // Whatever rectangle the caller gives is held within the range GDI
    // draws in; a theme that cannot be drawn for want of memory draws nothing.
    RECT rc = xtpgeometry::Clamp(*pRect);
    try {
        // A std::bad_alloc from the string and image work below becomes FALSE here.
        return DrawBackground(hDC, pClass, nPartId, nStateId, rc);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CXTPSkinThemeSchema::DrawBackground(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId,
                                         const RECT& rc)
{
    int nBgType = pClass->GetThemeEnumValue(nPartId, nStateId, TMT_BGTYPE, BT_IMAGEFILE);
    // Border fills go to DrawBorderFill. Any type other than image file or border fill counts as
    // drawn, with nothing to draw.
    if (nBgType == BT_BORDERFILL)
        return DrawBorderFill(hDC, pClass, nPartId, nStateId, &rc);
    if (nBgType != BT_IMAGEFILE)
        return TRUE;

    CXTPSkinThemeImage* pImage = GetBackgroundImage(pClass, nPartId, nStateId);
    // An image-file background whose image is missing or cannot be loaded is the one failure
    // reported here.
    if (!pImage)
        return FALSE;
    RECT rcMargins = pClass->GetThemeRect(nPartId, nStateId, TMT_SIZINGMARGINS);
    XTP_FRAMES frames = GetFrames(pClass, nPartId, nStateId, pImage);
    // Colour keying is skipped for images that have an alpha channel.
    BOOL bTransparent = !pImage->HasAlpha() && pClass->GetThemeBool(nPartId, nStateId, TMT_TRANSPARENT, FALSE);

    RECT rcDest = rc;
    int nSizingType = pClass->GetThemeEnumValue(nPartId, nStateId, TMT_SIZINGTYPE, ST_STRETCH);
    // True size draws one frame at its own size, centred in rc but never starting left of or above
    // it; with the stretch mark set, the frame is also shrunk to fit rc. For rc {0, 0, 10, 40} and
    // a 16 x 16 frame, left is max(0, (0 + 10 - 16) / 2 = -3) = 0 and top is (0 + 40 - 16) / 2 =
    // 12.
    if (nSizingType == ST_TRUESIZE) {
        long long cx = frames.cx, cy = frames.cy;
        if (pClass->GetThemeInt(nPartId, nStateId, TMT_TRUESIZESTRETCHMARK, 0) > 0) {
            cx = std::min(cx, xtpgeometry::Width(rc));
            cy = std::min(cy, xtpgeometry::Height(rc));
        }
        LONG nLeft = std::max(rc.left, CentredStart(rc.left, rc.right, cx));
        LONG nTop = std::max(rc.top, CentredStart(rc.top, rc.bottom, cy));
        // VA_BOTTOM puts the frame's bottom edge on rc.bottom instead of centring it vertically.
        if (pClass->GetThemeEnumValue(nPartId, nStateId, TMT_VALIGN, VA_TOP) == VA_BOTTOM)
            rcDest = RECT{nLeft, xtpgeometry::ClampCoord(rc.bottom - cy), xtpgeometry::ClampCoord(nLeft + cx),
                          rc.bottom};
        else
            rcDest = RECT{nLeft, nTop, xtpgeometry::ClampCoord(nLeft + cx), xtpgeometry::ClampCoord(nTop + cy)};
        // A true-size frame is drawn whole, so there are no sizing margins to keep.
        rcMargins = RECT{0, 0, 0, 0};
    }

    RECT rcSrc = GetStateFrame(frames, nStateId);
    COLORREF clrTransparent =
        bTransparent ? pClass->GetThemeColor(nPartId, nStateId, TMT_TRANSPARENTCOLOR, RGB(255, 0, 255))
                     : XTP_COLOR_NONE;
    BOOL bBorderOnly = pClass->GetThemeBool(nPartId, nStateId, TMT_BORDERONLY, FALSE);
    // The window frame's sides are always drawn whole.
    if (pClass->GetClassId() == XTP_SKINCLASS_WINDOW && nPartId >= WP_FRAMELEFT && nPartId <= WP_SMALLFRAMEBOTTOM)
        bBorderOnly = FALSE;

    // GetImage's cache shares the image object among every draw of this class's parts, so the
    // mirror flag and the frame preparation are set again before each Draw; the mirror flag
    // defaults to TRUE.
    pImage->m_bMirror = pClass->GetThemeBool(nPartId, nStateId, TMT_MIRRORIMAGE, TRUE);
    pImage->PrepareFrames(frames.nCount, frames.bHorizontal, rcMargins);
    pImage->Draw(hDC, rcDest, rcSrc, rcMargins, clrTransparent, nSizingType, bBorderOnly);

    if (pClass->GetThemeEnumValue(nPartId, nStateId, TMT_GLYPHTYPE, GT_NONE) == GT_IMAGEGLYPH)
        DrawGlyph(hDC, pClass, nPartId, nStateId, &rc);
    return TRUE;
}

BOOL CXTPSkinThemeSchema::DrawBorderFill(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId,
                                         const RECT* pRect)
{
    int nBorder = pClass->GetThemeInt(nPartId, nStateId, TMT_BORDERSIZE, 1);
    // Border and fill colours default to XTP_COLOR_NONE, so whatever the theme does not colour is
    // left undrawn.
    COLORREF clrBorder = pClass->GetThemeColor(nPartId, nStateId, TMT_BORDERCOLOR, XTP_COLOR_NONE);
    COLORREF clrFill = pClass->GetThemeColor(nPartId, nStateId, TMT_FILLCOLOR, XTP_COLOR_NONE);
    BOOL bBorderOnly = pClass->GetThemeBool(nPartId, nStateId, TMT_BORDERONLY, FALSE);

    // Nothing is drawn outside the rectangle, however wide the border: a
    // border wider than the rectangle covers all of it.
    const RECT rcBounds = xtpgeometry::Clamp(*pRect);
    RECT rc = rcBounds;
    if (nBorder > 0 && clrBorder != XTP_COLOR_NONE) {
        // The band width is capped at the rectangle's larger side so it fits a LONG. For a 10 x 4
        // rect and border 6, b is 6: the top and bottom bands clip to rows 0 to 4, and the side
        // bands, from top + 6 to bottom - 6, are inverted and skipped.
        LONG b = static_cast<LONG>(
            std::min<long long>(nBorder, std::max(xtpgeometry::Width(rc), xtpgeometry::Height(rc))));
        FillClipped(hDC, RECT{rc.left, rc.top, rc.right, rc.top + b}, rcBounds, clrBorder);
        FillClipped(hDC, RECT{rc.left, rc.bottom - b, rc.right, rc.bottom}, rcBounds, clrBorder);
        FillClipped(hDC, RECT{rc.left, rc.top + b, rc.left + b, rc.bottom - b}, rcBounds, clrBorder);
        FillClipped(hDC, RECT{rc.right - b, rc.top + b, rc.right, rc.bottom - b}, rcBounds, clrBorder);
        // Shrinking leaves the fill area. Once the border covers all of rc, this area is empty or
        // inverted and the fill draws nothing.
        InflateRect(&rc, -b, -b);
    }
    // Without a border colour, the fill covers the whole rectangle, border area included.
    if (clrFill != XTP_COLOR_NONE && !bBorderOnly)
        FillClipped(hDC, rc, rcBounds, clrFill);
    return TRUE;
}

BOOL CXTPSkinThemeSchema::DrawGlyph(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId, const RECT* pRect)
{
    int nCount = pClass->GetThemeInt(nPartId, nStateId, TMT_IMAGECOUNT, 1);
    // Unlike GetFrames, a count below 1 gives up here instead of being raised.
    if (nCount < 1)
        return FALSE;
    BOOL bHorizontal =
        pClass->GetThemeEnumValue(nPartId, nStateId, TMT_IMAGELAYOUT, IL_HORIZONTAL) == IL_HORIZONTAL;
    RECT rcContent = xtpgeometry::Shrink(*pRect, pClass->GetThemeRect(nPartId, nStateId, TMT_CONTENTMARGINS));

    int nPropId = TMT_GLYPHIMAGEFILE;
    // Size-selected glyphs choose among the numbered image files; a negative answer means a named
    // file could not be loaded or has no pixels.
    if (pClass->GetThemeEnumValue(nPartId, nStateId, TMT_IMAGESELECTTYPE, IST_NONE) == IST_SIZE) {
        nPropId = SelectGlyphImage(pClass, nPartId, nStateId, rcContent, nCount, bHorizontal);
        if (nPropId < 0)
            return FALSE;
    }
    CString strName = pClass->GetThemeString(nPartId, nStateId, nPropId, "");
    if (strName.IsEmpty())
        return FALSE;
    CXTPSkinThemeImage* pImage = pClass->GetImage(strName);
    if (!pImage)
        return FALSE;

    // nCount is known to be at least 1 here, so the divisions are safe.
    XTP_FRAMES frames = {nCount, bHorizontal, bHorizontal ? pImage->GetWidth() / nCount : pImage->GetWidth(),
                         bHorizontal ? pImage->GetHeight() : pImage->GetHeight() / nCount};
    // The glyph is centred horizontally in the content area and may start left of it; vertically
    // it never starts above the content top.
    LONG nLeft = CentredStart(rcContent.left, rcContent.right, frames.cx);
    LONG nTop = std::max(rcContent.top, CentredStart(rcContent.top, rcContent.bottom, frames.cy));
    RECT rcDest = {nLeft, nTop, xtpgeometry::ClampCoord(static_cast<long long>(nLeft) + frames.cx),
                   xtpgeometry::ClampCoord(static_cast<long long>(nTop) + frames.cy)};
    RECT rcSrc = GetStateFrame(frames, nStateId);
    COLORREF clrTransparent = XTP_COLOR_NONE;
    if (!pImage->HasAlpha() && pClass->GetThemeBool(nPartId, nStateId, TMT_GLYPHTRANSPARENT, FALSE))
        clrTransparent = pClass->GetThemeColor(nPartId, nStateId, TMT_TRANSPARENTCOLOR, RGB(255, 0, 255));
    RECT rcNoMargins = {0, 0, 0, 0};
    // Glyphs are always drawn at true size, whole, with no sizing margins.
    pImage->Draw(hDC, rcDest, rcSrc, rcNoMargins, clrTransparent, ST_TRUESIZE, FALSE);
    return TRUE;
}

int CXTPSkinThemeSchema::SelectGlyphImage(CXTPSkinThemeClass* pClass, int nPartId, int nStateId,
                                          const RECT& rcContent, int nImageCount, BOOL bHorizontal)
{
    // The search runs from the fifth numbered file down. The first whose frame fits the content
    // area wins, and IMAGEFILE1 is taken whether it fits or not. For a 20 x 20 content area, with
    // a 32 x 32 frame in file 5 and a 16 x 16 frame in file 4, file 4 is chosen.
    for (int nPropId = TMT_IMAGEFILE5; nPropId >= TMT_IMAGEFILE1; nPropId--) {
        CString strName = pClass->GetThemeString(nPartId, nStateId, nPropId, "");
        if (strName.IsEmpty())
            continue;
        CXTPSkinThemeImage* pImage = pClass->GetImage(strName);
        SIZE size = pImage ? pImage->GetSize() : SIZE{0, 0};
        // A named file that will not load, or has no pixels, stops the search with -1 rather than
        // trying the next file.
        if (size.cx == 0 && size.cy == 0)
            return -1;
        if (bHorizontal)
            size.cx /= nImageCount;
        else
            size.cy /= nImageCount;
        if (nPropId == TMT_IMAGEFILE1)
            return nPropId;
        if (xtpgeometry::Height(rcContent) >= size.cy && xtpgeometry::Width(rcContent) >= size.cx)
            return nPropId;
    }
    // When no numbered file is named, the answer is the TMT_IMAGEFILE property.
    return TMT_IMAGEFILE;
}

BOOL CXTPSkinThemeClass::DrawThemeBackground(HDC hDC, int nPartId, int nStateId, const RECT* pRect)
{
    CXTPSkinThemeSchema* pSchema = GetSchema();
    // Without an engine or a schema, nothing is drawn.
    return pSchema ? pSchema->DrawThemeBackground(hDC, this, nPartId, nStateId, pRect) : FALSE;
}

BOOL CXTPSkinThemeClass::DrawThemeText(HDC hDC, int nPartId, int nStateId, const char* pszText, DWORD dwTextFlags,
                                       const RECT* pRect)
{
    if (!hDC || !pRect)
        return FALSE;
    if (!pszText)
        pszText = "";
    // The text is the caller's and must stay as it is.
    dwTextFlags &= ~static_cast<DWORD>(DT_MODIFYSTRING);

    try {
        // The background is left as it is, and only the glyphs of the text are painted.
        SetBkMode(hDC, TRANSPARENT);
        RECT rcMargins = GetThemeRect(nPartId, nStateId, TMT_CAPTIONMARGINS);
        // Only the left and right caption margins apply; the top and bottom of *pRect are kept.
        RECT rcText = xtpgeometry::Shrink(*pRect, RECT{rcMargins.left, 0, rcMargins.right, 0});
        if (GetThemeEnumValue(nPartId, nStateId, TMT_CONTENTALIGNMENT, CA_LEFT) == CA_CENTER)
            dwTextFlags |= DT_CENTER;

        // Without a theme colour, the DC's current text colour is kept.
        COLORREF clrText = GetThemeColor(nPartId, nStateId, TMT_TEXTCOLOR, GetTextColor(hDC));
        SetTextColor(hDC, clrText);
        // strnlen caps the length at INT_MAX so it fits DrawTextA's int count.
        int nLength = static_cast<int>(strnlen(pszText, INT_MAX));
        // A single shadow is drawn first, in the shadow colour at the theme's offset, and the text
        // is then drawn over it in clrText. A zero offset draws no shadow.
        if (GetThemeEnumValue(nPartId, nStateId, TMT_TEXTSHADOWTYPE, TST_NONE) == TST_SINGLE) {
            POINT ptOffset = GetThemePosition(nPartId, nStateId, TMT_TEXTSHADOWOFFSET);
            if (ptOffset.x != 0 || ptOffset.y != 0) {
                SetTextColor(hDC, GetThemeColor(nPartId, nStateId, TMT_TEXTSHADOWCOLOR, XTP_COLOR_NONE));
                RECT rcShadow = xtpgeometry::Shrink(rcText, RECT{ptOffset.x, ptOffset.y, -ptOffset.x, -ptOffset.y});
                DrawTextA(hDC, pszText, nLength, &rcShadow, dwTextFlags);
                SetTextColor(hDC, clrText);
            }
        }
        DrawTextA(hDC, pszText, nLength, &rcText, dwTextFlags);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CXTPSkinThemeClass::GetThemePartSize(int nPartId, int nStateId, const RECT* pRect, int nSizeKind, SIZE* pSize)
{
    try {
        // Only image-file backgrounds have a part size; border fills and other types answer FALSE.
        if (GetThemeEnumValue(nPartId, nStateId, TMT_BGTYPE, BT_IMAGEFILE) != BT_IMAGEFILE)
            return FALSE;
        CXTPSkinThemeImage* pImage = CXTPSkinThemeSchema::GetBackgroundImage(this, nPartId, nStateId);
        if (!pImage)
            return FALSE;
        XTP_FRAMES frames = GetFrames(this, nPartId, nStateId, pImage);
        // TS_TRUE, and TS_DRAW for true-size parts, give the size of one frame.
        SIZE size = {frames.cx, frames.cy};
        if (nSizeKind == TS_DRAW &&
            GetThemeEnumValue(nPartId, nStateId, TMT_SIZINGTYPE, ST_STRETCH) != ST_TRUESIZE) {
            // A stretched part is as big as the rectangle it is drawn in; without a rectangle it
            // is 0 x 0.
            size = SIZE{0, 0};
            if (pRect) {
                RECT rc = xtpgeometry::Clamp(*pRect);
                size = SIZE{static_cast<LONG>(xtpgeometry::Width(rc)), static_cast<LONG>(xtpgeometry::Height(rc))};
            }
            if (GetThemeBool(nPartId, nStateId, TMT_UNIFORMSIZING, FALSE) && frames.cy > 0)
                size.cx = MulDiv(size.cy, frames.cx, frames.cy);
        }
        // Other size kinds still answer TRUE but leave *pSize alone.
        if (pSize && (nSizeKind == TS_TRUE || nSizeKind == TS_DRAW))
            *pSize = size;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}
