// bare_switch.exe: the registry calls that "pivora.exe -p2" makes, and its
// broadcast, with nothing around them: no application object, no dialog, no
// worker thread. It is what the benchmark holds pivora.exe against.

#include "bench/support/BareCalls.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // The start-up reads all three stored profiles; the switch uses the second.
    std::vector<std::wstring> profiles[3];
    for (int number = 1; number <= 3; ++number)
        profiles[number - 1] = BareProfile(number);
    BareSwitch(profiles[1]);
    return 0;
}
