// The skin engine's cost: messages through a skinned window against the same
// window unskinned, creating and destroying skinned windows, loading a theme
// with many windows attached, and patching the imports of every module.
// Skinned and unskinned take turns in rounds (default 9), each of a million
// messages and a thousand windows either way; medians and the median ratio of
// the rounds.
//   skin_engine_bench.exe [rounds] [theme package]
#include "BenchSupport.h"
#include "XTPSkinApiHooks.h"
#include "XTPSkinEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using tavbench::Median;
using tavbench::NowSeconds;

namespace {

HWND CreateButton(BOOL bSkinned)
{
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    pEngine->SetAttachOnCreate(bSkinned);
    HWND hWnd = CreateWindowExA(0, "Button", "Bench", WS_POPUP | BS_PUSHBUTTON, 0, 0, 75, 23, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    pEngine->SetAttachOnCreate(TRUE);
    return hWnd;
}

// Seconds for nCount messages the window does not handle.
double SendMessages(HWND hWnd, int nCount)
{
    double dStart = NowSeconds();
    for (int i = 0; i < nCount; ++i)
        SendMessageA(hWnd, WM_APP + 1, i, 0);
    return NowSeconds() - dStart;
}

double CreateAndDestroy(BOOL bSkinned, int nCount)
{
    std::vector<HWND> windows(nCount);
    double dStart = NowSeconds();
    for (HWND& hWnd : windows)
        hWnd = CreateButton(bSkinned);
    for (HWND hWnd : windows)
        DestroyWindow(hWnd);
    return NowSeconds() - dStart;
}

// Medians of the two and the median of the ratios of each round's pair
// (the pairs run back to back, so a busy machine slows both alike).
void Report(const char* pszWhat, const std::vector<double>& skinned, const std::vector<double>& plain,
            double dGoal)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < skinned.size(); ++i)
        ratios.push_back(skinned[i] / plain[i]);
    printf("%-42s skinned %8.2f ms  unskinned %8.2f ms  ratio %.2f (goal <= %.2f)\n", pszWhat,
           Median(skinned) * 1000, Median(plain) * 1000, Median(ratios), dGoal);
}

} // namespace

int main(int argc, char** argv)
{
    int nRounds = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 9;
    std::string strPackage = argc > 2 ? argv[2] : tavbench::OwnThemePackage();
    CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance();
    if (!pEngine->LoadTheme(strPackage.c_str(), nullptr)) {
        fprintf(stderr, "cannot load %s\n", strPackage.c_str());
        return 1;
    }

    HWND hSkinned = CreateButton(TRUE), hPlain = CreateButton(FALSE);
    if (!pEngine->FindSkinObject(hSkinned) || pEngine->FindSkinObject(hPlain)) {
        fprintf(stderr, "skinning is not as expected\n");
        return 1;
    }
    // Each round: 1,000,000 messages and 1,000 windows each way, taking turns.
    const int nMessages = 1000000, nWindows = 1000;
    std::vector<double> msgSkinned, msgPlain, createSkinned, createPlain;
    SendMessages(hSkinned, 10000);
    SendMessages(hPlain, 10000);
    for (int i = 0; i < nRounds; ++i) {
        msgSkinned.push_back(SendMessages(hSkinned, nMessages));
        msgPlain.push_back(SendMessages(hPlain, nMessages));
        createSkinned.push_back(CreateAndDestroy(TRUE, nWindows));
        createPlain.push_back(CreateAndDestroy(FALSE, nWindows));
    }
    DestroyWindow(hSkinned);
    DestroyWindow(hPlain);
    printf("skin engine, %s, %d rounds\n", strPackage.c_str(), nRounds);
    Report("1,000,000 unhandled messages to a button", msgSkinned, msgPlain, 1.25);
    Report("1,000 buttons created and destroyed", createSkinned, createPlain, 1.5);

    // Theme loads with many windows attached, and the import patching alone.
    std::vector<HWND> windows(1000);
    for (HWND& hWnd : windows)
        hWnd = CreateButton(TRUE);
    std::vector<double> loads, hooks, unhooks;
    CXTPSkinApiHooks* pHooks = CXTPSkinApiHooks::GetInstance();
    for (int i = 0; i < 7; ++i) {
        double dStart = NowSeconds();
        pEngine->LoadTheme(strPackage.c_str(), nullptr);
        loads.push_back(NowSeconds() - dStart);
        dStart = NowSeconds();
        pHooks->UnhookAll();
        unhooks.push_back(NowSeconds() - dStart);
        dStart = NowSeconds();
        pHooks->HookAll(pEngine->GetOptions());
        hooks.push_back(NowSeconds() - dStart);
    }
    for (HWND hWnd : windows)
        DestroyWindow(hWnd);
    printf("%-44s %9.2f ms\n", "LoadTheme with 1,000 windows attached", Median(loads) * 1000);
    printf("%-44s %9.2f ms\n", "HookAll over every module", Median(hooks) * 1000);
    printf("%-44s %9.2f ms\n", "UnhookAll over every module", Median(unhooks) * 1000);
    return 0;
}
