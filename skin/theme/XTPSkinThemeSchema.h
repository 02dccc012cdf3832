// CXTPSkinThemeSchema: a parsed theme. It reads the theme's INI text from the
// theme file into typed values keyed by class, part, state and property, and
// answers lookups with the fallback from state to part, class and Globals.
// CXTPSkinThemeValue is one stored value.
#pragma once

#include "Afx.h"
#include "XTPSkinThemeIds.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CXTPSkinEngine;
class CXTPSkinObjectFrame;
class CXTPSkinThemeClass;
class CXTPSkinThemeImage;
struct CXTPSkinScrollBarInfo;
class CXTPSkinThemeFile;

// One typed theme value. Strings and fonts are owned by the value.
class CXTPSkinThemeValue {
public:
    CXTPSkinThemeValue(int nType, int nPropId) : m_nType(nType), m_nPropId(nPropId) {}
    CXTPSkinThemeValue(const CXTPSkinThemeValue&) = delete;
    CXTPSkinThemeValue& operator=(const CXTPSkinThemeValue&) = delete;

    // The value the text gives a property of this type, or null for a type
    // that is never stored (integer lists).
    static std::unique_ptr<CXTPSkinThemeValue> Parse(int nType, int nPropId, const char* pszPropertyName,
                                                     const char* pszValue);

    int m_nType;
    int m_nPropId;
    // Integer, boolean, colour and enumeration values: m_nValue; rectangles
    // and margins: m_rcValue (left, top, right, bottom); positions and sizes:
    // m_ptValue.
    union {
        int m_nValue;
        COLORREF m_clrValue;
        RECT m_rcValue;
        POINT m_ptValue;
    };
    CString m_strValue;                // strings
    std::unique_ptr<LOGFONTA> m_pFont; // fonts
};

class CXTPSkinThemeSchema {
public:
    explicit CXTPSkinThemeSchema(CXTPSkinEngine* pEngine);
    virtual ~CXTPSkinThemeSchema();
    CXTPSkinThemeSchema(const CXTPSkinThemeSchema&) = delete;
    CXTPSkinThemeSchema& operator=(const CXTPSkinThemeSchema&) = delete;

    // Fills the value map from every line of the theme file. Lines it cannot
    // use are skipped. Returns 0; -1 only when memory ran out, and then the
    // schema must not be used.
    int ParseIni(CXTPSkinThemeFile* pThemeFile);
    // Parses one line of INI text; nSectionKey carries the current section
    // from line to line (0 before the first usable header).
    void ParseLine(const char* pszLine, DWORD& nSectionKey);

    // The value of the property, tried for (class, part, state), (class, part),
    // the class alone and Globals, in that order; null when none has one.
    const CXTPSkinThemeValue* FindValue(int nClassId, int nPartId, int nStateId, int nPropId) const;

    // S_OK and the value; E_FAIL when there is no value, E_INVALIDARG when
    // the value found has another type. Colours pass the engine's colour
    // filters.
    HRESULT GetInt(int nClassId, int nPartId, int nStateId, int nPropId, int& nValue) const;
    HRESULT GetBool(int nClassId, int nPartId, int nStateId, int nPropId, BOOL& bValue) const;
    HRESULT GetColor(int nClassId, int nPartId, int nStateId, int nPropId, COLORREF& clrValue) const;
    HRESULT GetFont(int nClassId, int nPartId, int nStateId, int nPropId, LOGFONTA& lfValue) const;

    // Whether 32-bit images of this theme get their colours premultiplied
    // by alpha when they are loaded.
    BOOL IsPremultiplyImages() const { return m_bPreMultiplyImages; }
    const CString& GetSchemaName() const { return m_strSchemaName; }
    CXTPSkinEngine* GetEngine() const { return m_pEngine; }
    int GetValueCount() const { return static_cast<int>(m_mapValues.size()); }

    // Draws one part of the class in one state into *pRect: its bitmap
    // frame, or a border and fill, and a glyph over it. FALSE when the part's
    // bitmap is missing; TRUE (drawing nothing) for parts without background.
    virtual BOOL DrawThemeBackground(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId,
                                     const RECT* pRect);

    // Paints the whole non-client frame of the window in window coordinates:
    // borders, caption, icon, text and caption buttons.
    virtual void DrawThemeFrame(HDC hDC, CXTPSkinObjectFrame* pFrame);
    // Non-client thickness (left, top, right, bottom; top with the caption)
    // of a window of these styles.
    virtual RECT GetFrameBorders(DWORD dwStyle, DWORD dwExStyle);
    virtual RECT GetWindowFrameBorders(HWND hWnd);
    // The window region for a window of that size, cut out of the caption
    // bitmap's transparent corners; the caller owns it. Null for none.
    virtual HRGN GetFrameRegion(CXTPSkinObjectFrame* pFrame, int cx, int cy);
    // Drops every cached caption-corner region.
    virtual void ResetRegionCache();
    // Paints one scroll bar of the skin object (its bar rectangle).
    virtual void DrawScrollBar(HDC hDC, CXTPSkinObjectFrame* pObject, CXTPSkinScrollBarInfo* pSBInfo);
    // The colour of the box between a window's two scroll bars.
    virtual COLORREF GetSizeBoxColor(CXTPSkinObjectFrame* pFrame);
    // Places and draws the frame's caption buttons; the left edge of the
    // leftmost one.
    virtual int DrawCaptionButtons(HDC hDC, CXTPSkinObjectFrame* pFrame);

    // Frame lines of a window of these styles (in border widths), with the
    // client edge's two when bClientEdge is set.
    int GetBorderCount(DWORD dwStyle, DWORD dwExStyle, BOOL bFrameLines, BOOL bClientEdge);
    // The size of a caption button for a caption nHeight pixels high: as
    // wide as the close button's bitmap frame is at that height (a little
    // wider), or square when the close button has no bitmap.
    SIZE GetCaptionButtonSize(CXTPSkinThemeClass* pClass, int nHeight);
    // The small icon the caption shows, or null for none.
    HICON GetFrameIcon(HWND hWnd);
    // Edges and border lines of a window without caption, inside rc.
    void DrawBorderOnlyFrame(HDC hDC, RECT rc, CXTPSkinObjectFrame* pFrame);
    // The client edge of the window's theme class (a border fill), or the
    // classic sunken edge, inside rc.
    void DrawClientEdge(HDC hDC, RECT rc, CXTPSkinObjectFrame* pFrame);

    // The background bitmap of a part: IMAGEFILE1 when the part selects
    // among several bitmaps and has no glyph, else IMAGEFILE; null when it
    // has none.
    static CXTPSkinThemeImage* GetBackgroundImage(CXTPSkinThemeClass* pClass, int nPartId, int nStateId);
    // The frame of the part's bitmap that the state draws (IMAGECOUNT frames
    // laid out by IMAGELAYOUT), in bitmap coordinates.
    static RECT GetStateImageFrame(CXTPSkinThemeClass* pClass, int nPartId, int nStateId,
                                   const CXTPSkinThemeImage* pImage);

protected:
    // The cut-out corners of the caption bitmap for one caption height and
    // kind (tool window or not).
    struct CAPTION_CORNERS {
        CAPTION_CORNERS() = default;
        ~CAPTION_CORNERS();
        CAPTION_CORNERS(const CAPTION_CORNERS&) = delete;
        CAPTION_CORNERS& operator=(const CAPTION_CORNERS&) = delete;

        int nCaptionHeight = 0;
        BOOL bToolWindow = FALSE;
        HRGN hrgnLeft = nullptr;  // caption coordinates
        HRGN hrgnRight = nullptr; // relative to the right corner's left edge
        int nLeftWidth = 0, nTopMargin = 0, nRightWidth = 0, nBottomMargin = 0;
        int nTransparentRows = 0; // rows transparent across the whole middle
        BOOL bTemporary = FALSE;  // made for a window narrower than both corners; not cached
    };
    // The corners for the frame's caption at nWidth pixels wide: a cached
    // record, a temporary one the caller deletes, or null when the caption
    // has no bitmap. Called with m_csDraw held.
    CAPTION_CORNERS* GetCaptionCorners(CXTPSkinObjectFrame* pFrame, int nWidth);
    // Fills the two corner regions and the transparent rows of the record
    // from 32-bit pixels (nWidth x nHeight, rows from the top) in which
    // clrKey marks what is cut out.
    static void ScanCaptionCorners(CAPTION_CORNERS* pCorners, const DWORD* pPixels, int nWidth, int nHeight,
                                   COLORREF clrKey);

    // DrawThemeBackground once the rectangle is held within the drawing
    // range; allocation failures leave it as exceptions.
    BOOL DrawBackground(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId, const RECT& rc);
    // A solid border and fill.
    BOOL DrawBorderFill(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId, const RECT* pRect);
    // The glyph bitmap, at its own size, centred in *pRect less the content
    // margins.
    BOOL DrawGlyph(HDC hDC, CXTPSkinThemeClass* pClass, int nPartId, int nStateId, const RECT* pRect);
    // The property of the largest glyph bitmap whose frame fits rcContent
    // (IMAGEFILE5 down to IMAGEFILE1), IMAGEFILE when none is named, or -1.
    int SelectGlyphImage(CXTPSkinThemeClass* pClass, int nPartId, int nStateId, const RECT& rcContent,
                         int nImageCount, BOOL bHorizontal);

    // Looks up one exact key.
    const CXTPSkinThemeValue* Lookup(int nClassId, int nPartId, int nStateId, int nPropId) const;
    HRESULT GetTyped(int nClassId, int nPartId, int nStateId, int nPropId, int nType,
                     const CXTPSkinThemeValue*& pValue) const;

    BOOL m_bPreMultiplyImages;
    std::unordered_map<DWORD, std::unique_ptr<CXTPSkinThemeValue>> m_mapValues;
    CXTPSkinEngine* m_pEngine;
    CString m_strSchemaName;
    // Held by the frame drawing and around the region cache.
    CRITICAL_SECTION m_csDraw;
    std::vector<std::unique_ptr<CAPTION_CORNERS>> m_arrCaptionCorners;
    int m_nGlobalClassId;
    int m_nWindowClassId;
};
