// Settings with Item Order and Rename Profile, driven by the messages that
// taps produce: what each gives the profile, what Close asks, what a save
// stores, and how the selector and its questions name the profiles.

#include "tests/editor/SettingsSession.h"

#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::wstring kQuestion = L"Save changes to the profiles?";

void Save(const SettingsSession& session)
{
    EXPECT_EQ(session.CommandMessage(ID_SAVE_SETTINGS).text, L"Profiles have been saved");
}

Names SelectorEntries(const SettingsSession& session)
{
    Names entries;
    for (int at = 0; at < session.Selector().GetCount(); ++at)
        entries.push_back(session.Selector().GetLBText(at));
    return entries;
}

Names ListedItems(HWND order)
{
    CListBox list;
    list.m_hWnd = ::GetDlgItem(order, IDC_ITEM_ORDER_LIST);
    Names items;
    for (int at = 0; at < list.GetCount(); ++at)
        items.push_back(list.GetText(at));
    return items;
}

// A tap on a button of a dialog over Settings, as the button reports it.
void TapButton(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Item Order's entry `at` chosen by a tap, then Move Up (step -1) or Move
// Down tapped.
void MoveEntry(HWND order, int at, int step)
{
    const HWND list = ::GetDlgItem(order, IDC_ITEM_ORDER_LIST);
    ::SendMessageW(list, LB_SETCURSEL, at, 0);
    ::SendMessageW(order, WM_COMMAND, MAKEWPARAM(IDC_ITEM_ORDER_LIST, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    ::SendMessageW(order, WM_COMMAND,
                   MAKEWPARAM(step < 0 ? IDC_ITEM_ORDER_MOVE_UP : IDC_ITEM_ORDER_MOVE_DOWN,
                              BN_CLICKED),
                   0);
}

// Rename Profile for the selected profile: types `name` over what the box
// holds and ends with OK, or with Cancel.
void Rename(const SettingsSession& session, const std::wstring& name, int end = IDOK)
{
    session.PostCommand(ID_RENAME_PROFILE);
    const HWND dialog = session.WaitForDialog(L"Profile Name");
    ASSERT_NE(dialog, nullptr) << "Profile Name did not open";
    ::SetDlgItemTextW(dialog, IDC_PROFILE_NAME_EDIT, name.c_str());
    TapButton(dialog, end);
    ASSERT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); }));
}

// Rows Calendar, Date, Messaging, Tasks. Profile 1 names Tasks and Calendar
// in that order, and an item that is not installed; profile 2 Date. No
// profile is on, so Settings opens on profile 1.
class SettingsNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedDevice({
            {{L"Calendar", 0}, {L"Date", 0}, {L"Messaging", 0}, {L"Tasks", 0}},
            {{L"Tasks", L"Ghost", L"Calendar"}, {L"Date"}},
        });
        EnableAnUnlistedItem();
    }

    RegistrySandbox m_registry;
};

// The checked items in the profile's order, the one checked since last; OK
// gives the profile the order set, which a save stores with its mark, the
// name without a row after the listed ones. Close asks before losing it.
TEST_F(SettingsNamesTest, ItemOrderGivesTheProfileItsOrderAsAChangeThatASaveStores)
{
    const Names stored = StoreSnapshot();
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ASSERT_EQ(session.Selector().GetCurSel(), 0);
    ASSERT_TRUE(session.SetChecked(L"Messaging", true));

    session.PostCommand(ID_ITEM_ORDER);
    const HWND order = session.WaitForDialog(L"Item Order");
    ASSERT_NE(order, nullptr) << "Item Order did not open";
    EXPECT_EQ(ListedItems(order), (Names{L"Tasks", L"Calendar", L"Messaging"}));
    MoveEntry(order, 2, -1);
    MoveEntry(order, 0, 1);
    EXPECT_EQ(ListedItems(order), (Names{L"Messaging", L"Tasks", L"Calendar"}));
    TapButton(order, IDOK);
    ASSERT_TRUE(WaitUntil([order] { return !::IsWindow(order); }));

    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Messaging", L"Tasks"}))
        << "the checks stay";
    EXPECT_EQ(StoreSnapshot(), stored) << "nothing is stored before Save";
    EXPECT_EQ(session.EndWith(IDCANCEL, IDCANCEL).text, kQuestion);
    ASSERT_TRUE(session.Running()) << "Cancel in the question stays";
    Save(session);
    EXPECT_EQ(StoredProfile(0), (Names{L"Messaging", L"Tasks", L"Calendar", L"Ghost"}));
    EXPECT_TRUE(StoredProfileKeepsOrder(0));
    EXPECT_FALSE(StoredProfileKeepsOrder(1));

    // The order stays through a visit to another profile, a check removed
    // and one added: the new one last.
    session.SelectProfile(1);
    session.SelectProfile(0);
    ASSERT_TRUE(session.SetChecked(L"Tasks", false));
    ASSERT_TRUE(session.SetChecked(L"Date", true));
    session.PostCommand(ID_ITEM_ORDER);
    const HWND again = session.WaitForDialog(L"Item Order");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ListedItems(again), (Names{L"Messaging", L"Calendar", L"Date"}));
    TapButton(again, IDCANCEL);
    ASSERT_TRUE(WaitUntil([again] { return !::IsWindow(again); }));
    Save(session);
    EXPECT_EQ(StoredProfile(0), (Names{L"Messaging", L"Calendar", L"Ghost", L"Date"}));
    EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"") << "everything was saved";
}

// Cancel gives nothing, whatever was moved: no question, nothing stored.
TEST_F(SettingsNamesTest, CancelInItemOrderChangesNothing)
{
    const Names stored = StoreSnapshot();
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.PostCommand(ID_ITEM_ORDER);
    const HWND order = session.WaitForDialog(L"Item Order");
    ASSERT_NE(order, nullptr);
    MoveEntry(order, 0, 1);
    TapButton(order, IDCANCEL);
    ASSERT_TRUE(WaitUntil([order] { return !::IsWindow(order); }));
    EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"") << "nothing to ask about";
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(StoreSnapshot(), stored);
}

// OK without a move still makes the profile keep its order, as a taken
// profile does: a change.
TEST_F(SettingsNamesTest, OkInItemOrderMakesTheProfileKeepItsOrder)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SelectProfile(1);
    session.PostCommand(ID_ITEM_ORDER);
    const HWND order = session.WaitForDialog(L"Item Order");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(ListedItems(order), (Names{L"Date"}));
    TapButton(order, IDOK);
    ASSERT_TRUE(WaitUntil([order] { return !::IsWindow(order); }));
    EXPECT_EQ(session.EndWith(IDCANCEL, IDYES).text, kQuestion);
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(StoredProfile(1), (Names{L"Date"}));
    EXPECT_TRUE(StoredProfileKeepsOrder(1));
}

// A name typed in Profile Name shows in the selector beside the number at
// once, is a change that Close asks about, and is stored by the save; the
// other profiles keep theirs. An emptied name is no name.
TEST_F(SettingsNamesTest, ANameTypedIsShownAndStoredByTheSave)
{
    StoreProfileName(1, L"Travel");
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    EXPECT_EQ(SelectorEntries(session), (Names{L"Profile 1", L"2  Travel", L"Profile 3"}));

    Rename(session, L"Work", IDCANCEL);
    EXPECT_EQ(SelectorEntries(session), (Names{L"Profile 1", L"2  Travel", L"Profile 3"}));
    EXPECT_EQ(session.EndWith(IDCANCEL, IDCANCEL).text, L"") << "Cancel renamed nothing";
    ASSERT_FALSE(session.Running());

    SettingsSession renaming;
    ASSERT_TRUE(renaming.Open());
    Rename(renaming, L"  Work ");
    EXPECT_EQ(SelectorEntries(renaming), (Names{L"1  Work", L"2  Travel", L"Profile 3"}));
    EXPECT_EQ(renaming.Selector().GetCurSel(), 0);
    EXPECT_FALSE(StoredProfileName(0)) << "nothing is stored before Save";
    EXPECT_EQ(renaming.EndWith(IDCANCEL, IDCANCEL).text, kQuestion);
    Save(renaming);
    EXPECT_EQ(StoredProfileName(0), L"Work");
    EXPECT_EQ(StoredProfileName(1), L"Travel");
    EXPECT_FALSE(StoredProfileName(2));
    EXPECT_EQ(StoredProfile(0), (Names{L"Calendar", L"Tasks", L"Ghost"}))
        << "a profile shown and saved without an order, as ever";
    EXPECT_FALSE(StoredProfileKeepsOrder(0));

    renaming.SelectProfile(1);
    Rename(renaming, L"   ");
    EXPECT_EQ(SelectorEntries(renaming), (Names{L"1  Work", L"Profile 2", L"Profile 3"}));
    EXPECT_EQ(renaming.Selector().GetCurSel(), 1);
    Save(renaming);
    EXPECT_FALSE(StoredProfileName(1)) << "a blank name is no name";
    EXPECT_EQ(renaming.EndWith(IDCANCEL, IDNO).text, L"");
}

// What a registry script left as a name shows as a name, cut, or as none;
// showing it is no change.
TEST_F(SettingsNamesTest, AStoredNameOfAnyKindShowsAsANameOrNone)
{
    const std::wstring tenThousand(10000, L'N');
    const struct {
        const char* what;
        std::function<void()> store;
        std::wstring entry;
    } cases[] = {
        {"a DWORD", [] { SetDword(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Name", 1); },
         L"Profile 1"},
        {"10,000 characters", [&] { StoreProfileName(0, tenThousand); },
         L"1  " + tenThousand.substr(0, 32)},
        {"control characters", [] { StoreProfileName(0, L"Work\r\n\tMore"); }, L"1  Work"},
        {"empty", [] { StoreProfileName(0, L""); }, L"Profile 1"},
        {"only blanks", [] { StoreProfileName(0, L"    "); }, L"Profile 1"},
        {"what a file name cannot hold", [] { StoreProfileName(0, L"\\/:*?\"<>|"); },
         L"1  \\/:*?\"<>|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        EXPECT_EQ(session.Selector().GetLBText(0), c.entry);
        EXPECT_EQ(session.Selector().GetLBText(1), L"Profile 2");
        EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"") << "showing a name is no change";
    }
}

// The question before a save over another program's names the profile as
// the selector does.
TEST_F(SettingsNamesTest, TheQuestionBeforeASaveOverAnothersNamesTheProfile)
{
    StoreProfileName(0, L"Work");
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    StoreProfile(0, {L"Date"});
    ASSERT_TRUE(session.SetChecked(L"Messaging", true));
    const ShownMessage question = session.CommandMessage(ID_SAVE_SETTINGS);
    EXPECT_EQ(question.text.rfind(L"Profile 1 (Work) was changed by another program", 0), 0u)
        << testing::PrintToString(question.text);
}

} // namespace
