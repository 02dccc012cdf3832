/*
 * Holds the colours, per-colour brushes, caption and menu fonts and frame and scroll sizes that
 * skinned drawing reads. RefreshMetrics fills them from system parameters first. When the engine
 * has SKIN_OPTION_METRICS set, it then overrides sizes and fonts from the schema's SYSMETRICS
 * class. Colours come from the schema, or from the default table passed through the engine's
 * colour filters. Each colour index keeps its own solid brush until its colour changes, and
 * IsMetricsBrush recognises those brushes. The destructor releases every brush and font through
 * DeleteHandle.
 */
#include "XTPSkinThemeMetrics.h"

#include "XTPSkinApiHooks.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeIds.h"
#include "XTPSkinThemeSchema.h"

#include <vssym32.h>

#include <cstddef>

namespace {

// Colours of a theme that does not set them, by system colour index.
const COLORREF g_arrDefaultColors[XTP_SKINMETRICS_COLORS] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(223, 223, 223),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(180, 180, 180),  // COLOR_BTNALTERNATEFACE (unnamed index 25)
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};

// Size of NONCLIENTMETRICSA before the padded border width was added: every
// system since Windows 95 answers it.
const UINT XTP_NONCLIENTMETRICS_SIZE = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);

// Works for any GDI handle type and does nothing for a null handle, so fields that were never
// created can be released the same way as live ones.
template <class T>
void DeleteHandle(T& hObject)
{
    // Cleared first: the handle stops counting as one of ours before it goes.
    T hOld = hObject;
    hObject = nullptr;
    if (hOld)
        XTP_SKIN_REAL(DeleteObject)(hOld);
}

}  // namespace

// Colours start at (COLORREF)-1 and brushes at null until RefreshMetrics runs; the border size
// starts at 1, the value RefreshMetrics also falls back to.
CXTPSkinThemeMetrics::CXTPSkinThemeMetrics(CXTPSkinEngine* pEngine)
    : m_hCaptionFont(nullptr), m_hMenuFont(nullptr), m_hSmCaptionFont(nullptr), m_pEngine(pEngine),
      m_brushFace(nullptr), m_brushTabControl(nullptr), m_clrEdgeLight(0), m_clrEdgeHighLight(0),
      m_clrEdgeShadow(0), m_clrEdgeDkShadow(0), m_nBorderSize(1), m_cxBorder(0), m_cyBorder(0), m_cxEdge(0),
      m_cyEdge(0), m_cxHScroll(0), m_cyHScroll(0), m_cxVScroll(0), m_cyVScroll(0), m_cyCaption(0),
      m_cySmallCaption(0), m_cyOsCaption(0), m_cyOsSmallCaption(0)
{
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
        m_clrTheme[i] = (COLORREF)-1;
        m_brTheme[i] = nullptr;
    }
}

// Releases both shared brushes, every per-colour brush and all three fonts; handles that are still
// null are skipped by DeleteHandle.
CXTPSkinThemeMetrics::~CXTPSkinThemeMetrics()
{
    DeleteHandle(m_brushFace);
    DeleteHandle(m_brushTabControl);
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++)
        DeleteHandle(m_brTheme[i]);
    DeleteHandle(m_hCaptionFont);
    DeleteHandle(m_hMenuFont);
    DeleteHandle(m_hSmCaptionFont);
}

// Indexes the built-in table directly, without the colour filters; for example index 5 gives
// RGB(255, 255, 255), while -1 or an index past the table gives (COLORREF)-1.
COLORREF CXTPSkinThemeMetrics::GetDefaultColor(int nIndex)
{
    return nIndex >= 0 && nIndex < XTP_SKINMETRICS_COLORS ? g_arrDefaultColors[nIndex] : (COLORREF)-1;
}

// The old font is deleted before the new one is made, so if CreateFontIndirectA fails the field is
// left null rather than holding the old font.
void CXTPSkinThemeMetrics::ReplaceFont(HFONT& hFont, const LOGFONTA& lf)
{
    DeleteHandle(hFont);
    hFont = CreateFontIndirectA(&lf);
}

// The object-type check comes first, so a null handle, a deleted handle or a non-brush object
// answers FALSE. Only the per-colour brushes count; m_brushFace does not.
BOOL CXTPSkinThemeMetrics::IsMetricsBrush(HGDIOBJ hBrush) const
{
    if (!hBrush || GetObjectType(hBrush) != OBJ_BRUSH)
        return FALSE;
    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
        if (m_brTheme[i] == hBrush)
            return TRUE;
    }
    return FALSE;
}

void CXTPSkinThemeMetrics::RefreshMetrics()
{
    CXTPSkinThemeSchema* pSchema = m_pEngine ? m_pEngine->GetSchema() : nullptr;
    if (!pSchema) {
        // No theme: the system's colours; brushes are the system's too.
        for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
            // Without a schema only the colours change; fonts and sizes keep whatever an earlier
            // refresh left, and the brushes are freed.
            m_clrTheme[i] = XTP_SKIN_REAL(GetSysColor)(i);
            DeleteHandle(m_brTheme[i]);
        }
        return;
    }

    // The id of "SYSMETRICS", without a name lookup (which needs memory).
    const int nClassId = XTP_SKINCLASS_SYSMETRICS;

    NONCLIENTMETRICSA ncm = {};
    // Passing the shorter structure size makes the call succeed on systems that lack the padded
    // border field.
    ncm.cbSize = XTP_NONCLIENTMETRICS_SIZE;
    // The fonts are replaced only when the call succeeds; otherwise the earlier fonts stay.
    if (XTP_SKIN_REAL(SystemParametersInfoA)(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0)) {
        ReplaceFont(m_hCaptionFont, ncm.lfCaptionFont);
        ReplaceFont(m_hSmCaptionFont, ncm.lfSmCaptionFont);
        ReplaceFont(m_hMenuFont, ncm.lfMenuFont);
    }

    // Reset before the query, so a failed SPI_GETBORDER leaves 1 rather than a stale value.
    m_nBorderSize = 1;
    XTP_SKIN_REAL(SystemParametersInfoA)(SPI_GETBORDER, 0, &m_nBorderSize, 0);
    m_cxBorder = GetSystemMetrics(SM_CXBORDER);
    m_cyBorder = GetSystemMetrics(SM_CYBORDER);
    m_cxEdge = GetSystemMetrics(SM_CXEDGE);
    m_cyEdge = GetSystemMetrics(SM_CYEDGE);
    m_cxHScroll = GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
    m_cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    m_cyVScroll = GetSystemMetrics(SM_CYVSCROLL);
    // The system heights are also kept in the Os fields, so they survive the theme overrides
    // below.
    m_cyCaption = m_cyOsCaption = GetSystemMetrics(SM_CYCAPTION);
    m_cySmallCaption = m_cyOsSmallCaption = GetSystemMetrics(SM_CYSMCAPTION);

    if (m_pEngine->GetOptions() & SKIN_OPTION_METRICS) {
        int nValue = 0;
        if (pSchema->GetInt(nClassId, 0, 0, TMT_CAPTIONBARHEIGHT, nValue) == S_OK)
            m_cyCaption = nValue;
        // The caption height always gains one pixel, whether it came from the theme or from the
        // system: a theme value of 18 gives 19.
        m_cyCaption++;
        if (pSchema->GetInt(nClassId, 0, 0, TMT_SMCAPTIONBARHEIGHT, nValue) == S_OK)
            m_cySmallCaption = nValue;
        m_cySmallCaption++;
        // A zero or negative width from the theme is ignored; one value sets both the vertical
        // bar's width and the horizontal bar's arrow width.
        if (pSchema->GetInt(nClassId, 0, 0, TMT_SCROLLBARWIDTH, nValue) == S_OK && nValue > 0)
            m_cxVScroll = m_cxHScroll = nValue;
        if (pSchema->GetInt(nClassId, 0, 0, TMT_SCROLLBARHEIGHT, nValue) == S_OK && nValue > 0)
            m_cyVScroll = m_cyHScroll = nValue;
        LOGFONTA lf;
        if (pSchema->GetFont(nClassId, 0, 0, TMT_CAPTIONFONT, lf) == S_OK)
            ReplaceFont(m_hCaptionFont, lf);
        if (pSchema->GetFont(nClassId, 0, 0, TMT_SMALLCAPTIONFONT, lf) == S_OK)
            ReplaceFont(m_hSmCaptionFont, lf);
    }

    for (int i = 0; i < XTP_SKINMETRICS_COLORS; i++) {
        COLORREF clrOld = m_clrTheme[i];
        m_clrTheme[i] = (COLORREF)-1;
        COLORREF clr = 0;
        // Colours found in the theme are already filtered by GetColor; only the defaults are
        // filtered here, so both paths are filtered exactly once.
        if (pSchema->GetColor(nClassId, 0, 0, TMT_FIRSTCOLOR + i, clr) != S_OK) {
            clr = g_arrDefaultColors[i];
            m_pEngine->ApplyColorFilters(&clr);
        }
        m_clrTheme[i] = clr;
        // Brushes handed out stay valid as long as their colour does.
        if (clr != clrOld || !m_brTheme[i]) {
            DeleteHandle(m_brTheme[i]);
            m_brTheme[i] = CreateSolidBrush(clr);
        }
    }

    // The edge colours are copies taken after the colour loop, so they reflect this refresh's
    // theme colours or defaults.
    m_clrEdgeLight = m_clrTheme[COLOR_3DLIGHT];
    m_clrEdgeHighLight = m_clrTheme[COLOR_3DHIGHLIGHT];
    m_clrEdgeShadow = m_clrTheme[COLOR_3DSHADOW];
    m_clrEdgeDkShadow = m_clrTheme[COLOR_3DDKSHADOW];

    // The face brush is rebuilt on every refresh from the new button-face colour.
    DeleteHandle(m_brushFace);
    m_brushFace = CreateSolidBrush(m_clrTheme[COLOR_BTNFACE]);
    DeleteHandle(m_brushTabControl);
}
