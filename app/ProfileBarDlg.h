#pragma once

#include "app/StartMode.h"
#include "engine/TodayItems.h"
#include "engine/ProfileStore.h"
#include "engine/SwitchRequest.h"
#include "engine/SwitchRun.h"
#include "platform/Dialog.h"
#include "platform/Handle.h"
#include "platform/ToolTip.h"
#include "res/resource.h"

#include <array>
#include <atomic>
#include <optional>

// The profile bar: five icons (Profile 1, 2, 3, Settings, Close). A profile
// icon hides the bar and hands the switch to a worker thread, which ends the
// bar's run when the Today screen has been refreshed. The open bar ends when
// it loses activation. Once a switch has started, only the worker ends the
// run, and the bar outlives the worker.
//
// The open bar marks the active profile (the one whose switch would change
// nothing) with a pressed look, and the focused icon with a frame, both drawn
// at the screen's dots per inch. The device's buttons work it: Left, Right,
// Up, Down and Tab move the focus along the icons in their order on the
// screen, Enter picks the focused icon as a tap would, 1, 2 and 3 pick that
// profile, 0 undoes the last switch (a switch too, run as a pick is), and
// Escape ends the bar as Close does. A named profile's icon shows the name in
// a tooltip while it has the focus; a tap and hold on it focuses it without a
// switch.
class CProfileBarDlg : public CDialog {
public:
    explicit CProfileBarDlg(CWnd* parent = nullptr);

    // Before the run, the start mode; after a profile command, the profile
    // number (1..3) picked.
    StartMode m_mode = 0;
    // When set, losing activation ends the bar.
    std::atomic<BOOL> m_autoClose = FALSE;
    HICON m_appIcon = nullptr;

    // Ends the run with IDCANCEL, from any thread, unless a switch has
    // started and its worker has not yet ended it.
    void OnCancel() override;
    // The framework's OK, unless a switch has started.
    void OnOK() override;

    // What the run came to, for the program's exit code (SwitchOutcome.h):
    // kExitDone also for a run that switched nothing by the user's choice
    // (Close, Settings).
    int ExitCode() const;

    // The device's buttons, taken before the dialog manager sees them.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The icons in their order on the screen, from the left.
    static constexpr std::array<int, 5> kIconsOnScreen = {
        IDC_PROFILE_BAR_PROFILE_1, IDC_PROFILE_BAR_PROFILE_2, IDC_PROFILE_BAR_PROFILE_3,
        IDC_PROFILE_BAR_SETTINGS, IDCANCEL};

    // Thickness of the focus frame, in pixels at 96 dots per inch.
    static constexpr int kFocusFrameAt96Dpi = 2;

protected:
    BOOL OnInitDialog() override;
    std::span<const MessageMapEntry> GetMessageMap() const override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlType) override;

private:
    void OnProfile1() { StartProfileSwitch(1); }
    void OnProfile2() { StartProfileSwitch(2); }
    void OnProfile3() { StartProfileSwitch(3); }
    void OnUndoSwitch();
    void OnSettings();
    void OnSwitchEnded(WPARAM wParam, LPARAM lParam);
    void OnShowName(WPARAM wParam, LPARAM lParam);
    void OnActivate(WPARAM wParam, LPARAM lParam);
    void OnDestroy(WPARAM wParam, LPARAM lParam);
    void OnPaint(WPARAM wParam, LPARAM lParam);
    void OnPrintClient(WPARAM wParam, LPARAM lParam);

    void RunSettings();
    void LoadProfiles();
    void StartProfileSwitch(int profile);
    void StartSwitch(int index);
    void FinishSwitch();
    void SizeToIcons();
    void MarkActiveProfile();
    void FocusIcon(int icon);
    void ShowFocusedName();
    BOOL OnStylusDown(const MSG& msg);
    void MoveFocus(int step);
    void PickIcon(int icon);
    void DrawMarks(HDC dc) const;
    RECT IconRect(int icon) const;
    void RedrawMarks() const;
    void GiveBackTheFront() const;

    // The window in front when the bar opened, which it gives the front back to.
    HWND m_frontBefore = nullptr;
    // The icon of the active profile (0 for none) and the focused icon.
    int m_activeIcon = 0;
    int m_focusedIcon = IDC_PROFILE_BAR_PROFILE_1;
    // The active icon's background: the pressed look.
    CBrushHandle m_pressedBrush;
    CTrackingToolTip m_nameTip;

    // The bar's private message by which the worker's end reaches its thread.
    static constexpr UINT kSwitchEndedMessage = WM_APP + 1;
    // The bar's private message that shows the focused icon's name.
    static constexpr UINT kShowNameMessage = WM_APP + 2;

    // Set by the first profile command of the run; from then on the bar takes
    // no other pick, no Settings, no Close and no OK, until the worker's end
    // has come (m_switchEnded).
    std::atomic<bool> m_switchStarted = false;
    std::atomic<bool> m_switchEnded = false;
    // Which profiles of g_barProfiles hold the store as it was read; no
    // switch to any other runs.
    StoreRead m_profilesRead;
    // The switch as asked: at the program's start for start modes 1..3, at
    // the tap otherwise. Set before the worker starts.
    std::optional<CSwitchRequest> m_request;
    // The index of an undo, which switches to no profile.
    static constexpr int kUndoIndex = -1;
    // The profile index (0..2) switched to, or kUndoIndex.
    int m_switchIndex = kUndoIndex;
    // From the pick until the worker's end has come, or the bar's window goes.
    std::optional<CSwitchRun> m_switch;
    // What the switch came to, once it has come to its end.
    SwitchOutcome m_outcome;
};
