// display_mode.exe WIDTH HEIGHT: changes the display's mode to WIDTH x HEIGHT
// pixels, as another program of the session does, and ends with the result
// of the change as its exit code (0, DISP_CHANGE_SUCCESSFUL, once done).

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments || count != 3)
        return 2;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = std::wcstoul(arguments[1], nullptr, 10);
    mode.dmPelsHeight = std::wcstoul(arguments[2], nullptr, 10);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    ::LocalFree(arguments);
    return ::ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
}
