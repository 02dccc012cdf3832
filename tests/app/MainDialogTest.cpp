// The main window object in this process, on the program's own resources:
// what only the process itself can see (its icons, its members).
#include <gtest/gtest.h>

#include "DownloaderDlg.h"
#include "Resource.h"
#include "TestApp.h"
#include "XTPSkinEngine.h"
#include "XTPSkinObject.h"

#include <string>
#include <vector>

namespace {

using tavtest::TestApp;

class CProbedDlg : public CDownloaderDlg {
public:
    HICON m_hBigIcon = nullptr, m_hSmallIcon = nullptr, m_hDragIcon = nullptr;
    int m_nQualityAfterInit = -2;
    BOOL m_bProgressVisible = TRUE;
    BOOL m_bThemeLoaded = FALSE;
    // Class names of the dialog and of its controls, each with the runtime
    // class of its skin object ("" for none).
    std::vector<std::pair<std::string, std::string>> m_skins;

    static BOOL CALLBACK AddSkin(HWND hWnd, LPARAM lParam)
    {
        char szClass[64] = {};
        GetClassNameA(hWnd, szClass, sizeof(szClass));
        CXTPSkinObject* pObject = CXTPSkinEngine::GetInstance()->FindSkinObject(hWnd);
        reinterpret_cast<CProbedDlg*>(lParam)->m_skins.emplace_back(
            szClass, pObject ? pObject->GetRuntimeClass()->m_lpszClassName : "");
        return TRUE;
    }

    BOOL OnInitDialog() override
    {
        BOOL bResult = CDownloaderDlg::OnInitDialog();
        m_bThemeLoaded = CXTPSkinEngine::GetInstance()->IsLoaded();
        AddSkin(m_hWnd, reinterpret_cast<LPARAM>(this));
        EnumChildWindows(m_hWnd, &CProbedDlg::AddSkin, reinterpret_cast<LPARAM>(this));
        m_hBigIcon = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_BIG));
        m_hSmallIcon = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_SMALL));
        m_hDragIcon = reinterpret_cast<HICON>(SendMessage(WM_QUERYDRAGICON));
        m_nQualityAfterInit = m_nQuality;
        m_bProgressVisible = m_progress.IsWindowVisible();
        PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        return bResult;
    }
};

TEST(MainDialogTest, InitialisationSetsIconsQualityAndHidesTheProgressBar)
{
    CWinApp& app = TestApp();
    CProbedDlg dlg;
    EXPECT_EQ(dlg.m_nQuality, -1);
    EXPECT_TRUE(dlg.m_strURL.IsEmpty());
    ASSERT_NE(dlg.m_hIcon, nullptr);
    app.m_pMainWnd = &dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(app.m_pMainWnd, nullptr);  // cleared when the window went
    EXPECT_EQ(dlg.m_hBigIcon, dlg.m_hIcon);
    EXPECT_EQ(dlg.m_hSmallIcon, dlg.m_hIcon);
    EXPECT_EQ(dlg.m_hDragIcon, dlg.m_hIcon);
    EXPECT_EQ(dlg.m_nQualityAfterInit, 0);
    EXPECT_FALSE(dlg.m_bProgressVisible);
    EXPECT_EQ(dlg.m_progress.m_hWnd, nullptr);
}

TEST(MainDialogTest, TheThemeIsLoadedAndTheWindowAndEveryControlHaveSkinObjects)
{
    CWinApp& app = TestApp();
    CProbedDlg dlg;
    app.m_pMainWnd = &dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_bThemeLoaded);
    ASSERT_EQ(dlg.m_skins.size(), 15u); // the dialog and its 14 controls
    EXPECT_EQ(dlg.m_skins[0].first, "#32770");
    for (const auto& skin : dlg.m_skins)
        EXPECT_NE(skin.second, "") << skin.first;
}

} // namespace
