// instance_holder.exe NAME: claims the single instance NAME, as a program
// of the layer does when it starts. Going on as the instance, it shows a
// window titled NAME and runs until it is ended (exit code 0); having
// brought the running instance's window forward, it ends at once (exit code 1).

#include "platform/SingleInstance.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    CSingleInstance instance(commandLine);
    if (!instance.Claim(5000))
        return 1;
    ::CreateWindowExW(0, L"STATIC", commandLine, WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 120, 40,
                      nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&msg);
    return 0;
}
