// lock_holder.exe NAME BOUND STEPS STEPMS: takes the named lock NAME, waiting
// with a stall bound of BOUND ms and no bound on a holder's turn, then holds it for STEPS steps of STEPMS ms
// each, reporting its progress after each, as a holder of ours at work does.
// Exit code 0 when it had the lock, 1 when it gave up.

#include "platform/NamedLock.h"

#include <windows.h>

#include <cstdlib>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5)
        return 2;
    const auto number = [](const wchar_t* text) {
        return static_cast<DWORD>(std::wcstoul(text, nullptr, 10));
    };
    const CNamedLock lock(argv[1], number(argv[2]), INFINITE);
    if (!lock.IsHeld())
        return 1;
    for (DWORD step = number(argv[3]); step > 0; --step) {
        ::Sleep(number(argv[4]));
        NoteLockProgress();
    }
    return 0;
}
