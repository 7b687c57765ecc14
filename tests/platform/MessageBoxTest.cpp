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

// The box that the thread's earlier hook saw initialise.
std::atomic<HWND> g_initialisedBox{nullptr};

LRESULT CALLBACK NoteInitialisedBox(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG)
        g_initialisedBox = call->hwnd;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The box's own hook, which fits it, hands its initialisation on: a hook
// that the thread set before the box sees it too.
TEST(AfxMessageBox, TheThreadsEarlierHooksSeeTheBoxInitialise)
{
    g_initialisedBox = nullptr;
    std::atomic<int> answer = 0;
    UiThread ui([&] {
        const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, NoteInitialisedBox, nullptr,
                                               ::GetCurrentThreadId());
        answer = AfxMessageBox(L"A box under a hook", MB_OK);
        ::UnhookWindowsHookEx(hook);
    });
    const HWND box = WaitForMessageBox(ui.Id());
    ASSERT_NE(box, nullptr) << "the box did not show";
    EXPECT_EQ(g_initialisedBox.load(), box) << "the earlier hook did not see the box initialise";
    CloseMessageBox(box);
    ui.Join();
    EXPECT_EQ(answer, IDOK);
}

} // namespace
