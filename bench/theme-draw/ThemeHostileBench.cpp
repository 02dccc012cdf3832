// Benchmark of hostile theme values against ordinary ones: each hostile case
// (a huge destination, an image count of 2147483647, margins wider than the
// frame, a small file that decodes into an 8000 x 8000 image) is timed beside
// the same part with ordinary values in the same run, drawn into a 640 x 480
// off-screen surface, and printed as milliseconds per call and the ratio
// (hostile / ordinary; the goal is a small number, not thousands).
//
//   theme_hostile_bench [runs]
#include "BenchSupport.h"
#include "Dib32.h"
#include "ThemeTestSupport.h"
#include "XTPSkinEngine.h"
#include "XTPSkinThemeClass.h"

#include <vssym32.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using tavbench::Median;
using tavbench::NowSeconds;

// Each hostile section has an ordinary partner that uses the same image the same way. PushButton
// draws holes.bmp, where every third diagonal is 0xFF00FF. RadioButton tiles tile.bmp. CheckBox
// and GroupBox share the 8 x 8 alpha.bmp, GroupBox with margins of 9. UserButton and
// Toolbar.Button split the 64 rows of strip.bmp into 2 or 2147483647 frames. DropDownButton and
// SplitButton differ only in their PNG's size.
const char g_szIni[] = R"([Button.PushButton]
ImageFile = holes.bmp
SizingMargins = 2, 2, 2, 2
Transparent = True
[Button.RadioButton]
ImageFile = tile.bmp
SizingType = Tile
[Button.CheckBox]
ImageFile = alpha.bmp
[Button.GroupBox]
ImageFile = alpha.bmp
SizingMargins = 9, 9, 1, 1
[Button.UserButton]
ImageFile = strip.bmp
ImageCount = 2
ImageLayout = Vertical
SizingMargins = 1, 1, 1, 1
[Toolbar.Button]
ImageFile = strip.bmp
ImageCount = 2147483647
ImageLayout = Vertical
SizingMargins = 1, 1, 1, 1
[Toolbar.DropDownButton]
ImageFile = small.png
[Toolbar.SplitButton]
ImageFile = huge.png
)";

// One table row: the same part drawn with ordinary values and with hostile ones, timed in the same
// run.
struct Case {
    const char* pszName;
    // Work of one call; returns false when it cannot be done at all.
    std::function<bool()> fnOrdinary, fnHostile;
};

// Milliseconds per call: the median of nRuns single calls.
double Time(const std::function<bool()>& fn, int nRuns, bool& bOk)
{
    // Each call is timed alone rather than in a batch, so a single slow hostile call shows whole,
    // and the median drops a few outliers.
    std::vector<double> times;
    for (int i = 0; i < nRuns; i++) {
        double dStart = NowSeconds();
        // fn runs before bOk is tested, so it is still called and timed after an earlier failure;
        // bOk stays false once any call fails.
        bOk = fn() && bOk;
        // GDI may queue drawing on the thread; flushing before the clock is read counts the queued
        // work in this call.
        GdiFlush();
        times.push_back((NowSeconds() - dStart) * 1000);
    }
    return Median(times);
}

}  // namespace

// Writes a theme into a temporary folder, loads it, times every case, then deletes the files; it
// returns 1 when the theme cannot be set up or any case had a failed call.
int main(int argc, char** argv)
{
    // A zero, negative or non-numeric argument becomes 1 run, since atoi gives 0 for text.
    int nRuns = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    // The process id keeps the folders of runs at the same time apart.
    std::string strFolder = std::string(szTemp) + "tavmio-hostile-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(strFolder.c_str(), nullptr);
    auto file = [&](const char* pszName) { return strFolder + "\\" + pszName; };

    // Images of the theme test helpers: pixels 0xAARRGGBB, top row first.
    auto bmp = [](int nWidth, int nHeight, int nBitCount, uint32_t (*pixel)(int, int)) {
        // Rows top first, so pixel (x, y) lands at index y * nWidth + x; an 8 x 8 image gives 64
        // entries.
        std::vector<uint32_t> pixels;
        for (int y = 0; y < nHeight; y++)
            for (int x = 0; x < nWidth; x++)
                pixels.push_back(pixel(x, y));
        return themetest::MakeBmpFile(themetest::MakePackedDib(nWidth, nHeight, nBitCount, pixels));
    };
    using themetest::WriteBytes;
    // The writes are chained, so the first failure skips the rest and stops the run. In alpha.bmp
    // each pixel has alpha 0x80, red x * 0x20 and blue y * 0x20.
    bool bOk =
        WriteBytes(file("holes.bmp"),
                   bmp(8, 8, 24, [](int x, int y) { return (x + y) % 3 ? 0x336699u + x * 0x10 + y * 0x1000 : 0xFF00FFu; })) &&
        WriteBytes(file("tile.bmp"), bmp(4, 3, 24, [](int x, int y) { return 0x102030u * (1 + x + y); })) &&
        WriteBytes(file("alpha.bmp"),
                   bmp(8, 8, 32, [](int x, int y) { return 0x80000000u | (x * 0x20u << 16) | y * 0x20u; })) &&
        WriteBytes(file("strip.bmp"), bmp(6, 64, 24, [](int x, int y) { return 0x010203u * (x + y); })) &&
        WriteBytes(file("test.ini"), g_szIni) && WriteBytes(file("small.png"), themetest::MakeFlatPng(64, 64)) &&
        WriteBytes(file("huge.png"), themetest::MakeFlatPng(8000, 8000));
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    if (!bOk || !pEngine->LoadTheme(strFolder.c_str(), "test.ini")) {
        fprintf(stderr, "theme_hostile_bench: cannot write or load the theme in %s\n", strFolder.c_str());
        return 1;
    }
    // Zeroed first, so a failed query prints 0 bytes; only the low 32 bits of the size are
    // printed.
    WIN32_FILE_ATTRIBUTE_DATA huge = {};
    GetFileAttributesExA(file("huge.png").c_str(), GetFileExInfoStandard, &huge);

    tavtest::CDib32 surface(640, 480);
    // The rectangle is taken by value, so each case passes its own literal.
    auto draw = [&](const char* pszClass, int nPart, int nState, RECT rc) {
        return pEngine->GetThemeClass(pszClass)->DrawThemeBackground(surface.GetDC(), nPart, nState, &rc) != FALSE;
    };
    // A first draw: the theme loaded afresh, so the image is loaded too.
    auto firstDraw = [&](const char* pszClass, int nPart, int nState) {
        // The reload makes the image load inside the timed call. The comma drops the draw's
        // result, so only a failed reload counts as a failure.
        return pEngine->LoadTheme(strFolder.c_str(), "test.ini") && (draw(pszClass, nPart, nState, {0, 0, 64, 64}), true);
    };
    const RECT rcSurface = {0, 0, 640, 480};
    // The margins case draws 10000 x 10000 on both sides, so only the margins differ. Its hostile
    // side and the hostile later-draws side return true whatever the draw does.
    const Case cases[] = {
        {"transparent part, 10000x10000", [&] { return draw("Button", BP_PUSHBUTTON, 0, rcSurface); },
         [&] { return draw("Button", BP_PUSHBUTTON, 0, {0, 0, 10000, 10000}); }},
        {"transparent part, 20000x20000", [&] { return draw("Button", BP_PUSHBUTTON, 0, rcSurface); },
         [&] { return draw("Button", BP_PUSHBUTTON, 0, {0, 0, 20000, 20000}); }},
        {"tiled part, 0..INT_MAX", [&] { return draw("Button", BP_RADIOBUTTON, 0, rcSurface); },
         [&] { return draw("Button", BP_RADIOBUTTON, 0, {0, 0, INT_MAX, INT_MAX}); }},
        {"alpha part, INT_MIN..INT_MAX", [&] { return draw("Button", BP_CHECKBOX, 0, rcSurface); },
         [&] { return draw("Button", BP_CHECKBOX, 0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}); }},
        {"alpha, margins past the frame", [&] { return draw("Button", BP_CHECKBOX, 0, {0, 0, 10000, 10000}); },
         [&] { draw("Button", BP_GROUPBOX, 0, {0, 0, 10000, 10000}); return true; }},
        {"first draw, 2147483647 frames", [&] { return firstDraw("Button", BP_USERBUTTON, 1); },
         [&] { return firstDraw("Toolbar", TP_BUTTON, 1); }},
        {"first draw, 8000x8000 PNG", [&] { return firstDraw("Toolbar", TP_DROPDOWNBUTTON, 0); },
         [&] { return firstDraw("Toolbar", TP_SPLITBUTTON, 0); }},
        {"later draws, 8000x8000 PNG", [&] { return draw("Toolbar", TP_DROPDOWNBUTTON, 0, {0, 0, 64, 64}); },
         [&] { draw("Toolbar", TP_SPLITBUTTON, 0, {0, 0, 64, 64}); return true; }},
    };
    printf("Hostile theme values against ordinary ones, median of %d calls; huge.png is %lu bytes\n", nRuns,
           static_cast<unsigned long>(huge.nFileSizeLow));
    printf("%-32s %12s %12s %8s\n", "case", "ordinary ms", "hostile ms", "ratio");
    int nFailed = 0;
    for (const Case& c : cases) {
        bool bOrdinary = true, bHostile = true;
        // Only the ordinary work is warmed up, and its result is ignored.
        c.fnOrdinary();  // warm-up
        double dOrdinary = Time(c.fnOrdinary, nRuns, bOrdinary), dHostile = Time(c.fnHostile, nRuns, bHostile);
        // For example, 0.5 ms ordinary and 1.5 ms hostile print 3.00x.
        printf("%-32s %12.3f %12.3f %7.2fx%s\n", c.pszName, dOrdinary, dHostile, dHostile / dOrdinary,
               bOrdinary && bHostile ? "" : "  (a call failed)");
        nFailed += bOrdinary && bHostile ? 0 : 1;
    }
    pEngine->LoadTheme("", nullptr);
    for (const char* pszName : {"holes.bmp", "tile.bmp", "alpha.bmp", "strip.bmp", "test.ini", "small.png", "huge.png"})
        DeleteFileA(file(pszName).c_str());
    // The folder can only be removed once each file in it is deleted.
    RemoveDirectoryA(strFolder.c_str());
    // Slow ratios never fail the run; only a failed call does.
    return nFailed ? 1 : 0;
}
