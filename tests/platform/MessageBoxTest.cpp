// The layer's message box on this thread's screen.

#include "platform/MessageBox.h"

#include "platform/Metrics.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

namespace {

// Out of memory while the box is fitted, it shows as the system laid it out
// and answers as always; the process goes on, and the next box is fitted
// inside the work area again.
TEST(AfxMessageBox, OutOfMemoryWhileItIsFittedTheBoxStillShowsAndTheNextFits)
{
    // A word far wider than any screen: the system's box would not fit.
    const std::wstring text = L"http://" + std::wstring(400, L'w') + L".example";
    std::atomic<int> answers[2] = {0, 0};
    size_t failures = 0;
    UiThread ui([&] {
        {
            const FailingAllocations noMemory(FailingAllocations::Threads::Calling);
            answers[0] = AfxMessageBox(text, MB_OK);
            failures = noMemory.Failures();
        }
        answers[1] = AfxMessageBox(text, MB_OK);
    });
    const HWND unfitted = WaitForMessageBox(ui.Id());
    ASSERT_NE(unfitted, nullptr) << "the box did not show";
    CloseMessageBox(unfitted);
    ASSERT_TRUE(WaitUntil([&] { return answers[0].load() != 0; }));
    const HWND fitted = WaitForMessageBox(ui.Id());
    ASSERT_NE(fitted, nullptr) << "the next box did not show";
    EXPECT_PRED_FORMAT2(IsInside, WindowRect(fitted), WorkAreaOf(fitted))
        << "the next box was not fitted";
    CloseMessageBox(fitted);
    ui.Join();
    EXPECT_GE(failures, 1u) << "fitting the box allocated nothing";
    EXPECT_EQ(answers[0], IDOK);
    EXPECT_EQ(answers[1], IDOK);
}

} // namespace
