#pragma once
// The Settings dialog as a user meets it: running modally on a user-interface
// thread of its own, driven by the messages that taps produce, with the
// profile store and the Today items in the test's registry sandbox.

#include "editor/SettingsDlg.h"
#include "platform/WinApp.h"
#include "tests/support/Device.h"
#include "tests/support/Ui.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using Names = std::vector<std::wstring>;

// Reading the registry of a test; tests/support/Device.h arranges it and
// reads a stored profile (StoredProfile).
// Every value below the store's key, as "Profile1\Today1=Calendar" lines.
Names StoreSnapshot();
// Every item's "Enabled" value, as "Calendar=1" lines.
Names EnabledSnapshot();
// Every item's "Order" value, as "Calendar=2" lines, "Calendar=" for none.
Names OrderSnapshot();

// Enables an item that Settings does not list (its library is on a storage
// card that is out) and no profile names: then no profile is on, and Settings
// opens on profile 1, whatever the test's profiles hold.
void EnableAnUnlistedItem();

class SettingsSession {
public:
    // Constructs the dialog here; Open runs it.
    SettingsSession();
    // Answers any message box or menu still open, ends the run and waits for it.
    ~SettingsSession();
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;

    // Starts the modal run; true once the dialog is visible and initialised.
    bool Open();
    // Before Open: the dialog stands in for the application's main window,
    // on whose thread the waits show (the bar's, which Settings shares in
    // the program): its run opens the application's wait indicator.
    void MakeMainWindowOf(CWinApp& app)
    {
        app.m_pMainWnd = m_dialog.get();
        m_mainOf = &app;
    }
    // Waits for the run to end; its result (IDOK, IDCANCEL).
    INT_PTR Wait();
    bool Running() const;

    HWND Dialog() const { return m_hwnd; }
    DWORD ThreadId() const { return m_thread ? m_thread->Id() : 0; }
    CListView List() const;
    CComboBox Selector() const;
    HWND MenuBarWindow() const;
    HWND Toolbar() const;

    Names Rows() const;
    Names CheckedRows() const;
    // Sets a row's check box the way a tap on it does; false without such a row.
    bool SetChecked(const std::wstring& row, bool checked) const;
    // Chooses selector entry index as a tap does: the selection, then CBN_SELCHANGE.
    void SelectProfile(int index) const;
    // Posts a menu command (notification code 0) and lets the dialog handle it.
    void PostCommand(UINT command) const;
    // Sends a menu command that opens nothing modal, as a tap on its item
    // gives it; returns once the dialog has handled it. (A message sent after
    // a posted one is handled first: only a send is sure to have been handled.)
    void SendCommand(UINT command) const;
    // Posts the command, reads the message box it shows and answers it; an
    // empty text when none came.
    ShownMessage CommandMessage(UINT command) const;
    // Reads and answers the message box that the dialog's thread shows.
    ShownMessage AnswerMessageBox() const;
    // Posts a command that ends the run (IDOK, IDCANCEL); when the dialog
    // asks first, reads the question and answers it with `answer` (IDYES,
    // IDNO, IDCANCEL). The question, or an empty text when the run ended
    // without one.
    ShownMessage EndWith(UINT command, int answer) const;

    // A dialog with this title that the Settings dialog's thread shows over
    // it, once its controls exist; null after a while.
    HWND WaitForDialog(const std::wstring& title) const;

    // Taps the menu bar's button for command (a press and a release on it).
    void TapMenuBarButton(int command) const;
    // Taps "Menu"; the pop-up menu window once it is open, or null.
    HWND OpenMenu() const;
    // A pop-up's items in order: their texts, a separator as "-".
    static Names MenuItems(HWND popup);
    // Taps the pop-up's item for command.
    static void ChooseMenuItem(HWND popup, UINT command);

private:
    std::unique_ptr<CSettingsDlg> m_dialog;
    CWinApp* m_mainOf = nullptr;
    std::unique_ptr<UiThread> m_thread;
    HWND m_hwnd = nullptr;
    INT_PTR m_result = -1;
    std::atomic<bool> m_ended{false};
};
