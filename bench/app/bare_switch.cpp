// bare_switch.exe: the registry calls that "pivora.exe -p2" makes, and its
// broadcast, with nothing around them: no application object, no dialog, no
// worker thread. It is what the benchmark holds pivora.exe against.

#include <windows.h>

#include <string>
#include <vector>

namespace {

const std::wstring kItemsKey = L"Software\\Microsoft\\Today\\Items";
const std::wstring kStoreKey = L"Software\\Quenlor\\Pivora";
// The rights that pivora.exe asks for when it opens a key.
constexpr REGSAM kAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// The start-up reads all three stored profiles; the switch uses the second.
std::vector<std::wstring> ReadProfile(int number)
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    const std::wstring path = kStoreKey + L"\\Profile" + std::to_wstring(number);
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, kAccess, &key) != ERROR_SUCCESS)
        return names;
    for (int k = 1;; ++k) {
        const std::wstring value = L"Today" + std::to_wstring(k);
        DWORD bytes = 0;
        if (::RegQueryValueExW(key, value.c_str(), nullptr, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS)
            break;
        std::vector<wchar_t> text((bytes + 1) / sizeof(wchar_t) + 1, L'\0');
        ::RegQueryValueExW(key, value.c_str(), nullptr, nullptr,
                           reinterpret_cast<BYTE*>(text.data()), &bytes);
        if (text[0] != L'\0')
            names.emplace_back(text.data());
    }
    ::RegCloseKey(key);
    return names;
}

void SetEnabled(const std::wstring& name, DWORD enabled)
{
    HKEY key = nullptr;
    const std::wstring path = kItemsKey + L"\\" + name;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, kAccess, &key) != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, L"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled),
                     sizeof enabled);
    ::RegFlushKey(key);
    ::RegCloseKey(key);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    std::vector<std::wstring> profiles[3];
    for (int number = 1; number <= 3; ++number)
        profiles[number - 1] = ReadProfile(number);

    std::vector<std::wstring> items;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kItemsKey.c_str(), 0, kAccess, &key) ==
        ERROR_SUCCESS) {
        wchar_t name[260];
        for (DWORD index = 0;; ++index) {
            DWORD length = 260;
            if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            items.emplace_back(name, length);
        }
        ::RegCloseKey(key);
    }
    for (const std::wstring& item : items)
        SetEnabled(item, 0);
    for (const std::wstring& item : profiles[1])
        SetEnabled(item, 1);

    ::SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, 0xF2, 0, SMTO_ABORTIFHUNG, 5000,
                          nullptr);
    return 0;
}
