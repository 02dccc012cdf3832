// Repainting a dialog of 40 mixed controls (push buttons, check boxes, radio
// buttons, edits and combo boxes) with RedrawWindow(RDW_INVALIDATE |
// RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW): the dialog and controls
// skinned against the same dialog and controls left to the system, both
// made with the theme loaded. The two take turns in rounds (default 21) of
// 20 repaints each; prints the medians and the median ratio of the rounds.
//   skin_controls_bench.exe [rounds] [theme package]
#include "BenchSupport.h"
#include "XTPSkinEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using tavbench::Median;
using tavbench::NowSeconds;

namespace {

// Returns FALSE for every message, so the default dialog handling does all the work.
INT_PTR CALLBACK NoHandling(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// A dialog with 40 controls in 8 rows of 5, skinned or not.
HWND CreateDialogOf40(BOOL bSkinned, int x)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    // Whether the dialog and the 40 controls made below get skin objects; TRUE is restored at the
    // end.
    pEngine->SetAttachOnCreate(bSkinned);
    // An in-memory template: three zero words after DLGTEMPLATE mean no menu, the default dialog
    // class and an empty title. cdit is zero, so the controls are added by hand afterwards.
    struct {
        DLGTEMPLATE dlg;
        WORD wMenu, wClass, wTitle;
    } tmpl = {};
    tmpl.dlg.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    HWND hDlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &tmpl.dlg, nullptr, NoHandling, 0);
    // Both dialogs are 560 x 400 at y 40; main places them side by side at x 20 and 600.
    SetWindowPos(hDlg, nullptr, x, 40, 560, 400, SWP_NOZORDER);
    HFONT hFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 0; i < 40; ++i) {
        int nRow = i / 5, nCol = i % 5;
        // Cells are 108 apart across and 44 down, each 100 x 28. For example, i = 13 is row 2,
        // column 3, giving {334, 98, 434, 126}.
        RECT rc = {10 + nCol * 108, 10 + nRow * 44, 10 + nCol * 108 + 100, 10 + nRow * 44 + 28};
        const char* pszClass = "Button";
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        DWORD dwExStyle = 0;
        int cy = rc.bottom - rc.top;
        switch (nCol) {
        case 0:
            // Only the first row's button is the default one.
            dwStyle |= nRow == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            break;
        case 1:
            // Odd rows get check boxes and even rows radio buttons.
            dwStyle |= nRow % 2 ? BS_AUTOCHECKBOX : BS_AUTORADIOBUTTON;
            break;
        case 2:
            pszClass = "Edit";
            dwExStyle = WS_EX_CLIENTEDGE;
            dwStyle |= ES_AUTOHSCROLL;
            break;
        case 3:
            pszClass = "ComboBox";
            dwStyle |= CBS_DROPDOWNLIST | WS_VSCROLL;
            // For combo boxes the height includes the drop-down list, so 200 leaves room for it.
            cy = 200;
            break;
        default:
            pszClass = "ComboBox";
            dwStyle |= CBS_DROPDOWN | WS_VSCROLL;
            cy = 200;
            break;
        }
        HWND hCtl = CreateWindowExA(dwExStyle, pszClass, "Control", dwStyle, rc.left, rc.top, rc.right - rc.left, cy,
                                    hDlg, nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        if (nCol >= 3) {
            // One selected item gives the combo box text to draw.
            SendMessageA(hCtl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Normal Quality (*.flv)"));
            SendMessageA(hCtl, CB_SETCURSEL, 0, 0);
        }
    }
    // Restored so that windows made later are skinned again.
    pEngine->SetAttachOnCreate(TRUE);
    return hDlg;
}

void Pump()
{
    MSG msg;
    // Drains queued messages, including the first paints, so they are not counted in a timed
    // repaint.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

double Repaint(HWND hDlg, int nCount)
{
    double dStart = NowSeconds();
    for (int i = 0; i < nCount; ++i)
        RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Flushes batched GDI calls so their drawing falls inside the timed span.
    GdiFlush();
    return NowSeconds() - dStart;
}

} // namespace

int main(int argc, char** argv)
{
    // A rounds argument is used only when it is positive; otherwise 21.
    int nRounds = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 21;
    std::string strPackage = argc > 2 ? argv[2] : tavbench::OwnThemePackage();
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    // The theme is loaded before either dialog exists, so both are made with it.
    if (!pEngine->LoadTheme(strPackage.c_str(), nullptr)) {
        fprintf(stderr, "cannot load %s\n", strPackage.c_str());
        return 1;
    }
    HWND hSkinned = CreateDialogOf40(TRUE, 20);
    HWND hPlain = CreateDialogOf40(FALSE, 600);
    // Checks only the first child: the skinned one must have a skin object and the plain one none,
    // which shows that SetAttachOnCreate took effect.
    if (!hSkinned || !hPlain || pEngine->FindSkinObject(GetWindow(hSkinned, GW_CHILD)) == nullptr ||
        pEngine->FindSkinObject(GetWindow(hPlain, GW_CHILD)) != nullptr) {
        fprintf(stderr, "the dialogs were not made as asked\n");
        return 1;
    }
    Pump();
    // Untimed warm-up repaints of each dialog.
    Repaint(hSkinned, 3);
    Repaint(hPlain, 3);
    const int nRepaints = 20;
    std::vector<double> skinned, plain, ratios;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        // The two dialogs run back to back in each round, so a busy machine slows both alike. For
        // example, 40 ms skinned and 20 ms plain for 20 repaints record 2.0 and 1.0 ms, with a
        // ratio of 2.00.
        double dSkinned = Repaint(hSkinned, nRepaints);
        double dPlain = Repaint(hPlain, nRepaints);
        Pump();
        skinned.push_back(dSkinned / nRepaints);
        plain.push_back(dPlain / nRepaints);
        ratios.push_back(dSkinned / dPlain);
    }
    // The goal is only printed; the exit code is 0 whatever the ratio.
    printf("%-42s skinned %8.2f ms  unskinned %8.2f ms  ratio %.2f (goal <= 2.00)\n",
           "repaint of a dialog of 40 controls", Median(skinned) * 1000, Median(plain) * 1000, Median(ratios));
    DestroyWindow(hSkinned);
    DestroyWindow(hPlain);
    return 0;
}
