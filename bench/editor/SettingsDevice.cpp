#include "bench/editor/SettingsDevice.h"

#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "tests/support/RegistrySandbox.h"

#include <string>
#include <vector>

void ArrangeSettingsDevice(int count)
{
    RemoveSettingsDevice();
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(L"Today Item " + std::to_wstring((i * 7919) % count));
    for (const std::wstring& name : names) {
        const std::wstring path = std::wstring(kTodayItemsKey) + L"\\" + name;
        SetDword(HKEY_LOCAL_MACHINE, path, L"Enabled", 0);
        SetString(HKEY_LOCAL_MACHINE, path, L"Dll", L"notepad.exe");
    }
    for (int profile = 0; profile < 3; ++profile)
        for (int i = 0; i < count; ++i)
            SetString(HKEY_CURRENT_USER, ProfileKeyPath(profile),
                      L"Today" + std::to_wstring(i + 1), names[count - 1 - i]);
}

void RemoveSettingsDevice()
{
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTodayItemsKey);
    for (int profile = 0; profile < 3; ++profile)
        ::RegDeleteTreeW(HKEY_CURRENT_USER, ProfileKeyPath(profile).c_str());
}
