// settings_start_bench.exe: "pivora.exe -p0" as a whole process, from its
// start until its Settings dialog is shown with every row there and profile
// 1's rows checked, on devices of 1,000 and 10,000 Today items with three
// profiles that each name every item; beside bare_settings.exe, the
// reference: the bare registry reads that Settings needs and the fastest fill
// of a sorted check-box list, timed the same way. A run counts as ready when
// its visible window titled "Settings" appears; the rows and their checks are
// then read, untimed, and the window is closed. The two take turns, starting
// with a different one in each repetition; the medians and their ratio are
// printed, and so is the time from the closing to the process's end.
// Targets: pivora.exe at most 1.15 times the reference at both sizes. The
// exit code is 0 when every target is met.
//
// It writes the real Today items and profile store of its prefix, and deletes
// both when it ends: run it in a prefix of its own (bench/run.sh does).

#include "bench/editor/SettingsDevice.h"
#include "bench/support/Bench.h"
#include "tests/support/HostPaths.h"
#include "tests/support/Ui.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;

struct Timing {
    double readyMs;
    double endMs;
};

struct Program {
    const char* name;
    std::wstring commandLine;
};

// Runs the program until it shows its Settings window, checks that window's
// rows (count of them, all checked) and closes it; answers the milliseconds
// from just before the start until the window was seen, and from the closing
// until the process ended, which must be with code 0.
Timing TimeUntilReady(const Program& program, int count)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = program.commandLine;
    const Clock::time_point start = Clock::now();
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        throw std::runtime_error("cannot start " + std::string(program.name) + " (error " +
                                 std::to_string(::GetLastError()) + ")");
    const WindowMatch settingsTitle = TitleIs(L"Settings");
    HWND window = nullptr;
    while (!(window = FindProcessWindow(process.dwProcessId, settingsTitle))) {
        if (MillisecondsSince(start) > kTimeoutMs ||
            ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            throw std::runtime_error(std::string(program.name) + " showed no Settings window");
        ::Sleep(1);
    }
    const double readyMs = MillisecondsSince(start);

    const HWND list = ::FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    DWORD_PTR rows = 0;
    ::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_BLOCK, kTimeoutMs, &rows);
    int checked = 0;
    for (int row = 0; row < static_cast<int>(rows); ++row) {
        DWORD_PTR state = 0;
        ::SendMessageTimeoutW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK, SMTO_BLOCK,
                              kTimeoutMs, &state);
        checked += (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? 1 : 0;
    }
    if (static_cast<int>(rows) != count || checked != count)
        throw std::runtime_error(std::string(program.name) + " showed " +
                                 std::to_string(rows) + " rows, " + std::to_string(checked) +
                                 " checked, of " + std::to_string(count));

    const Clock::time_point closed = Clock::now();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    const bool ended = ::WaitForSingleObject(process.hProcess, kTimeoutMs) == WAIT_OBJECT_0;
    const double endMs = MillisecondsSince(closed);
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (!ended || code != 0)
        throw std::runtime_error(std::string(program.name) +
                                 " did not end, or ended with a failure");
    return {readyMs, endMs};
}

bool Measure(const std::wstring& pivoraExe, int count, int repetitions)
{
    ArrangeSettingsDevice(count);
    const Program pivora{"pivora.exe -p0", L"\"" + pivoraExe + L"\" -p0"};
    const Program bare{"bare_settings.exe", L"\"" + HostPath(BARE_SETTINGS_EXE) + L"\""};
    // Untimed first runs bring the programs' files into the cache.
    TimeUntilReady(pivora, count);
    TimeUntilReady(bare, count);
    std::vector<double> pivoraReady, pivoraEnd, bareReady, bareEnd;
    for (int repetition = 0; repetition < repetitions; ++repetition)
        for (int turn = 0; turn < 2; ++turn) {
            const bool pivoraTurn = (repetition + turn) % 2 == 0;
            const Timing timing = TimeUntilReady(pivoraTurn ? pivora : bare, count);
            (pivoraTurn ? pivoraReady : bareReady).push_back(timing.readyMs);
            (pivoraTurn ? pivoraEnd : bareEnd).push_back(timing.endMs);
        }
    const double pivoraMs = Median(pivoraReady);
    const double bareMs = Median(bareReady);
    std::printf("%5d items, 3 x %d names: pivora.exe -p0 ready %7.1f ms, reference %7.1f ms "
                "(medians of %d), ratio %.3f\n",
                count, count, pivoraMs, bareMs, repetitions, pivoraMs / bareMs);
    std::printf("             from the closing to the end: pivora.exe %6.1f ms, reference "
                "%6.1f ms\n",
                Median(pivoraEnd), Median(bareEnd));
    std::fflush(stdout);
    const std::string measurement =
        "pivora.exe -p0 ready / reference, " + std::to_string(count) + " items";
    return ReportResult(measurement.c_str(), pivoraMs / bareMs, 1.15);
}

} // namespace

// The one argument, when given, names another pivora.exe to time (a Windows
// path), so that two builds can be held against the same reference.
int wmain(int argc, wchar_t** argv)
{
    const std::wstring pivora = argc > 1 ? argv[1] : HostPath(PIVORA_EXE);
    try {
        const bool small = Measure(pivora, 1000, 15);
        const bool large = Measure(pivora, 10000, 9);
        RemoveSettingsDevice();
        return small && large ? 0 : 1;
    } catch (const std::exception& error) {
        RemoveSettingsDevice();
        std::printf("settings_start_bench: %s\n", error.what());
        std::fflush(stdout);
        return 2;
    }
}
