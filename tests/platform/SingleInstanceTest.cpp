// One instance at a time, with the layer alone: instance_holder.exe claims a
// name of the test's own as a program does when it starts.

#include "platform/SingleInstance.h"

#include "tests/support/FailingAllocations.h"
#include "tests/support/HostPaths.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name that no other test process claims.
std::wstring InstanceName(const wchar_t* test)
{
    return std::wstring(L"Pivora.LayerTest.") + test + L"." +
           std::to_wstring(::GetCurrentProcessId());
}

// A holder started for name, with its window up once it goes on as the instance.
std::wstring HolderLine(const std::wstring& name)
{
    return L"\"" + HostPath(INSTANCE_HOLDER_EXE) + L"\" " + name;
}

HWND WaitForHolderWindow(const Process& holder, const std::wstring& name)
{
    return WaitForWindow([&] { return FindProcessWindow(holder.Id(), TitleIs(name)); });
}

// The second start of the same program finds the first's window, brings it
// forward and ends at once, however long it was given to wait; the first runs on.
TEST(SingleInstance, ASecondStartOfTheProgramFindsTheFirstAndEnds)
{
    const std::wstring name = InstanceName(L"Second");
    const Process first(HolderLine(name));
    first.Resume();
    ASSERT_NE(WaitForHolderWindow(first, name), nullptr) << "the first start showed no window";

    const Process second(HolderLine(name));
    second.Resume();
    ASSERT_TRUE(second.Ended(4000)) << "the second start waited out its bound";
    EXPECT_EQ(second.ExitCode(), 1u) << "the second start went on as the instance";
    EXPECT_FALSE(first.Ended(0));
}

// Neither a name held by another kind of object nor one held without a
// window of this program keeps a start from going on, once it has waited.
TEST(SingleInstance, ANameHeldByAnotherKindOfObjectOrWithoutAWindowDoesNotKeepItFromStarting)
{
    const std::wstring name = InstanceName(L"Held");
    const struct {
        const char* what;
        std::wstring name;
        HANDLE held;
    } cases[] = {
        {"an event", name + L".event",
         ::CreateEventW(nullptr, TRUE, FALSE, (name + L".event").c_str())},
        {"a mutex of a process without a window of its own", name + L".mutex",
         ::CreateMutexW(nullptr, FALSE, (name + L".mutex").c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.held, nullptr);
        CSingleInstance instance(c.name);
        EXPECT_TRUE(instance.Claim(200));
        ::CloseHandle(c.held);
    }
}

// The running instance is a process of this program's file: another
// program's window, a holder's here, is never taken for it.
TEST(SingleInstance, AnotherProgramsWindowIsNeverTheRunningInstance)
{
    const std::wstring name = InstanceName(L"Stranger");
    const Process holder(HolderLine(name));
    holder.Resume();
    const HWND window = WaitForHolderWindow(holder, name);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(FindRunningInstanceWindow(), window);
}

// Out of memory while it looks at another program's window (the path of
// that program's file), the search ends having found nothing, as though the
// instance had no window yet, and the process goes on.
TEST(SingleInstance, OutOfMemoryWhileItLooksAtTheWindowsTheSearchFindsNothing)
{
    const std::wstring name = InstanceName(L"NoMemory");
    const Process holder(HolderLine(name));
    holder.Resume();
    ASSERT_NE(WaitForHolderWindow(holder, name), nullptr);

    HWND found = nullptr;
    size_t failures = 0;
    {
        // Only the path of a window's program is this large.
        const FailingAllocations noMemory(FailingAllocations::Threads::Calling, 0, 32768);
        found = FindRunningInstanceWindow();
        failures = noMemory.Failures();
    }
    EXPECT_EQ(failures, 1u) << "the search read no other program's path";
    EXPECT_EQ(found, nullptr);
}

} // namespace
