// How a modal run of CDialog ends: from another thread, during its
// initialisation, and when a handler throws.

#include "LayerTestResources.h"

#include "platform/Dialog.h"
#include "platform/Thread.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace {

// A command of the test dialog whose handler throws.
constexpr UINT kThrowingCommand = 40001;

// The test dialog with hooks for each way of ending; it notes whether it was
// ever shown and on which thread its run ended.
class EndingDialog : public CDialog {
public:
    enum class AtInit { Nothing, End, Hide, Throw };

    explicit EndingDialog(AtInit atInit = AtInit::Nothing) : CDialog(IDD_LAYER_TEST), m_atInit(atInit)
    {
        m_bFullScreen = false;
    }

    std::atomic<bool> m_shown{false};
    std::atomic<DWORD> m_destroyedOn{0};

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        switch (m_atInit) {
        case AtInit::End:
            EndDialog(IDOK);
            break;
        case AtInit::Hide:
            ShowWindow(SW_HIDE);
            break;
        case AtInit::Throw:
            throw std::bad_alloc();
        case AtInit::Nothing:
            break;
        }
        return TRUE;
    }

    std::span<const MessageMapEntry> GetMessageMap() const override
    {
        static constexpr MessageMapEntry map[] = {
            OnCommand<&EndingDialog::OnThrowingCommand>(0, kThrowingCommand),
            OnMessage<&EndingDialog::OnShowWindow>(WM_SHOWWINDOW),
            OnMessage<&EndingDialog::OnDestroy>(WM_DESTROY),
        };
        return map;
    }

private:
    void OnThrowingCommand() { throw std::bad_alloc(); }
    void OnShowWindow(WPARAM show, LPARAM)
    {
        if (show)
            m_shown = true;
    }
    void OnDestroy(WPARAM, LPARAM) { m_destroyedOn = ::GetCurrentThreadId(); }

    const AtInit m_atInit;
};

TEST(DialogRun, EndDialogFromAnotherThreadEndsTheRunOnTheDialogsOwn)
{
    EndingDialog dialog;
    std::atomic<INT_PTR> result{0};
    UiThread ui([&] { result = dialog.DoModal(); });
    ASSERT_NE(WaitForVisible(&dialog.m_hWnd), nullptr) << "the dialog did not show";

    CJoinedThread([&] { dialog.EndDialog(IDOK); });
    ui.Join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_destroyedOn, ui.Id()) << "the window went on another thread";
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// A dialog that ends, hides itself or fails while it initialises is never
// shown; one that ended or failed is gone when the run returns.
TEST(DialogRun, WhatTheInitialisationDoesDecidesWhetherTheDialogShows)
{
    const struct {
        const char* what;
        EndingDialog::AtInit atInit;
        INT_PTR result;
    } cases[] = {
        {"it ends the run", EndingDialog::AtInit::End, IDOK},
        {"it throws", EndingDialog::AtInit::Throw, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EndingDialog dialog(c.atInit);
        std::atomic<INT_PTR> result{0};
        UiThread ui([&] { result = dialog.DoModal(); });
        ui.Join();
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(dialog.m_shown) << "the dialog showed";
        EXPECT_NE(dialog.m_destroyedOn, 0u) << "the dialog's window was left behind";
    }

    EndingDialog hidden(EndingDialog::AtInit::Hide);
    std::atomic<INT_PTR> result{0};
    UiThread ui([&] { result = hidden.DoModal(); });
    ASSERT_TRUE(WaitUntil([&] { return hidden.m_hWnd != nullptr; }));
    ::SendMessageW(hidden.m_hWnd, WM_NULL, 0, 0);
    EXPECT_FALSE(hidden.m_shown) << "a dialog that hid itself showed";
    hidden.EndDialog(IDCANCEL);
    ui.Join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(hidden.m_shown);
}

// An exception goes no further than the dialog's procedure: the run ends
// with -1 on the dialog's thread, which lives on.
TEST(DialogRun, AHandlerThatThrowsEndsTheRunWithMinusOne)
{
    EndingDialog dialog;
    std::atomic<INT_PTR> result{0};
    std::atomic<bool> threadWentOn{false};
    UiThread ui([&] {
        result = dialog.DoModal();
        threadWentOn = true;
    });
    const HWND shown = WaitForVisible(&dialog.m_hWnd);
    ASSERT_NE(shown, nullptr);
    ::SendMessageW(shown, WM_COMMAND, MAKEWPARAM(kThrowingCommand, 0), 0);
    ui.Join();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(threadWentOn);
    EXPECT_FALSE(::IsWindow(shown));
}

} // namespace
