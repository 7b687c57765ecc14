// The one owner of a handle, over real kernel handles: a handle that the
// owner closed is no handle any more, which GetHandleInformation tells.

#include "platform/Handle.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

HANDLE NewEvent()
{
    // Unnamed, so each call makes an event of its own; its signalled state plays no part here.
    return ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    // Only the call's success counts, not the flags. Windows may give a closed handle's value to a
    // new object, so ask before opening anything else.
    return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(HandleOwner, ClosesWhatItHoldsExactlyOnce)
{
    const HANDLE event = NewEvent();
    ASSERT_TRUE(IsOpen(event));
    {
        const CHandle owner(event);
        EXPECT_TRUE(owner);
        EXPECT_EQ(owner.Get(), event);
    }
    EXPECT_FALSE(IsOpen(event)) << "the owner did not close its handle";

    CHandle owner(NewEvent());
    const HANDLE first = owner.Get();
    // Made while first is still open, so the two values differ; made after the close, it could
    // take first's value and IsOpen(first) would be true.
    const HANDLE second = NewEvent();
    owner.Reset(second);
    EXPECT_FALSE(IsOpen(first)) << "Reset did not close the handle held before";
    EXPECT_TRUE(IsOpen(second));
    owner.Reset();
    EXPECT_FALSE(IsOpen(second));
    EXPECT_FALSE(owner);
}

TEST(HandleOwner, AMoveHandsTheHandleOnAndReleaseGivesItUp)
{
    CHandle from(NewEvent());
    const HANDLE event = from.Get();
    CHandle to(std::move(from));
    EXPECT_FALSE(from);
    EXPECT_EQ(to.Get(), event);

    CHandle other(NewEvent());
    const HANDLE replaced = other.Get();
    other = std::move(to);
    EXPECT_FALSE(IsOpen(replaced)) << "a move into an owner closes what it held";
    EXPECT_EQ(other.Get(), event);

    const HANDLE released = other.Release();
    EXPECT_FALSE(other);
    // The owner is empty by now, so this Reset has nothing to close; had Release kept the handle,
    // it would be closed here.
    other.Reset();
    EXPECT_TRUE(IsOpen(released)) << "a released handle is the caller's";
    ::CloseHandle(released);
}

// What failed opens answer: null from most, INVALID_HANDLE_VALUE from the
// file calls. The owner holds neither and closes neither.
TEST(HandleOwner, HoldsNothingForWhatAFailedOpenAnswers)
{
    const struct {
        const char* what;
        HANDLE handle;
    } cases[] = {
        {"null", nullptr},
        {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE},
        {"a file that does not exist",
         ::CreateFileW(L"C:\\no-such-folder\\no-such-file", GENERIC_READ, 0, nullptr,
                       OPEN_EXISTING, 0, nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // INVALID_HANDLE_VALUE is -1, not null, so a test for null alone would take it for a held
        // handle.
        CHandle owner(c.handle);
        EXPECT_FALSE(owner);
        owner.Reset();
    }
    WIN32_FIND_DATAW entry{};
    // FindFirstFileW answers INVALID_HANDLE_VALUE when it fails. A search handle is closed by
    // FindClose, not CloseHandle, so CHandle is not its owner.
    const CFindHandle search(::FindFirstFileW(L"C:\\no-such-folder\\*", &entry));
    EXPECT_FALSE(search);
}

} // namespace
