/*
 * Seeds the registry from one generated list of names, taken forward for the items and backward
 * for the profiles.
 */
#include "bench/editor/SettingsDevice.h"

#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "tests/support/Device.h"

#include <string>
#include <vector>

void ArrangeSettingsDevice(int count)
{
    RemoveSettingsDevice();
    DeviceSeed seed;
    ProfileNames names;
    for (int i = 0; i < count; ++i) {
        // 7919 is prime, so the names stay distinct unless count is a multiple of it; 1000 gives
        // 0, 919, 838.
        names.push_back(L"Today Item " + std::to_wstring((i * 7919) % count));
        seed.items.push_back({names.back(), 0, std::nullopt, L"notepad.exe"});
    }
    seed.profiles.assign(3, ProfileNames(names.rbegin(), names.rend()));
    SeedDevice(seed);
}

void RemoveSettingsDevice()
{
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTodayItemsKey);
    for (int profile = 0; profile < 3; ++profile)
        ::RegDeleteTreeW(HKEY_CURRENT_USER, ProfileKeyPath(profile).c_str());
}
