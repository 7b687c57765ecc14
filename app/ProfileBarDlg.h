#pragma once

#include "platform/Dialog.h"

#include <atomic>

// The profile bar: five icons (Profile 1, 2, 3, Settings, Close). A profile
// icon hides the bar and hands the switch to a worker thread, which ends the
// bar's run when the Today screen has been refreshed. The open bar ends when
// it loses activation.
class CProfileBarDlg : public CDialog {
public:
    explicit CProfileBarDlg(CWnd* parent = nullptr);

    // Before the run, the start mode; after a profile command, the profile
    // number (1..3) that the worker applies.
    int m_mode = 0;
    // When set, losing activation ends the bar.
    std::atomic<BOOL> m_autoClose = FALSE;
    HICON m_appIcon = nullptr;

    // Ends the run with IDCANCEL, from any thread.
    void OnCancel() override;
    // The framework's OK, unless a switch has started.
    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const MessageMapEntry> GetMessageMap() const override;

private:
    void OnProfile1() { StartProfileSwitch(1); }
    void OnProfile2() { StartProfileSwitch(2); }
    void OnProfile3() { StartProfileSwitch(3); }
    void OnSettings();
    void OnClose();
    void OnActivate(WPARAM wParam, LPARAM lParam);
    void OnDestroy(WPARAM wParam, LPARAM lParam);

    void StartProfileSwitch(int profile);
    void SizeToIcons();

    // Set by the first profile command of the run; from then on the bar takes
    // no other pick, no Settings, no Close and no OK. User-interface thread only.
    bool m_switchStarted = false;
};

// The worker of a profile pick: switches to the bar's m_mode, refreshes the
// Today screen and ends the bar's run. Its argument is the bar.
UINT ProfileSwitchThread(LPVOID bar);
