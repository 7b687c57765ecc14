// tap.exe X Y: taps the screen at X, Y (pixels) the way the stylus does: the
// pointer moves there, the button goes down and comes up. The tap reaches the
// window under that point through the system's input queue, so it activates
// that window as a user's tap would, and a window that loses the activation
// to it sees that happen.
// tap.exe --keys KEY...: presses and releases each of the device's buttons
// in turn (up, down, left, right, return, escape, tab, f1, f2), through the
// same queue, to the window that has the keyboard focus: a menu's items are
// reached by their order, wherever the screen's size puts them.
// tap.exe --wait-menu: waits until a pop-up menu is open on the screen, as a
// user looks before pressing its buttons; exit code 1 when none opens within
// 20 s. A menu that a tap opens takes longer on a busy machine.

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <vector>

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

// The virtual key of a button's name; 0 for none.
WORD ButtonKey(const wchar_t* name)
{
    static const struct {
        const wchar_t* name;
        WORD key;
    } buttons[] = {
        {L"up", VK_UP},         {L"down", VK_DOWN},     {L"left", VK_LEFT},
        {L"right", VK_RIGHT},   {L"return", VK_RETURN}, {L"escape", VK_ESCAPE},
        {L"tab", VK_TAB},       {L"f1", VK_F1},         {L"f2", VK_F2},
    };
    for (const auto& button : buttons)
        if (std::wcscmp(name, button.name) == 0)
            return button.key;
    return 0;
}

int Tap(int x, int y)
{
    if (!::SetCursorPos(x, y))
        return 1;
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, press, sizeof(INPUT)) == 2 ? 0 : 1;
}

// The presses queue in their order, as a user's do.
int PressButtons(const std::vector<WORD>& keys)
{
    for (const WORD key : keys) {
        INPUT press[2] = {};
        press[0].type = press[1].type = INPUT_KEYBOARD;
        press[0].ki.wVk = press[1].ki.wVk = key;
        press[1].ki.dwFlags = KEYEVENTF_KEYUP;
        if (::SendInput(2, press, sizeof(INPUT)) != 2)
            return 1;
    }
    return 0;
}

BOOL CALLBACK FindShownMenu(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    if (::GetClassNameW(window, name, 16) && std::wcscmp(name, L"#32768") == 0 &&
        ::IsWindowVisible(window)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

int WaitForMenu()
{
    const ULONGLONG deadline = ::GetTickCount64() + 20000;
    for (;;) {
        bool found = false;
        ::EnumWindows(FindShownMenu, reinterpret_cast<LPARAM>(&found));
        if (found)
            return 0;
        if (::GetTickCount64() > deadline)
            return 1;
        ::Sleep(50);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return 2;
    if (count == 2 && std::wcscmp(arguments[1], L"--wait-menu") == 0) {
        ::LocalFree(arguments);
        return WaitForMenu();
    }
    int x = 0, y = 0;
    std::vector<WORD> keys;
    bool valid = false;
    if (count >= 3 && std::wcscmp(arguments[1], L"--keys") == 0) {
        valid = true;
        for (int at = 2; at < count && valid; ++at) {
            keys.push_back(ButtonKey(arguments[at]));
            valid = keys.back() != 0;
        }
    } else {
        valid = count == 3 && ParsePixel(arguments[1], x) && ParsePixel(arguments[2], y);
    }
    ::LocalFree(arguments);
    if (!valid)
        return 2;
    return keys.empty() ? Tap(x, y) : PressButtons(keys);
}
