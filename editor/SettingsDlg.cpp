#include "editor/SettingsDlg.h"

#include "editor/AutoSwitchDlg.h"
#include "editor/ItemOrderDlg.h"
#include "editor/ProfileEdits.h"
#include "editor/ProfileNameDlg.h"
#include "engine/ProfileLock.h"
#include "engine/ProfileNames.h"
#include "engine/ProfileStore.h"
#include "engine/SwitchPlan.h"
#include "engine/SwitchRun.h"
#include "engine/TodayItems.h"
#include "platform/CommonControls.h"
#include "platform/MessageBox.h"
#include "platform/Metrics.h"
#include "platform/Text.h"
#include "platform/WinApp.h"
#include "res/resource.h"
#include "shortcuts/ProfileShortcut.h"

#include <windowsx.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr unsigned ProfileBit(int index)
{
    return 1u << index;
}

// The profiles (bit i for index i) that the two stamps tell apart.
unsigned ProfilesChangedBetween(const StoreStamp& a, const StoreStamp& b)
{
    unsigned changed = 0;
    for (int index = 0; index < kProfileCount; ++index)
        if (a.digests[index] != b.digests[index])
            changed |= ProfileBit(index);
    return changed;
}

// The question before a save over the profiles (bit i for index i) that
// another program has changed since Settings read them and that were edited
// here, naming them as Settings shows them.
std::wstring ChangedElsewhereQuestion(unsigned profiles)
{
    std::vector<std::wstring> numbers;
    for (int index = 0; index < kProfileCount; ++index)
        if (profiles & ProfileBit(index))
            numbers.push_back(ProfileNumberText(index, g_editProfiles[index].name));
    const bool one = numbers.size() == 1;
    const std::wstring it = one ? L"it" : L"them";
    std::wstring named = one ? L"Profile " : L"Profiles ";
    for (size_t i = 0; i < numbers.size(); ++i)
        named += (i == 0 ? L"" : i + 1 == numbers.size() ? L" and " : L", ") + numbers[i];
    return Joined({named, one ? L" was" : L" were",
                   L" changed by another program after Settings read ", it,
                   L".\n\nSave your changes over ", it, L"? No shows ", it,
                   L" as stored, without your changes to ", it, L"."});
}

// Switches the Today screen to profile, provided that it still shows profile
// `active` as the store held it before the save (before), as FindActiveProfile
// sees it under the lock that the switch then holds: a switch that another
// program made since is left as it is. With `active` -1 it switches whatever
// the screen shows.
SwitchOutcome ApplyWhileStillOn(const ProfileList& profile, const ProfileSet& before, int active)
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return {};
    if (active >= 0 && FindActiveProfile(before) != active) {
        SwitchOutcome kept;
        kept.ran = true;
        return kept;
    }
    return ApplyExclusively(profile);
}

// A note of an unfinished save that the read set aside is told once, by the
// read that found it.
void TellNote(const StoreRead& read)
{
    if (!read.note.empty())
        AfxMessageBox(read.note, MB_OK);
}

ProfileNamesOf3 NamesOf(const ProfileSet& profiles)
{
    ProfileNamesOf3 names;
    for (int index = 0; index < kProfileCount; ++index)
        names[index] = profiles[index].name;
    return names;
}

std::array<AutoSwitch, kProfileCount> SwitchesOf(const ProfileSet& profiles)
{
    std::array<AutoSwitch, kProfileCount> switches;
    for (int index = 0; index < kProfileCount; ++index)
        switches[index] = profiles[index].autoSwitch;
    return switches;
}

// The check box of each of the list's first `rows` rows.
std::vector<bool> ChecksOf(const CListView& list, size_t rows)
{
    std::vector<bool> checked(rows);
    for (size_t row = 0; row < rows; ++row)
        checked[row] = list.GetCheck(static_cast<int>(row)) != FALSE;
    return checked;
}

// Tells the user of a switch that did not go as asked.
void TellSwitchOutcome(const SwitchOutcome& outcome)
{
    if (const std::wstring text = SwitchOutcomeText(outcome); !text.empty())
        AfxMessageBox(text, MB_OK);
}

} // namespace

std::span<const MessageMapEntry> CSettingsDlg::GetMessageMap() const
{
    // Notification code 0 is a menu item; Close (IDCANCEL) and IDOK reach
    // OnCancel and OnOK through the base dialog.
    static constexpr MessageMapEntry map[] = {
        OnCommand<&CSettingsDlg::OnAbout>(0, ID_ABOUT),
        OnCommand<&CSettingsDlg::OnSaveSettings>(0, ID_SAVE_SETTINGS),
        OnCommand<&CSettingsDlg::OnUseTodayScreen>(0, ID_USE_TODAY_SCREEN),
        OnCommand<&CSettingsDlg::OnAutoSwitch>(0, ID_AUTO_SWITCH),
        OnCommand<&CSettingsDlg::OnItemOrder>(0, ID_ITEM_ORDER),
        OnCommand<&CSettingsDlg::OnRenameProfile>(0, ID_RENAME_PROFILE),
        OnCommand<&CSettingsDlg::OnUndoSwitch>(0, ID_UNDO_SWITCH),
        OnCommand<&CSettingsDlg::OnCreateShortcut>(0, ID_CREATE_SHORTCUT),
        OnCommand<&CSettingsDlg::OnProfileSelChange>(CBN_SELCHANGE, IDC_SETTINGS_PROFILE),
        OnMessage<&CSettingsDlg::OnDestroy>(WM_DESTROY),
        OnMessage<&CSettingsDlg::OnSize>(WM_SIZE),
        OnMessage<&CSettingsDlg::OnListNotify>(WM_NOTIFY),
    };
    return map;
}

// The template's list view is a common control, whose class must exist
// before the dialog's window is created.
CSettingsDlg::CSettingsDlg(CWnd* parent) : CDialog(IDD_SETTINGS, parent)
{
    InitCommonControlClasses(ICC_LISTVIEW_CLASSES);
    m_screenCY = GetScreenMetric(SM_CYSCREEN);
    m_screenCX = GetScreenMetric(SM_CXSCREEN);
}

void CSettingsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_SETTINGS_PROFILE, m_profileCombo);
    DDX_Control(dx, IDC_SETTINGS_ITEMS, m_itemList);
}

BOOL CSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    MenuBar().LoadMenuBar(IDR_SETTINGS_MENU, kNoMenuBarBitmap);
    // Behind "Menu".
    MenuBar().InsertButton(1, IDCANCEL, L"Close");

    // The heading is never shown; LayoutControls gives the column its width.
    m_itemList.InsertColumn(0, L"Plug in", LVCFMT_LEFT, -1, -1);
    m_itemList.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LayoutControls();

    // Profiles that could not be read would be shown, and saved, as empty.
    const StoreRead read = LoadEditProfiles(m_seen);
    TellNote(read);
    if (read.status != StoreStatus::Done) {
        AfxMessageBox(StoreReadText(read), MB_OK);
        OnCancel();
        return TRUE;
    }

    // One pass over the items gives the rows and the profile that is on. The
    // list sorts each row into its place, its check box unchecked. With its
    // drawing held off it does not scroll and redraw for every row.
    const std::vector<TodayItem> items =
        ReadTodayItems(kItemOffered | ActiveProfileFacts(g_editProfiles));
    BuildItemCatalogue(items);
    m_itemList.SetRedraw(FALSE);
    for (const size_t i : ListInsertionOrder(g_itemCatalogue))
        m_itemList.InsertItem(LVIF_TEXT | LVIF_STATE, static_cast<int>(i), g_itemCatalogue[i], 0,
                              0, 0, 0);
    m_itemList.SetRedraw(TRUE);

    // It opens on the profile that is on, as the bar marks it, or on
    // profile 1. Setting the selection sends no CBN_SELCHANGE, so the
    // profile is shown here.
    m_activeProfile = FindActiveProfile(g_editProfiles, items);
    ShowProfileNames(IsProfileIndex(m_activeProfile) ? m_activeProfile : 0);
    ApplyChecks();
    m_savedProfiles = g_editProfiles;
    if (const std::wstring ignored = IgnoredSwitchValuesText(SwitchesOf(g_editProfiles), NamesOf(g_editProfiles));
        !ignored.empty())
        AfxMessageBox(ignored, MB_OK);
    return TRUE;
}

// Caches the screen's size, then fits the controls to the dialog.
void CSettingsDlg::LayoutControls()
{
    m_screenCY = GetScreenMetric(SM_CYSCREEN);
    m_screenCX = GetScreenMetric(SM_CXSCREEN);
    FitControls();
}

// On the full-screen dialog the list keeps its top-left corner, its right
// margin equals its left edge and its bottom margin the selector's distance
// from the top; the selector keeps its top-left corner and height and ends
// where the list ends. The column fills the list's inside, beside its
// vertical scroll bar when it shows one, so a row's selection reaches its
// right edge.
void CSettingsDlg::FitControls()
{
    RECT client{}, selector{}, list{};
    GetClientRect(&client);
    m_profileCombo.GetWindowRect(&selector);
    m_itemList.GetWindowRect(&list);
    POINT selectorTop{0, selector.top};
    POINT listTop{0, list.top};
    ScreenToClient(&selectorTop);
    ScreenToClient(&listTop);

    m_itemList.SetWindowPos(nullptr, 0, 0, client.right - 2 * list.left,
                            client.bottom - listTop.y - selectorTop.y, SWP_NOMOVE);
    m_profileCombo.SetWindowPos(nullptr, 0, 0, client.right - list.left - selector.left,
                                selector.bottom - selector.top, SWP_NOMOVE);

    m_itemList.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
}

// While a save's switch runs the checks take no change: one made (by a sent
// message) is set back at once.
void CSettingsDlg::OnListNotify(WPARAM, LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom != m_itemList.m_hWnd)
        return;
    if (header->code == LVN_ITEMCHANGED)
        RefuseCheckWhileSwitching(*reinterpret_cast<const NMLISTVIEW*>(lParam));
    else if (header->code == NM_SETFOCUS)
        FocusARow();
}

void CSettingsDlg::RefuseCheckWhileSwitching(const NMLISTVIEW& change)
{
    if (!m_switching || m_settingBack || !(change.uChanged & LVIF_STATE) ||
        !((change.uOldState ^ change.uNewState) & LVIS_STATEIMAGEMASK))
        return;
    m_settingBack = true;
    m_itemList.SetCheck(change.iItem,
                        (change.uOldState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
    m_settingBack = false;
}

// The list takes the focus (Tab, Shift+Tab) without a focused row when no row
// was ever chosen: Enter would then toggle nothing. The selected row, or the
// first, takes the focus and the selection, which the list draws.
void CSettingsDlg::FocusARow()
{
    if (m_itemList.GetFocusedItem() >= 0 || m_itemList.GetItemCount() == 0)
        return;
    const int selected = m_itemList.GetNextItem(-1, LVNI_SELECTED);
    FocusRow(selected >= 0 ? selected : 0);
}

void CSettingsDlg::FocusRow(int row)
{
    m_itemList.SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

// The list toggles a row's check box at a tap without taking the focus, which
// stays where it was (on the selector, whose Down would change the profile):
// a tap anywhere on a row gives the row and the list the focus, then the
// list handles it as it does.
void CSettingsDlg::FocusTappedRow(LPARAM at)
{
    const int row = m_itemList.HitTest({GET_X_LPARAM(at), GET_Y_LPARAM(at)});
    if (row < 0)
        return;
    FocusRow(row);
    if (::GetFocus() != m_itemList.m_hWnd)
        GotoDlgCtrl(m_itemList);
}

// Whatever size the dialog is given, its controls fit it: a turn of the
// screen, a change of the work area (the input panel raised), the layer's fit
// to the screen. A turn changes both of the screen's dimensions, and only a
// turn caches the screen's new size. The device's class library also hands
// this handler the size notifications of the window's creation, before the
// controls are bound; the layout then waits for the initialisation, which
// runs it anyway.
void CSettingsDlg::OnSize(WPARAM, LPARAM)
{
    if (!m_itemList.m_hWnd || !m_profileCombo.m_hWnd)
        return;
    if (GetScreenMetric(SM_CYSCREEN) != m_screenCY && GetScreenMetric(SM_CXSCREEN) != m_screenCX)
        LayoutControls();
    else
        FitControls();
}

// Checks exactly the rows that the selected profile names at least once, by
// CompareNames. Names that match no row stay in the profile.
void CSettingsDlg::ApplyChecks()
{
    const int selected = m_profileCombo.GetCurSel();
    if (!IsProfileIndex(selected))
        return;
    const std::vector<bool> named = RowsNamedBy(RowTexts(), g_editProfiles[selected]);
    m_itemList.SetRedraw(FALSE);
    for (int row = 0; row < static_cast<int>(named.size()); ++row)
        m_itemList.SetCheck(row, named[static_cast<size_t>(row)]);
    m_itemList.SetRedraw(TRUE);
    m_itemList.Invalidate();
    m_shownProfile = selected;
}

ProfileList CSettingsDlg::RowTexts() const
{
    ProfileList rows;
    for (int row = 0; row < m_itemList.GetItemCount(); ++row)
        rows.push_back(m_itemList.GetItemText(row, 0));
    return rows;
}

// The shown profile takes the check boxes (CommittedProfile).
void CSettingsDlg::CommitChecks()
{
    if (IsProfileIndex(m_shownProfile))
        g_editProfiles[m_shownProfile] = CommittedShownProfile(RowTexts());
}

ProfileList CSettingsDlg::CommittedShownProfile(const ProfileList& rows) const
{
    return CommittedProfile(rows, ChecksOf(m_itemList, rows.size()),
                            g_editProfiles[m_shownProfile]);
}

// The three profiles as a commit of the check boxes would leave them, each in
// the form a commit gives it.
ProfileSet CSettingsDlg::ProfilesAsCommittedNow() const
{
    const ProfileList rows = RowTexts();
    ProfileSet profiles = CommittedProfiles(rows, g_editProfiles);
    if (IsProfileIndex(m_shownProfile))
        profiles[m_shownProfile] = CommittedShownProfile(rows);
    return profiles;
}

// A check toggled and toggled back is no change, nor is a profile that was
// only shown. The rows stay as they were made, so the saved profiles take
// their committed form here, when asked, rather than while the dialog opens.
unsigned CSettingsDlg::UnsavedProfiles() const
{
    const ProfileSet now = ProfilesAsCommittedNow();
    const ProfileSet saved = CommittedProfiles(RowTexts(), m_savedProfiles);
    unsigned unsaved = 0;
    for (int index = 0; index < kProfileCount; ++index)
        if (now[index] != saved[index])
            unsaved |= ProfileBit(index);
    return unsaved;
}

bool CSettingsDlg::HasUnsavedChanges() const
{
    return UnsavedProfiles() != 0;
}

// The check boxes go into the profile shown until now, then the newly
// selected profile is shown. While a save's switch runs the selector keeps
// the profile shown.
void CSettingsDlg::OnProfileSelChange()
{
    if (m_switching) {
        m_profileCombo.SetCurSel(m_shownProfile);
        return;
    }
    CommitChecks();
    ApplyChecks();
}

// Writes all three profiles, those edited earlier in this run included. The
// dialog stays open with its checks and selection as they were, so that after
// a failed save nothing the user did is lost.
void CSettingsDlg::OnSaveSettings()
{
    if (!m_switching && SaveProfiles())
        AfxMessageBox(L"Profiles have been saved", MB_ICONINFORMATION);
}

// Commits the check boxes into the selected profile and writes the three; a
// failure is shown, and what was saved before still counts as saved. A
// profile not edited here that another program has changed since this
// dialog read or saved it is left as stored, and shown so. When a profile
// edited here has been changed too, nothing is written before the user says
// so: Yes saves over it, No shows it as stored (the other edits stay, not
// saved yet), Cancel goes back to the changes unsaved.
bool CSettingsDlg::SaveProfiles()
{
    m_shownProfile = m_profileCombo.GetCurSel();
    CommitChecks();
    if (const std::optional<SwitchClash> clash = FindSwitchClash(SwitchesOf(g_editProfiles))) {
        AfxMessageBox(SwitchClashText(*clash, NamesOf(g_editProfiles)), MB_OK);
        return false;
    }
    const unsigned edited = UnsavedProfiles();
    for (;;) {
        const StoreStamp seen = m_seen;
        StoredProfiles before;
        switch (SaveEditedProfiles(g_editProfiles, edited, m_seen, before)) {
        case StoreStatus::Done:
            PlanAutomaticSwitches();
            TakeStoredProfiles(ProfilesChangedBetween(seen, before.stamp) & ~edited, before);
            ApplyIfStillOn(before.lists);
            m_savedProfiles = g_editProfiles;
            return true;
        case StoreStatus::Changed: {
            const StoreStamp stored = std::exchange(m_seen, seen);
            const unsigned changed = ProfilesChangedBetween(seen, stored);
            switch (AfxMessageBox(ChangedElsewhereQuestion(changed & edited), MB_YESNOCANCEL)) {
            case IDYES:
                for (int index = 0; index < kProfileCount; ++index)
                    if (changed & edited & ProfileBit(index))
                        m_seen.digests[index] = stored.digests[index];
                continue;
            case IDNO:
                TakeStoredProfiles(changed, before);
                return false;
            default:
                return false;
            }
        }
        case StoreStatus::Busy:
            AfxMessageBox(kProfilesBusyText, MB_OK);
            return false;
        default:
            AfxMessageBox(L"Error saving profiles.", MB_OK);
            return false;
        }
    }
}

// When the save changed the profile that was on when the dialog opened, and
// the Today screen still shows it as it was stored before the save, the
// screen is switched to it, so that it is on again. Otherwise the save only
// stored it. The profiles are compared as HasUnsavedChanges compares them:
// one only shown is no change. After a switch of this dialog's that stopped
// part-way the screen shows no profile, and the next save of that profile
// switches again, as the user was told to try.
void CSettingsDlg::ApplyIfStillOn(const ProfileSet& before)
{
    if (!IsProfileIndex(m_activeProfile))
        return;
    const ProfileList rows = RowTexts();
    ProfileList edited = CommittedProfiles(rows, g_editProfiles)[m_activeProfile];
    ProfileList saved = CommittedProfiles(rows, m_savedProfiles)[m_activeProfile];
    // When a profile switches on its own changes nothing on the Today screen.
    edited.autoSwitch = saved.autoSwitch = {};
    if (edited == saved)
        return;
    const int active = m_switchUnfinished ? -1 : m_activeProfile;
    const SwitchOutcome outcome =
        RunSwitch([profile = g_editProfiles[m_activeProfile], before, active] {
            return ApplyWhileStillOn(profile, before, active);
        });
    if (outcome.ran || outcome.failed)
        m_switchUnfinished = outcome.failed;
    TellSwitchOutcome(outcome);
}

// The Today screen goes back to what the last switch found; the checks stay.
void CSettingsDlg::OnUndoSwitch()
{
    if (m_switching)
        return;
    TellSwitchOutcome(RunSwitch([] { return UndoExclusively(); }));
}

// As the bar's switch runs (CSwitchRun), under the wait cursor, whose
// picture shows only when the switch lasts; this thread waits for its end,
// however it ends. Meanwhile it answers the refresh that its own windows get
// and lets the picture's timer come due, but takes no input, and the dialog
// takes no edit (sent messages still reach it). doSwitch holds copies of its
// own of what it switches to.
SwitchOutcome CSettingsDlg::RunSwitch(std::function<SwitchOutcome()> doSwitch)
{
    CSwitchRun run(std::move(doSwitch));
    m_switching = true;
    SwitchOutcome outcome = run.Finish();
    m_switching = false;
    return outcome;
}

// The selected profile takes the items that the Today screen shows now, and
// their order, as checks that are not saved yet.
void CSettingsDlg::OnUseTodayScreen()
{
    if (m_switching)
        return;
    const int selected = m_profileCombo.GetCurSel();
    if (!IsProfileIndex(selected))
        return;
    ProfileList shown;
    {
        // A switch that runs meanwhile would show half of its profile.
        const CProfileLock exclusive;
        if (!exclusive.IsHeld()) {
            AfxMessageBox(kProfilesBusyText, MB_OK);
            return;
        }
        shown = ShownTodayItems();
    }
    g_editProfiles[selected] = TakenProfile(RowTexts(), shown, g_editProfiles[selected]);
    ApplyChecks();
}

// The selected profile's automatic switch, as a change that is not saved yet.
void CSettingsDlg::OnAutoSwitch()
{
    if (m_switching)
        return;
    const int selected = m_profileCombo.GetCurSel();
    if (!IsProfileIndex(selected))
        return;
    CAutoSwitchDlg dialog;
    dialog.m_profile = selected;
    dialog.m_profileName = g_editProfiles[selected].name;
    dialog.m_autoSwitch = g_editProfiles[selected].autoSwitch;
    if (dialog.DoModal() == IDOK)
        g_editProfiles[selected].autoSwitch = dialog.m_autoSwitch;
}

// The profiles (bit i for index i) as the store held them take the place of
// the edited ones, as saved.
void CSettingsDlg::TakeStoredProfiles(unsigned profiles, const StoredProfiles& stored)
{
    if (!profiles)
        return;
    for (int index = 0; index < kProfileCount; ++index)
        if (profiles & ProfileBit(index)) {
            g_editProfiles[index] = stored.lists[index];
            m_savedProfiles[index] = stored.lists[index];
            m_seen.digests[index] = stored.stamp.digests[index];
        }
    ShowProfileNames(m_profileCombo.GetCurSel());
    ApplyChecks();
}

void CSettingsDlg::OnOK()
{
    EndAfterAsking(IDOK);
}

void CSettingsDlg::OnCancel()
{
    EndAfterAsking(IDCANCEL);
}

// On the device Enter is the action button, pressed to select: one press
// must not lose the work. Yes saves and ends, unless the save fails; No ends
// without saving; Cancel stays.
void CSettingsDlg::EndAfterAsking(int result)
{
    if (m_switching)
        return;
    if (HasUnsavedChanges()) {
        switch (AfxMessageBox(L"Save changes to the profiles?", MB_YESNOCANCEL)) {
        case IDYES:
            if (!SaveProfiles())
                return;
            break;
        case IDNO:
            break;
        default:
            return;
        }
    }
    EndDialog(result);
}

BOOL CSettingsDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN && msg->hwnd == m_itemList.m_hWnd)
        FocusTappedRow(msg->lParam);
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    switch (msg->wParam) {
    case VK_RETURN:
        // The action button on the selector opens its list, as on the device;
        // in the open list it picks the entry, as the list itself does.
        if (msg->hwnd == m_profileCombo.m_hWnd) {
            if (m_profileCombo.GetDroppedState())
                return FALSE;
            m_profileCombo.ShowDropDown(true);
            return TRUE;
        }
        // The action button in a check-box list toggles the focused row.
        if (msg->hwnd != m_itemList.m_hWnd)
            return FALSE;
        if (const int row = m_itemList.GetFocusedItem(); row >= 0)
            m_itemList.SetCheck(row, !m_itemList.GetCheck(row));
        return TRUE;
    case VK_F1:
        MenuBar().PressButton(ID_MENU);
        return TRUE;
    case VK_F2:
        MenuBar().PressButton(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// The shortcut names the selected profile by its number only; unsaved checks
// stay pending here and are not part of it.
void CSettingsDlg::OnCreateShortcut()
{
    if (m_switching)
        return;
    const int selected = m_profileCombo.GetCurSel();
    if (IsProfileIndex(selected))
        CreateProfileShortcut(selected, g_editProfiles[selected].name);
}

// Each selector entry shows its profile's name beside its number; an entry
// that already reads so is left as it is. Then `selected` is selected
// (setting it sends no CBN_SELCHANGE).
void CSettingsDlg::ShowProfileNames(int selected)
{
    for (int index = 0; index < kProfileCount; ++index) {
        const std::wstring text = SelectorEntryText(index, g_editProfiles[index].name);
        if (m_profileCombo.GetLBText(index) == text)
            continue;
        m_profileCombo.DeleteString(index);
        m_profileCombo.InsertString(index, text);
    }
    m_profileCombo.SetCurSel(selected);
}

// The shown profile's checked items, in its order, go into Item Order; OK
// there gives the profile that order, which it keeps from then on, as a
// change that is not saved yet. The checks stay as they are.
void CSettingsDlg::OnItemOrder()
{
    if (m_switching || !IsProfileIndex(m_shownProfile))
        return;
    const ProfileList rows = RowTexts();
    ProfileList& profile = g_editProfiles[m_shownProfile];
    CItemOrderDlg order(this);
    order.m_items = ItemOrderRows(rows, ChecksOf(m_itemList, rows.size()), profile);
    if (order.DoModal() != IDOK)
        return;
    profile = OrderedProfile(rows, order.m_items, profile);
    ApplyChecks();
}

// The selected profile takes the name typed, as a change that is not saved
// yet; the selector shows it at once.
void CSettingsDlg::OnRenameProfile()
{
    if (m_switching)
        return;
    const int selected = m_profileCombo.GetCurSel();
    if (!IsProfileIndex(selected))
        return;
    CProfileNameDlg rename(this);
    rename.m_name = g_editProfiles[selected].name;
    if (rename.DoModal() != IDOK)
        return;
    g_editProfiles[selected].name = rename.m_name;
    ShowProfileNames(selected);
}

void CSettingsDlg::OnAbout()
{
    if (m_switching)
        return;
    AfxMessageBox(Joined({L"Pivora Version ", g_version,
                          L"\nDeveloped by Quenlor\nhttps://www.quenlor.example/pivora"}),
                  MB_ICONINFORMATION);
}

void CSettingsDlg::OnDestroy(WPARAM, LPARAM)
{
    ClearEditorLists();
}

void ClearEditorLists()
{
    g_itemCatalogue.clear();
    for (ProfileList& profile : g_editProfiles)
        profile.clear();
}
