/*
 * Holds one theme bitmap loaded from a file or a module resource, with its pixel size and whether
 * it carries alpha. Loaded alpha is premultiplied unless the engine's schema turns that off. Each
 * load first calls Release, so an image that fails to load is left empty. GetFrameRect divides the
 * height into equal frames stacked top to bottom.
 */
#include "XTPSkinThemeImage.h"

#include "XTPSkinBitmap.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeSchema.h"

CXTPSkinThemeImage::CXTPSkinThemeImage(CXTPSkinEngine* pEngine)
    : m_bMirror(TRUE), m_pEngine(pEngine), m_hBitmap(nullptr), m_bAlpha(FALSE), m_bFiltered(FALSE),
      m_bFlipped(FALSE), m_bFramesPrepared(FALSE), m_nWidth(0), m_nHeight(0), m_bSourceMirrored(FALSE),
      m_rcVisible(), m_hMemDC(nullptr), m_hMemDCOld(nullptr)
{
}

CXTPSkinThemeImage::~CXTPSkinThemeImage()
{
    Release();
}

void CXTPSkinThemeImage::Release()
{
    ReleaseMemoryDC();
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_nWidth = m_nHeight = 0;
    // m_bMirror, m_bSourceMirrored and m_rcVisible keep their values across a release.
    m_bAlpha = m_bFiltered = m_bFlipped = m_bFramesPrepared = FALSE;
    m_arrSolidAreas.clear();
}

BOOL CXTPSkinThemeImage::IsPremultiplyEnabled() const
{
    CXTPSkinThemeSchema* pSchema = m_pEngine ? m_pEngine->GetSchema() : nullptr;
    // With no engine or no schema, premultiplying stays on.
    return pSchema ? pSchema->IsPremultiplyImages() : TRUE;
}

BOOL CXTPSkinThemeImage::LoadFromFile(const char* pszFileName)
{
    Release();
    BOOL bAlpha = FALSE;
    HBITMAP hBitmap = LoadBitmapFile(pszFileName, &bAlpha);
    return SetBitmap(hBitmap, bAlpha);
}

BOOL CXTPSkinThemeImage::LoadFromResource(HMODULE hModule, const char* pszResourceName)
{
    // Releasing before the module check means a call with a null module still clears the old
    // image.
    Release();
    if (!hModule)
        return FALSE;
    BOOL bAlpha = FALSE;
    HBITMAP hBitmap = LoadBitmapResource(hModule, pszResourceName, &bAlpha);
    return SetBitmap(hBitmap, bAlpha);
}

BOOL CXTPSkinThemeImage::SetBitmap(HBITMAP hBitmap, BOOL bAlpha)
{
    if (!hBitmap)
        return FALSE;

    if (bAlpha && IsPremultiplyEnabled()) {
        BOOL nHasAlpha = 0;
        HBITMAP hPremultiplied = PremultiplyAlpha(hBitmap, &nHasAlpha, nullptr);
        if (hPremultiplied) {
            DeleteObject(hBitmap);
            hBitmap = hPremultiplied;
            m_bAlpha = nHasAlpha != 0;
        }
        // Without memory for the copy the image stays as loaded, opaque.
    } else if (bAlpha) {
        m_bAlpha = TRUE;
    }

    BITMAP bm = {};
    // On failure the bitmap is deleted here, so the caller owns nothing whatever the result.
    if (!GetObjectA(hBitmap, sizeof(bm), &bm)) {
        DeleteObject(hBitmap);
        m_bAlpha = FALSE;
        return FALSE;
    }
    m_hBitmap = hBitmap;
    m_nWidth = bm.bmWidth;
    // A top-down bitmap reports a negative height, so its absolute value is kept.
    m_nHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    return TRUE;
}

RECT CXTPSkinThemeImage::GetFrameRect(int nIndex, int nCount) const
{
    // For a height of 60 and nCount 3, frame 1 is {0, 20, width, 40}; an nCount of 0 or less makes
    // the whole image one frame.
    int nFrameHeight = nCount > 0 ? m_nHeight / nCount : m_nHeight;
    return RECT{0, nIndex * nFrameHeight, m_nWidth, (nIndex + 1) * nFrameHeight};
}
