// A theme package with code in it: its entry point and its TLS callback leave
// a mark in the process that loads it (an environment variable), and it
// imports a library the tests do not otherwise load. Opening a theme must run
// none of it. The tests add the theme's resources to a copy of this module.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

namespace {

void NTAPI OnTls(PVOID, DWORD dwReason, PVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        SetEnvironmentVariableA("TAVMIO_HOSTILE_THEME_TLS", "ran");
}

}  // namespace

// The runtime's TLS directory calls every callback of this section.
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK g_pfnHostileTls = OnTls;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        SetEnvironmentVariableA("TAVMIO_HOSTILE_THEME_MAIN", "ran");
    return TRUE;
}

// Referenced, so the import is really there.
extern "C" __declspec(dllexport) DWORD HostileThemeAcmVersion()
{
    return acmGetVersion();
}
