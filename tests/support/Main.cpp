// The test programs' main: GoogleTest's, with an end that waits for the
// process's threads that are still starting. A 32-bit Wine process that ends
// while one of its threads is still starting can crash in that thread as the
// process exits: a segmentation fault after the tests have passed, now and
// then on a busy machine. GoogleTest starts a thread for each thread that
// reports to it, the main one included, to watch for that thread's end, so
// the end of a short test is often the start of its watcher.

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Threads of this process that have started, and that have ended, as the
// loader tells each thread's start and end to the program's TLS callbacks:
// a thread has started once its callback runs.
std::atomic<long> g_started{0};
std::atomic<long> g_ended{0};

void NTAPI CountThreads(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH)
        ++g_started;
    else if (reason == DLL_THREAD_DETACH)
        ++g_ended;
}

// The process's threads other than the caller, starting ones included; 0
// when the system will not say.
long OtherThreads()
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD process = ::GetCurrentProcessId();
    const DWORD caller = ::GetCurrentThreadId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    long count = 0;
    for (BOOL more = ::Thread32First(snapshot, &entry); more;
         more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != caller)
            ++count;
    }
    ::CloseHandle(snapshot);
    return count;
}

// Returns once every other thread of the process has started, or after
// about two seconds.
void WaitForStartingThreads()
{
    for (int waited = 0; waited < 2000 && OtherThreads() > g_started - g_ended; ++waited)
        ::Sleep(1);
}

} // namespace

extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK pivora_count_threads = CountThreads;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    WaitForStartingThreads();
    return result;
}
