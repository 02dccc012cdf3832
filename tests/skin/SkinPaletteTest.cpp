// On a screen of 256 colours the engine loads no theme: nothing is patched
// and windows keep the system's drawing, though they have skin objects.
// Runs on a palette display of its own (tests/support/palette-display-run).
#include "SkinTestSupport.h"

#include "XTPSkinApiHooks.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

TEST(PaletteScreenTest, TheThemeIsNotLoadedAndNothingIsPatched)
{
    HDC hScreen = GetDC(nullptr);
    int nBits = GetDeviceCaps(hScreen, BITSPIXEL);
    ReleaseDC(nullptr, hScreen);
    ASSERT_EQ(nBits, 8) << "not a palette display";

    RecordClass(AppClass());
    std::vector<CImportSlot> before = SnapshotImports();
    EXPECT_FALSE(LoadOwnTheme());
    EXPECT_FALSE(LoadLightTheme());
    EXPECT_FALSE(Engine()->IsLoaded());
    EXPECT_EQ(DescribeImportChanges(before, SnapshotImports()), "");
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), XTP_SKIN_REAL(GetSysColor)(COLOR_BTNFACE));

    CTestWindow window(AppClass());
    EXPECT_EQ(SkinClassOf(window), "CRecordingSkin");
    ClearLog();
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Places(window, WM_NCPAINT), "P");
}

} // namespace
