// The GDI and USER object counts the leak checks rely on must really count:
// objects made and not released show up one for one, and the counts come
// back when they are released.
#include "GuiObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tavtest::CountGdiObjects;
using tavtest::CountUserObjects;

namespace {

// The number of objects made per kind; the counts must move by exactly this much.
const int COUNT = 10;

struct GdiKind {
    const char* pszName;
    std::function<HGDIOBJ()> create;
    std::function<void(HGDIOBJ)> release;
};

void DeleteGdi(HGDIOBJ hObject)
{
    DeleteObject(hObject);
}

TEST(GuiObjects, GdiCountSeesEveryKindOfObject)
{
    // -1 means there is no way to count GDI objects here, so the test stops rather than comparing
    // against it.
    ASSERT_GE(CountGdiObjects(), 0) << "this system offers no way to count GDI objects";
    const BYTE bits[8] = {};
    // A palette with a single entry, enough for CreatePalette to succeed.
    LOGPALETTE palette = {0x300, 1, {{1, 2, 3, 0}}};
    const GdiKind kinds[] = {
        {"solid brush", [] { return CreateSolidBrush(RGB(1, 2, 3)); }, DeleteGdi},
        {"hatch brush", [] { return CreateHatchBrush(HS_CROSS, 0); }, DeleteGdi},
        {"pen", [] { return CreatePen(PS_SOLID, 1, 0); }, DeleteGdi},
        {"font", [] { return CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"); }, DeleteGdi},
        {"monochrome bitmap", [&] { return CreateBitmap(8, 8, 1, 1, bits); }, DeleteGdi},
        {"DIB section",
         [] {
             BITMAPINFO info = {};
             // A 4 by 4, 32-bit, bottom-up DIB with no compression.
             info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
             void* pvBits = nullptr;
             return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pvBits, nullptr, 0);
         },
         DeleteGdi},
        {"region", [] { return CreateRectRgn(0, 0, 5, 5); }, DeleteGdi},
        {"palette", [&] { return CreatePalette(&palette); }, DeleteGdi},
        {"memory DC", [] { return CreateCompatibleDC(nullptr); }, [](HGDIOBJ h) { DeleteDC(static_cast<HDC>(h)); }},
    };
    for (const GdiKind& kind : kinds) {
        SCOPED_TRACE(kind.pszName);
        // The first object of a kind may bring objects the system keeps.
        HGDIOBJ hWarm = kind.create();
        ASSERT_NE(hWarm, nullptr);
        // The warm-up object is freed before the baseline, so objects the system creates on first
        // use are not charged to the COUNT objects.
        kind.release(hWarm);

        long nBefore = CountGdiObjects();
        std::vector<HGDIOBJ> objects;
        for (int i = 0; i < COUNT; i++)
            objects.push_back(kind.create());
        // Each created object must add exactly one to the count, so a kind the counter missed
        // would show a difference of zero.
        EXPECT_EQ(CountGdiObjects(), nBefore + COUNT) << "objects not released are counted";
        for (HGDIOBJ hObject : objects)
            kind.release(hObject);
        EXPECT_EQ(CountGdiObjects(), nBefore) << "released objects are not";
    }
}

// A routine that frees all but one of the objects it makes: the kind of leak
// the leak checks are there to catch.
void DrawWithALeak(HDC hDC, bool bLeak)
{
    for (int i = 0; i < 20; i++) {
        HBRUSH hBrush = CreateSolidBrush(RGB(i, 0, 0));
        RECT rc = {0, 0, 2, 2};
        FillRect(hDC, &rc, hBrush);
        // Every brush is deleted except the one made at i == 7 when bLeak is set, so a leaking
        // call leaves exactly one object.
        if (!bLeak || i != 7)
            DeleteObject(hBrush);
    }
}

TEST(GuiObjects, GdiCountCatchesAPlantedLeak)
{
    HDC hDC = CreateCompatibleDC(nullptr);
    ASSERT_NE(hDC, nullptr);
    // A first call that does not leak serves as the warm-up before the baseline is taken.
    DrawWithALeak(hDC, false);
    long nBefore = CountGdiObjects();
    DrawWithALeak(hDC, false);
    EXPECT_EQ(CountGdiObjects(), nBefore);
    DrawWithALeak(hDC, true);
    // Only the leaking third call may raise the count, and only by the one brush it leaves behind.
    EXPECT_EQ(CountGdiObjects(), nBefore + 1);
    DeleteDC(hDC);
}

struct UserKind {
    const char* pszName;
    // A pointer to a member that chooses which part of CUserObjectCount this kind must change; all
    // kinds also change nTotal.
    long tavtest::CUserObjectCount::*pnPart;
    std::function<HANDLE()> create;
    std::function<void(HANDLE)> release;
};

TEST(GuiObjects, UserCountSeesWindowsMenusAndCursors)
{
    tavtest::CUserObjectCount start = CountUserObjects();
    ASSERT_GE(start.nWindows, 0);
    ASSERT_GE(start.nMenus, 0) << "menus cannot be counted here";
    // -1 in any part means that part cannot be counted, and the per-part checks below would be
    // meaningless.
    ASSERT_GE(start.nCursors, 0) << "cursors and icons cannot be counted here";

    // The parent of the child-window kind; it stays alive through the loop and is destroyed at the
    // end.
    HWND hParent = CreateWindowExA(0, "STATIC", "parent", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hParent, nullptr);
    // Masks for a 1 by 1 monochrome icon and cursor.
    const BYTE andMask[4] = {0xFF, 0xFF, 0xFF, 0xFF}, xorMask[4] = {};
    auto destroyWindow = [](HANDLE h) { DestroyWindow(static_cast<HWND>(h)); };
    auto destroyMenu = [](HANDLE h) { DestroyMenu(static_cast<HMENU>(h)); };
    const UserKind kinds[] = {
        {"top-level window", &tavtest::CUserObjectCount::nWindows,
         [] { return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr); },
         destroyWindow},
        {"child window", &tavtest::CUserObjectCount::nWindows,
         [&] { return CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 5, 5, hParent, nullptr, nullptr, nullptr); },
         destroyWindow},
        {"message-only window", &tavtest::CUserObjectCount::nWindows,
         [] { return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); },
         destroyWindow},
        {"menu", &tavtest::CUserObjectCount::nMenus, [] { return CreateMenu(); }, destroyMenu},
        {"pop-up menu", &tavtest::CUserObjectCount::nMenus, [] { return CreatePopupMenu(); }, destroyMenu},
        {"icon", &tavtest::CUserObjectCount::nCursors,
         [&] { return CreateIcon(nullptr, 1, 1, 1, 1, andMask, xorMask); },
         [](HANDLE h) { DestroyIcon(static_cast<HICON>(h)); }},
        {"cursor", &tavtest::CUserObjectCount::nCursors,
         [&] { return CreateCursor(nullptr, 0, 0, 1, 1, andMask, xorMask); },
         [](HANDLE h) { DestroyCursor(static_cast<HCURSOR>(h)); }},
    };
    for (const UserKind& kind : kinds) {
        SCOPED_TRACE(kind.pszName);
        tavtest::CUserObjectCount before = CountUserObjects();
        std::vector<HANDLE> objects;
        for (int i = 0; i < COUNT; i++) {
            objects.push_back(kind.create());
            // ASSERT stops the test if a creation fails, so the counts are never compared with
            // fewer than COUNT objects.
            ASSERT_NE(objects.back(), nullptr);
        }
        tavtest::CUserObjectCount with = CountUserObjects();
        EXPECT_EQ(with.*kind.pnPart, before.*kind.pnPart + COUNT);
        // nTotal must rise by COUNT as well, so the total includes every kind listed here.
        EXPECT_EQ(with.nTotal, before.nTotal + COUNT);
        for (HANDLE hObject : objects)
            kind.release(hObject);
        tavtest::CUserObjectCount after = CountUserObjects();
        EXPECT_EQ(after.*kind.pnPart, before.*kind.pnPart);
        EXPECT_EQ(after.nTotal, before.nTotal);
    }
    DestroyWindow(hParent);
    // Destroying the parent must bring the window count back to where the test began.
    EXPECT_EQ(CountUserObjects().nWindows, start.nWindows);
}

}  // namespace
