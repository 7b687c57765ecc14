// impostor.exe window|mutex|event: another program that looks like Pivora
// from outside. "window" shows a dialog-class window titled "Pivora";
// "mutex" and "event" also hold Pivora's instance name, as a mutex or as
// another kind of object. It runs until it is ended.

#include "app/SwitcherApp.h"

#include <windows.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    HANDLE held = nullptr;
    if (std::wcscmp(commandLine, L"mutex") == 0)
        held = ::CreateMutexW(nullptr, FALSE, kInstanceName);
    else if (std::wcscmp(commandLine, L"event") == 0)
        held = ::CreateEventW(nullptr, TRUE, FALSE, kInstanceName);
    ::CreateWindowExW(0, L"#32770", L"Pivora", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 120, 40,
                      nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&msg);
    if (held)
        ::CloseHandle(held);
    return 0;
}
