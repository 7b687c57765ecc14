// engine_bench.exe: the profile engine beside a bare loop of the same Win32
// calls, in one run, on a scratch registry. A switch with its refresh is timed
// for 10, 100 and 1000 Today items, and the catalogue for 1000; each engine
// run alternates with a bare run, and the medians are compared. Target: the
// engine at most 1.15 times the bare loop in each; the exit code is 0 when
// every target is met.

#include "bench/support/BareCalls.h"
#include "bench/support/Bench.h"
#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "engine/TodayRefresh.h"

#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 15;
constexpr double kTarget = 1.15;

struct Comparison {
    double engine;
    double bare;
};

// Runs the two alternately, engine first in even rounds and bare first in odd
// ones, after one warm-up of each.
Comparison Compare(const std::function<void()>& engine, const std::function<void()>& bare)
{
    engine();
    bare();
    std::vector<double> engineTimes, bareTimes;
    for (int round = 0; round < kRepetitions; ++round) {
        if (round % 2 == 0) {
            engineTimes.push_back(Milliseconds(engine));
            bareTimes.push_back(Milliseconds(bare));
        } else {
            bareTimes.push_back(Milliseconds(bare));
            engineTimes.push_back(Milliseconds(engine));
        }
    }
    return {Median(engineTimes), Median(bareTimes)};
}

std::wstring ItemName(int number)
{
    wchar_t name[32];
    wsprintfW(name, L"Item %04d", number);
    return name;
}

// count items, a third of them drawn by a library in \Windows, a third by a
// library that is missing, a third without a library; one of them excluded.
// Every other item is in the profile that is switched to.
std::vector<std::wstring> InstallItems(int count)
{
    DeviceSeed seed;
    std::vector<std::wstring> profile;
    for (int number = 0; number < count; ++number) {
        DeviceItem item{number == count / 2 ? L"Pocket MSN" : ItemName(number), 1};
        if (number % 3 == 0)
            item.library = L"notepad.exe";
        else if (number % 3 == 1)
            item.library = L"\\Windows\\missing.dll";
        if (number % 2 == 0)
            profile.push_back(item.name);
        seed.items.push_back(item);
    }
    SeedFreshDevice(seed);
    return profile;
}

// Three profiles of count names each; the names of one version are none of
// the other's, so that a save of either over the other changes every value.
ProfileSet SavedProfiles(int count, int version)
{
    ProfileSet profiles;
    for (int index = 0; index < kProfileCount; ++index)
        for (int number = 0; number < count; ++number)
            profiles[static_cast<size_t>(index)].push_back(
                L"Item " + std::to_wstring(version) + L"-" + std::to_wstring(index + 1) + L"-" +
                std::to_wstring(number));
    return profiles;
}

// Settings' save of three profiles of count names that each change, beside
// the bare writes of the same values into keys of their own; each takes its
// turn after the other, first in even rounds and second in odd ones, each
// writing the version that its keys do not hold. The save's note beside the
// profiles writes what changes a second time.
Comparison CompareSaves(int count, int rounds)
{
    const ProfileSet versions[] = {SavedProfiles(count, 0), SavedProfiles(count, 1)};
    std::vector<std::wstring> bareVersions[2][kProfileCount];
    for (int version = 0; version < 2; ++version)
        for (int index = 0; index < kProfileCount; ++index)
            bareVersions[version][index] = versions[version][static_cast<size_t>(index)];
    SaveAllProfiles(versions[0]);
    StoreStamp seen;
    LoadEditProfiles(seen);
    for (int index = 0; index < kProfileCount; ++index)
        BareWriteProfile(L"Software\\Quenlor\\Bare\\Profile" + std::to_wstring(index + 1),
                         bareVersions[0][index]);
    std::vector<double> engineTimes, bareTimes;
    for (int round = 0; round < 2 * rounds; ++round) {
        const int version = (round / 2 + 1) % 2;
        const bool engineFirst = (round / 2) % 2 == 0;
        if ((round % 2 == 0) == engineFirst) {
            StoreStatus status = StoreStatus::Failed;
            engineTimes.push_back(
                Milliseconds([&] { status = SaveAllProfiles(versions[version], seen); }));
            if (status != StoreStatus::Done)
                std::printf("the save of %d names did not end as done\n", count);
        } else {
            bareTimes.push_back(Milliseconds([&] {
                for (int index = 0; index < kProfileCount; ++index)
                    BareWriteProfile(L"Software\\Quenlor\\Bare\\Profile" +
                                         std::to_wstring(index + 1),
                                     bareVersions[version][index]);
            }));
        }
    }
    for (ProfileList& profile : g_editProfiles)
        profile.clear();
    return {Median(engineTimes), Median(bareTimes)};
}

} // namespace

int main()
{
    RegistrySandbox registry;
    std::printf("Profile engine against a bare loop of the same Win32 calls; median of %d "
                "alternating runs each, in ms.\n",
                kRepetitions);

    std::vector<std::pair<int, Comparison>> switches;
    for (int count : {10, 100, 1000}) {
        const std::vector<std::wstring> profile = InstallItems(count);
        g_barProfiles[1] = profile;
        const Comparison result = Compare(
            [] {
                SwitchToProfile(1);
                RefreshTodayScreen();
            },
            [&profile] { BareSwitch(profile); });
        switches.emplace_back(count, result);
        std::printf("switch + refresh, %4d items: engine %8.3f  bare %8.3f  ratio %.3f\n", count,
                    result.engine, result.bare, result.engine / result.bare);
    }

    // A profile that keeps an order: 500 items of 1000, in an order of its
    // own (the reverse of theirs), each given its "Order" as it is enabled.
    std::vector<std::wstring> ordered = InstallItems(1000);
    std::ranges::reverse(ordered);
    g_barProfiles[1] = ordered;
    g_barProfiles[1].keepsOrder = true;
    const Comparison inOrder = Compare(
        [] {
            SwitchToProfile(1);
            RefreshTodayScreen();
        },
        [&ordered] { BareSwitchInOrder(ordered); });
    std::printf("switch + refresh to a profile that keeps an order, %zu of 1000 items: engine "
                "%8.3f  bare %8.3f  ratio %.3f\n",
                ordered.size(), inOrder.engine, inOrder.bare, inOrder.engine / inOrder.bare);
    g_barProfiles[1].clear();

    const double broadcast = Median([] {
        std::vector<double> times;
        for (int round = 0; round < kRepetitions; ++round)
            times.push_back(Milliseconds(BareBroadcast));
        return times;
    }());
    std::printf("the broadcast alone: %.3f ms\n", broadcast);
    for (const auto& [count, result] : switches)
        std::printf("cost per item without the broadcast, %4d items: engine %.4f  bare %.4f ms\n",
                    count, (result.engine - broadcast) / count, (result.bare - broadcast) / count);
    const double per100 = (switches[1].second.engine - broadcast) / 100;
    const double per1000 = (switches[2].second.engine - broadcast) / 1000;
    std::printf("growth of the engine's cost per item from 100 to 1000 items: %.3f "
                "(1.000 is linear)\n",
                per1000 / per100);

    InstallItems(1000);
    std::vector<std::wstring> bareCatalogue;
    const Comparison catalogue = Compare(
        [] {
            g_itemCatalogue.clear();
            BuildItemCatalogue();
        },
        [&bareCatalogue] { bareCatalogue = BareCatalogue(); });
    std::printf("catalogue, 1000 items: engine %8.3f  bare %8.3f  ratio %.3f (%zu offered, "
                "bare %zu)\n",
                catalogue.engine, catalogue.bare, catalogue.engine / catalogue.bare,
                g_itemCatalogue.size(), bareCatalogue.size());
    g_itemCatalogue.clear();

    std::vector<std::pair<int, Comparison>> saves;
    for (const auto& [count, rounds] : {std::pair{1000, 9}, std::pair{20000, 9}}) {
        const Comparison result = CompareSaves(count, rounds);
        saves.emplace_back(count, result);
        std::printf("save of 3 x %5d names that each change: engine %9.3f  bare writes %9.3f  "
                    "ratio %.3f (medians of %d)\n",
                    count, result.engine, result.bare, result.engine / result.bare, rounds);
    }

    bool met = true;
    for (const auto& [count, result] : switches) {
        const std::string measurement =
            "engine / bare, switch + refresh, " + std::to_string(count) + " items";
        met = ReportResult(measurement.c_str(), result.engine / result.bare, kTarget) && met;
    }
    met = ReportResult("engine / bare, switch + refresh in order, 500 of 1000 items",
                       inOrder.engine / inOrder.bare, kTarget) &&
          met;
    met = ReportResult("engine / bare, catalogue, 1000 items", catalogue.engine / catalogue.bare,
                       kTarget) &&
          met;
    // A save writes what changes twice: once in its note beside the profiles,
    // once in the profiles.
    for (const auto& [count, result] : saves) {
        const std::string measurement =
            "save / bare writes, 3 profiles of " + std::to_string(count) + " names";
        met = ReportResult(measurement.c_str(), result.engine / result.bare, 2.5) && met;
    }
    return met ? 0 : 1;
}
