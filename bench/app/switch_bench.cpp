// switch_bench.exe: times "pivora.exe -p2" as a whole process, from its start
// to its end, on devices of 10 and 1000 Today items, beside bare_switch.exe
// (the same registry calls and broadcast, nothing else), beside
// dialog_switch.exe (the same after one hidden dialog of five icons, the
// floor of a switch made from a dialog's initialisation), and beside one
// "reg add" process per item, the switch a user would script by hand. They
// take turns within each repetition, starting with a different one each time
// (reg.exe, with its thousand processes, only in some of them); the medians
// and their ratios are printed. Each but reg.exe keeps the screen it switches
// from for its undo, and each must keep the same values. Target: pivora.exe
// at most 1.15 times the bare calls on both devices; pivora.exe makes no
// window for a switch, and the dialog floor is printed for comparison only.
// The exit code is 0 when every target is met.
//
// It writes the real Today items and profile store of its prefix, and deletes
// both when it ends: run it in a prefix of its own (bench/run.sh does).

#include "bench/support/Bench.h"
#include "engine/SwitchUndo.h"
#include "tests/support/Device.h"
#include "tests/support/HostPaths.h"
#include "tests/support/RegistrySandbox.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::wstring kItemsKey = kDeviceItemsKey;
const std::wstring kStoreKey = kDeviceStoreKey;
constexpr int kMaxFailedStarts = 10;

// A device of `count` enabled items; profile 2 names every other one.
struct Device {
    std::vector<std::wstring> items;
    std::vector<bool> inProfile2;

    explicit Device(int count)
    {
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItemsKey.c_str());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey.c_str());
        DeviceSeed seed;
        ProfileNames profile2;
        for (int i = 0; i < count; ++i) {
            wchar_t name[32];
            wsprintfW(name, L"Item %04d", i + 1);
            items.push_back(name);
            inProfile2.push_back(i % 2 == 0);
            if (inProfile2.back())
                profile2.push_back(name);
            seed.items.push_back({name, 1, static_cast<DWORD>(i)});
        }
        seed.profiles = {{items.front()}, profile2, {items.back(), items.front()}};
        SeedDevice(seed);
    }
    ~Device()
    {
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItemsKey.c_str());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey.c_str());
    }

    void SetAllEnabled() const
    {
        for (const std::wstring& item : items)
            SetDword(HKEY_LOCAL_MACHINE, kItemsKey + L"\\" + item, L"Enabled", 1);
    }

    // The values that a switch keeps for its undo, "Enabled" and "Order" of
    // each item, when what the store keeps is the screen that every turn
    // starts from (SetAllEnabled); 0 when it is anything else.
    size_t KeptValues() const
    {
        std::optional<KeptScreen> kept = ReadKeptScreen();
        if (!kept || kept->size() != items.size())
            return 0;
        std::ranges::sort(*kept, {}, &KeptItem::name);
        size_t values = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const KeptItem& item = (*kept)[i];
            if (item.name != items[i] || !item.enabled || !item.order ||
                item.enabled->data != Bytes(1) || item.order->data != Bytes(static_cast<DWORD>(i)))
                return 0;
            values += 2;
        }
        return values;
    }

    static std::vector<BYTE> Bytes(DWORD value)
    {
        const auto* bytes = reinterpret_cast<const BYTE*>(&value);
        return {bytes, bytes + sizeof value};
    }

    // True when exactly the items of profile 2 are enabled.
    bool SwitchedToProfile2() const
    {
        for (size_t i = 0; i < items.size(); ++i) {
            DWORD value = 2, bytes = sizeof value;
            ::RegGetValueW(HKEY_LOCAL_MACHINE, (kItemsKey + L"\\" + items[i]).c_str(),
                           L"Enabled", RRF_RT_REG_DWORD, nullptr, &value, &bytes);
            if (value != (inProfile2[i] ? 1u : 0u))
                return false;
        }
        return true;
    }
};

// Under load, Wine now and then fails to start a process (ERROR_INTERNAL_ERROR,
// 1359, seen once in a few thousand starts). That says nothing about the
// programs measured: the turn is run again, and the count is printed.
struct StartFailure : std::runtime_error {
    explicit StartFailure(DWORD error)
        : std::runtime_error("cannot start a program (error " + std::to_string(error) + ")")
    {
    }
};

// Runs a program to its end, its output discarded; it must end with code 0.
void Run(const std::wstring& commandLine)
{
    static const HANDLE discard = [] {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        return ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, OPEN_EXISTING, 0, nullptr);
    }();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = discard;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process))
        throw StartFailure(::GetLastError());
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (code != 0)
        throw std::runtime_error("a program ended with a failure");
}

struct Way {
    const char* name;
    std::function<void()> run;
    std::vector<double> times;
};

// Answers whether pivora.exe met its targets on this device. The reg.exe way
// takes a turn only in every regEvery-th repetition: with 1000 items, one
// turn starts 1000 processes.
bool Measure(const std::wstring& pivoraExe, int count, int repetitions, int regEvery)
{
    const Device device(count);
    const std::wstring pivora = L"\"" + pivoraExe + L"\" -p2";
    const std::wstring bare = L"\"" + HostPath(BARE_SWITCH_EXE) + L"\"";
    const std::wstring dialog = L"\"" + HostPath(DIALOG_SWITCH_EXE) + L"\"";
    Way ways[] = {
        {"pivora.exe -p2", [&] { Run(pivora); }, {}},
        {"bare_switch.exe", [&] { Run(bare); }, {}},
        {"dialog_switch.exe", [&] { Run(dialog); }, {}},
        {"reg add per item", [&] {
             for (size_t i = 0; i < device.items.size(); ++i)
                 Run(L"reg.exe add \"HKLM\\" + kItemsKey + L"\\" + device.items[i] +
                     L"\" /v Enabled /t REG_DWORD /d " + (device.inProfile2[i] ? L"1" : L"0") +
                     L" /f");
         }, {}},
    };
    constexpr int kWays = static_cast<int>(std::size(ways));
    Way& reg = ways[kWays - 1];
    int failedStarts = 0;
    size_t keptValues = 0;
    // Untimed first runs bring the programs' files into the cache.
    Run(pivora);
    Run(bare);
    Run(dialog);
    // Every turn starts with all items enabled and must leave exactly
    // profile 2 enabled, so that each timed run did the whole switch.
    for (int repetition = 0; repetition < repetitions; ++repetition)
        for (int turn = 0; turn < kWays; ++turn) {
            Way& way = ways[(repetition + turn) % kWays];
            if (&way == &reg && repetition % regEvery != 0)
                continue;
            double ms = 0;
            for (;;) {
                device.SetAllEnabled();
                try {
                    ms = Milliseconds(way.run);
                    break;
                } catch (const StartFailure&) {
                    if (++failedStarts > kMaxFailedStarts)
                        throw;
                    ::Sleep(200);
                }
            }
            way.times.push_back(ms);
            if (!device.SwitchedToProfile2())
                throw std::runtime_error(std::string(way.name) + " did not switch to profile 2");
            // Every way but reg.exe's keeps the screen for its undo, the same.
            if (&way != &reg) {
                const size_t kept = device.KeptValues();
                if (kept == 0)
                    throw std::runtime_error(std::string(way.name) +
                                             " did not keep the screen it switched from");
                if (keptValues != 0 && kept != keptValues)
                    throw std::runtime_error(std::string(way.name) + " kept other values");
                keptValues = kept;
            }
        }

    const double pivoraMs = Median(ways[0].times);
    const double bareMs = Median(ways[1].times);
    const double dialogMs = Median(ways[2].times);
    const double regMs = Median(reg.times);
    std::printf("%5d items: pivora.exe -p2 %7.1f ms, bare_switch.exe %7.1f ms, "
                "dialog_switch.exe %7.1f ms (medians of %zu), reg add per item %8.1f ms "
                "(median of %zu)\n",
                count, pivoraMs, bareMs, dialogMs, ways[0].times.size(), regMs, reg.times.size());
    std::printf("             pivora/dialog %.3fx, pivora/bare %.3fx, reg add/pivora %.1fx\n",
                pivoraMs / dialogMs, pivoraMs / bareMs, regMs / pivoraMs);
    std::printf("             each but reg add kept the same %zu values for its undo\n", keptValues);
    if (failedStarts > 0)
        std::printf("             (%d turns run again after Wine failed to start a process)\n",
                    failedStarts);
    std::fflush(stdout);
    const std::string items =
        ", " + std::to_string(count) + " items, " + std::to_string(keptValues) + " kept";
    // A switch makes no window: the dialog floor only shows what one would
    // cost, and the bare calls are the target.
    ReportResult(("pivora.exe -p2 / dialog floor" + items).c_str(), pivoraMs / dialogMs, 0);
    return ReportResult(("pivora.exe -p2 / bare calls" + items).c_str(), pivoraMs / bareMs, 1.15);
}

} // namespace

// The one argument, when given, names another pivora.exe to time (a Windows
// path), so that two builds can be held against the same floor.
int wmain(int argc, wchar_t** argv)
{
    const std::wstring pivora = argc > 1 ? argv[1] : HostPath(PIVORA_EXE);
    try {
        const bool small = Measure(pivora, 10, 21, 1);
        const bool large = Measure(pivora, 1000, 15, 5);
        return small && large ? 0 : 1;
    } catch (const std::exception& error) {
        std::printf("switch_bench: %s\n", error.what());
        std::fflush(stdout);
        return 2;
    }
}
