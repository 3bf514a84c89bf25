// The module's DllMain in a DLL of its own, for the entry tests: the module's
// entry code is compiled in here under another name, behind a DllMain that
// first counts what the loader sends, so that a test can see the
// notifications arrive and read what they did to the module-wide variables.
#define DllMain shelvixDllMain
#include "vst3/module_windows.cpp"
#undef DllMain

static LONG notifications[4];  // by reason: process detach, process attach, thread attach, thread detach

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason < 4)
        InterlockedIncrement(&notifications[reason]);
    return shelvixDllMain(instance, reason, reserved);
}

extern "C" __declspec(dllexport) BOOL probeDllMain(DWORD reason)
{
    return shelvixDllMain(nullptr, reason, nullptr);
}

extern "C" __declspec(dllexport) LONG probeNotifications(DWORD reason)
{
    return reason < 4 ? notifications[reason] : 0;
}

extern "C" __declspec(dllexport) const char* probeBindir()
{
    return bindir;
}

extern "C" __declspec(dllexport) const char* probeDatadir()
{
    return datadir;
}

extern "C" __declspec(dllexport) int probeRefs()
{
    return refs;
}
