#pragma once

#include "platform/Controls.h"
#include "engine/ProfileStore.h"
#include "engine/Profiles.h"
#include "engine/TodayItems.h"
#include "platform/Dialog.h"

#include <functional>

// The full-screen editor of the three profiles: every Today item that the
// catalogue offers is a row with a check box, and the checked rows are the
// items of the profile chosen in the selector above the list.
//
// It opens on the profile that is on (FindActiveProfile), or on profile 1.
// "Use Current Today Screen" gives the selected profile the checks of the
// items that the Today screen shows, and their order, which it then keeps;
// "Item Order" puts its checked items in an order that it keeps, and "Rename
// Profile" gives it a name, which the selector shows beside its number.
// "Automatic Switch" edits when the selected profile switches on its own;
// Save Settings refuses two profiles that ask for one moment, naming both,
// and after a save the program's notifications follow the profiles
// (PlanAutomaticSwitches). Values of an automatic switch that cannot be read
// are told once, when the dialog opens, and a save leaves them out.
// A save that changes the profile that was on when the dialog opened
// switches the Today screen to it, as the bar's switch does, when the Today
// screen still shows that profile at the moment of the save. "Undo Last
// Switch" brings back the Today screen as it was before the last switch, as
// a switch of its own, and leaves the checks as they are.
//
// It takes nothing from its caller and gives nothing back; run it modally
// and ignore the result. It works on g_itemCatalogue and g_editProfiles,
// which are empty before it initialises: it fills them then, and empties
// them when its window is destroyed. Only a save reaches the store: "Save
// Settings", or Yes when Close, Escape or Enter (IDOK) asks whether to save
// the changes that are not saved yet. No ends without them. A save over a
// stored profile edited here that another program has changed since it was
// read here asks first, and can show it as stored instead; one not edited
// here is left and shown as stored.
//
// The device's buttons: Tab into the list focuses its selected row, or the
// first (a tap on a row focuses that row and the list); Enter in the list
// toggles the focused row's check, Enter on the selector opens its list, F1
// (the left soft key) opens the "Menu" pop-up, F2 (the right one) is Close.
class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* parent = nullptr);
    ~CSettingsDlg() override = default;

    // End the run; with unsaved changes only after asking.
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    std::span<const MessageMapEntry> GetMessageMap() const override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    void OnAbout();
    void OnSaveSettings();
    void OnUseTodayScreen();
    void OnAutoSwitch();
    void OnItemOrder();
    void OnRenameProfile();
    void OnUndoSwitch();
    void OnCreateShortcut();
    void OnProfileSelChange();
    void OnDestroy(WPARAM wParam, LPARAM lParam);
    void OnSize(WPARAM wParam, LPARAM lParam);
    void OnListNotify(WPARAM wParam, LPARAM lParam);
    void RefuseCheckWhileSwitching(const NMLISTVIEW& change);
    void FocusARow();
    void FocusRow(int row);
    void FocusTappedRow(LPARAM at);

    void ShowProfileNames(int selected);
    void LayoutControls();
    void FitControls();
    void ApplyChecks();
    void CommitChecks();
    bool SaveProfiles();
    void ApplyIfStillOn(const ProfileSet& before);
    SwitchOutcome RunSwitch(std::function<SwitchOutcome()> doSwitch);
    void TakeStoredProfiles(unsigned profiles, const StoredProfiles& stored);
    void EndAfterAsking(int result);
    unsigned UnsavedProfiles() const;
    bool HasUnsavedChanges() const;
    ProfileSet ProfilesAsCommittedNow() const;
    ProfileList CommittedShownProfile(const ProfileList& rows) const;
    ProfileList RowTexts() const;

    CComboBox m_profileCombo;
    CListView m_itemList;
    // The screen's size at construction or at the last layout.
    int m_screenCX = 0;
    int m_screenCY = 0;
    // The profile (0..2) whose items the check boxes show; -1 before the first.
    int m_shownProfile = -1;
    // The three profiles as loaded or last saved.
    ProfileSet m_savedProfiles;
    // What the store held when the profiles were loaded or last saved.
    StoreStamp m_seen;
    // The profile (0..2) that was on when the dialog opened; -1 for none.
    int m_activeProfile = -1;
    // While a save's switch runs; the dialog then takes no edit.
    bool m_switching = false;
    // After a save's switch that stopped part-way, until one runs whole.
    bool m_switchUnfinished = false;
    // While a check changed meanwhile is set back.
    bool m_settingBack = false;
};

// Empties g_itemCatalogue, then the three lists of g_editProfiles.
void ClearEditorLists();
