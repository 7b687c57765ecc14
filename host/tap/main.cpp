// tap.exe X Y: taps the screen at X, Y (pixels) the way the stylus does: the
// pointer moves there, the button goes down and comes up. The tap reaches the
// window under that point through the system's input queue, so it activates
// that window as a user's tap would, and a window that loses the activation
// to it sees that happen.

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {

bool ParsePixel(const wchar_t* text, int& value)
{
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(text, &end, 10);
    if (end == text || *end != L'\0' || parsed < 0 || parsed > 0xFFFF)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    int x = 0, y = 0;
    const bool valid =
        arguments && count == 3 && ParsePixel(arguments[1], x) && ParsePixel(arguments[2], y);
    ::LocalFree(arguments);
    if (!valid)
        return 2;

    if (!::SetCursorPos(x, y))
        return 1;
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, press, sizeof(INPUT)) == 2 ? 0 : 1;
}
