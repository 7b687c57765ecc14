// The Settings dialog edits the three profiles: what its rows and check boxes
// show, what reaches the store, and what never does.

#include "tests/editor/SettingsSession.h"

#include "engine/ProfileStore.h"
#include "engine/Profiles.h"
#include "engine/TodayItems.h"
#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The whole text is compared, so a change of wording in the dialog fails each test that saves
// through Save.
const std::wstring kSaved = L"Profiles have been saved";

// Both lists are globals, so names that one dialog left behind would still be there for the next
// one in the same process.
void ExpectEditorListsEmpty()
{
    EXPECT_TRUE(g_itemCatalogue.empty());
    for (const ProfileList& profile : g_editProfiles)
        EXPECT_TRUE(profile.empty());
}

void AddItems(const Names& items)
{
    for (const std::wstring& item : items)
        AddTodayItem(item);
}

// Saves through the menu command and expects the box that reports success.
void Save(const SettingsSession& session)
{
    // When no box comes, the text is empty and the comparison below fails, so a silent save does
    // not pass as a successful one.
    const ShownMessage shown = session.CommandMessage(ID_SAVE_SETTINGS);
    EXPECT_EQ(shown.text, kSaved);
    EXPECT_TRUE(shown.icon) << "a save that succeeded shows the information icon";
}

// GoogleTest builds a new fixture for each test, so the sandbox exists before SetUp adds to it and
// outlives TearDown. A session declared in a test body is destroyed before TearDown runs.
class SettingsDialogTest : public ::testing::Test {
protected:
    // With this item enabled, no stored profile counts as the one in use, and the tests can rely
    // on index 0 being selected at first.
    void SetUp() override { EnableAnUnlistedItem(); }
    // Every dialog's window is gone by now, and with it the editor's lists.
    void TearDown() override { ExpectEditorListsEmpty(); }

    RegistrySandbox m_registry;
};

TEST_F(SettingsDialogTest, SelectorOffersTheThreeProfilesInTheirOrder)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const CComboBox selector = session.Selector();
    // An assertion, because the lines below read entries 0 to 2 and need them to exist.
    ASSERT_EQ(selector.GetCount(), 3);
    EXPECT_EQ(selector.GetLBText(0), L"Profile 1");
    EXPECT_EQ(selector.GetLBText(1), L"Profile 2");
    EXPECT_EQ(selector.GetLBText(2), L"Profile 3");
    EXPECT_EQ(selector.GetCurSel(), 0);
}

TEST_F(SettingsDialogTest, SecondOpeningStartsOverFromTheStore)
{
    // The items are added out of alphabetical order, so the rows expected below can only come from
    // sorting.
    AddItems({L"Tasks", L"Calendar", L"Date"});
    StoreProfile(0, {L"Tasks"});
    // Date before Calendar is not row order: a save that rebuilt this profile from the rows would
    // turn it round and be noticed at the end.
    StoreProfile(1, {L"Date", L"Calendar"});
    {
        SettingsSession first;
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.SetChecked(L"Date", true));
        first.SelectProfile(1);
        first.SetChecked(L"Tasks", true);
        // Both profiles have been edited by now, Profile 1 with Date and Profile 2 with Tasks. No
        // drops both edits.
        EXPECT_EQ(first.EndWith(IDCANCEL, IDNO).text, L"Save changes to the profiles?");
        EXPECT_EQ(first.Wait(), IDCANCEL);
    }

    SettingsSession second;
    ASSERT_TRUE(second.Open());
    EXPECT_EQ(second.Rows(), (Names{L"Calendar", L"Date", L"Tasks"}));
    EXPECT_EQ(second.CheckedRows(), (Names{L"Tasks"})) << "the first opening saved nothing";
    EXPECT_EQ(second.Selector().GetCurSel(), 0);
    // Nothing was edited in this opening, so the save has to give back just what was loaded.
    Save(second);
    EXPECT_EQ(StoredProfile(0), (Names{L"Tasks"}));
    // Profile 2 was never shown in this opening: it is written as it was
    // loaded, once and in its stored order.
    EXPECT_EQ(StoredProfile(1), (Names{L"Date", L"Calendar"}));
}

TEST_F(SettingsDialogTest, ProfileKeepsItsUnsavedChecksWhenShownAgain)
{
    AddItems({L"Calendar", L"Date", L"Tasks"});
    StoreProfile(0, {L"Calendar"});
    StoreProfile(1, {L"Tasks"});
    // Taken before the dialog opens, so that the comparison at the end covers the whole run.
    const Names stored = StoreSnapshot();

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ASSERT_EQ(session.CheckedRows(), (Names{L"Calendar"}));
    session.SetChecked(L"Calendar", false);
    session.SetChecked(L"Date", true);
    // Leaving Profile 1 puts its checks, now Date alone, into the lists in memory. The store still
    // holds Calendar.
    session.SelectProfile(1);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Tasks"}));
    session.SelectProfile(0);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Date"}));
    EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"Save changes to the profiles?");
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(StoreSnapshot(), stored);
}

// Profile 1 is shown and saved; profile 2 never shown.
TEST(SettingsDialogCases, SaveStoresTheShownProfileAsChecked)
{
    // In the third case Ghost is no item at all and Pocket MSN is an item without a row. The
    // checked row Calendar is written first, then these two as they were stored. In the last case
    // the stored "tasks" checks the row "Tasks" and is saved in the row's spelling, while the
    // profile not shown keeps "calendar".
    const struct {
        const char* what;
        // stored1 and stored2 go into Profiles 1 and 2 before the dialog opens.
        Names items, stored1, stored2;
        // The first two are what the list shows on opening; saved1 is what Profile 1 holds after a
        // save without edits.
        Names rows, checked, saved1;
    } cases[] = {
        {"ascending display order",
         {L"Tasks", L"Calendar", L"Date"}, {L"Tasks", L"Calendar"}, {L"Tasks", L"Calendar"},
         {L"Calendar", L"Date", L"Tasks"}, {L"Calendar", L"Tasks"}, {L"Calendar", L"Tasks"}},
        {"a name listed twice",
         {L"Calendar", L"Tasks"}, {L"Tasks", L"Calendar", L"Tasks"}, {L"Tasks", L"Tasks"},
         {L"Calendar", L"Tasks"}, {L"Calendar", L"Tasks"}, {L"Calendar", L"Tasks"}},
        {"names not offered follow the rows, in their stored order",
         {L"Calendar", L"Pocket MSN", L"Tasks"}, {L"Ghost", L"Calendar", L"Pocket MSN"},
         {L"Ghost", L"Pocket MSN"},
         {L"Calendar", L"Tasks"}, {L"Calendar"}, {L"Calendar", L"Ghost", L"Pocket MSN"}},
        {"a name written in another case",
         {L"Calendar", L"Tasks"}, {L"tasks"}, {L"calendar"},
         {L"Calendar", L"Tasks"}, {L"Tasks"}, {L"Tasks"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the session and so destroyed after it: the dialog's run is over before
        // the sandbox goes.
        RegistrySandbox registry;
        // No fixture SetUp runs here, so each case adds the item itself.
        EnableAnUnlistedItem();
        AddItems(c.items);
        StoreProfile(0, c.stored1);
        StoreProfile(1, c.stored2);
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        EXPECT_EQ(session.Rows(), c.rows);
        EXPECT_EQ(session.CheckedRows(), c.checked);
        Save(session);
        EXPECT_EQ(StoredProfile(0), c.saved1);
        EXPECT_EQ(StoredProfile(1), c.stored2) << "a profile never shown keeps what it held";
        // The dialog stays open, as it was.
        EXPECT_TRUE(session.Running());
        EXPECT_EQ(session.CheckedRows(), c.checked);
        EXPECT_EQ(session.Selector().GetCurSel(), 0);
        // No answer to a question is prepared, so this relies on the dialog closing without one:
        // after a save, nothing is left unsaved.
        session.PostCommand(IDCANCEL);
        EXPECT_EQ(session.Wait(), IDCANCEL);
        // The session is still in scope, but Wait has returned, so the dialog has already ended.
        ExpectEditorListsEmpty();
    }
}

// However the dialog hands its rows to the list, they stand where the list
// puts them when it takes them one at a time in the catalogue's order, names
// that the list's comparison finds close or equal among them.
TEST_F(SettingsDialogTest, RowsStandWhereTheListSortsThemInCatalogueOrder)
{
    // The names differ in ways that a linguistic comparison may weigh lightly or ignore: hyphens,
    // a soft hyphen, spaces, accents, letter case, quotes. Plain code-point order would place
    // several of them elsewhere.
    AddItems({L"co-op", L"coop", L"Co op", L"coop2", L"Tasks", L"Tas\u00ADks", L"Ta-sks",
              L"Item 10", L"Item 9", L"item 1", L"\u00C9t\u00E9", L"Ete2", L"Eta", L"_Notes",
              L"Zeta", L"alpha", L"Alpha2", L"'quoted'"});
    SettingsSession session;
    BuildItemCatalogue();
    // The copy serves as the reference, and the global is then cleared so that the dialog opened
    // below starts from an empty list.
    const Names catalogue = g_itemCatalogue;
    g_itemCatalogue.clear();

    CListView sorted;
    // LVS_SORTASCENDING makes the control choose each row's place by its text at insertion. The
    // window is never shown.
    sorted.m_hWnd = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT | LVS_SORTASCENDING,
                                      0, 0, 200, 200, nullptr, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(sorted.m_hWnd, nullptr);
    sorted.InsertColumn(0, L"Plug in");
    // The index passed is only a wish, since the sort style overrides it. The order of insertion
    // still matters, because it can decide where names that compare as equal end up.
    for (size_t i = 0; i < catalogue.size(); ++i)
        sorted.InsertItem(LVIF_TEXT, static_cast<int>(i), catalogue[i], 0, 0, 0, 0);
    // Read back from the control, so the expectation follows the comparison of the system that
    // runs the test and not a fixed list.
    Names expected;
    for (int row = 0; row < sorted.GetItemCount(); ++row)
        expected.push_back(sorted.GetItemText(row, 0));
    ::DestroyWindow(sorted.m_hWnd);

    // All 18 names added above must be there. A smaller catalogue would shorten both lists alike
    // and the comparison would still pass.
    ASSERT_EQ(expected.size(), 18u);
    ASSERT_TRUE(session.Open());
    EXPECT_EQ(session.Rows(), expected);
}

TEST_F(SettingsDialogTest, ChangeOfSelectionCommitsTheProfileShownSoFar)
{
    AddItems({L"Calendar", L"Tasks"});
    // Ghost is not among the items, so it has no row. It stands first here to show that a save
    // moves it behind the checked rows.
    StoreProfile(0, {L"Ghost", L"Calendar"});
    StoreProfile(1, {L"Tasks"});
    StoreProfile(2, {L"Ghost", L"Tasks"});

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Tasks", true);
    // Commits Calendar and Tasks to Profile 1, then shows Profile 2's own check.
    session.SelectProfile(1);
    session.SetChecked(L"Tasks", false);
    session.SetChecked(L"Calendar", true);
    // Commits Profile 2 as Calendar alone, which the save below stores although Profile 1 is the
    // one shown by then.
    session.SelectProfile(0);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Tasks"}));
    Save(session);
    EXPECT_EQ(StoredProfile(0), (Names{L"Calendar", L"Tasks", L"Ghost"}));
    EXPECT_EQ(StoredProfile(1), (Names{L"Calendar"}));
    // Never selected, so Ghost keeps its place before Tasks.
    EXPECT_EQ(StoredProfile(2), (Names{L"Ghost", L"Tasks"}));
}

// Profile 1 is shown whenever Settings opens: a user who came to change
// another profile never saw its items that have no row, and a save keeps
// them, as it keeps those of the profile being edited.
TEST_F(SettingsDialogTest, SaveKeepsTheNamesThatHaveNoRow)
{
    // The quotation marks are part of the name.
    const std::wstring quotedCalling = L"\"Internet Calling\"";
    AddItems({L"Calendar", L"Date", L"Tasks", L"Pocket MSN", quotedCalling});
    // Its library is on the storage card, so the item is registered but gets no row, like Pocket
    // MSN and the quoted name.
    AddTodayItem({L"Card Item", 0, std::nullopt, L"\\Storage Card\\carditem.dll"});
    // The names without a row stand between those that have one, with an empty name in the middle.
    // After Tasks is unchecked, Calendar comes first, then Pocket MSN and Card Item in this order.
    StoreProfile(0, {L"Pocket MSN", L"Tasks", L"", L"Card Item", L"Calendar"});
    StoreProfile(1, {L"Not Installed", quotedCalling, L"Date"});
    StoreProfile(2, {L"Tasks", L"Pocket MSN", L"Not Installed"});

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ASSERT_EQ(session.Rows(), (Names{L"Calendar", L"Date", L"Tasks"}));
    ASSERT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Tasks"}));
    session.SetChecked(L"Tasks", false);
    // Commits Profile 1 before the save, which therefore has two edited profiles to write.
    session.SelectProfile(1);
    ASSERT_EQ(session.CheckedRows(), (Names{L"Date"}));
    session.SetChecked(L"Calendar", true);
    Save(session);

    // The whole store is compared, so values left over from a longer profile would show: Profile 1
    // had five values and now has three, with no Today4 or Today5.
    EXPECT_EQ(StoreSnapshot(), (Names{
                                   L"Profile1",
                                   L"Profile1\\Today1=Calendar",
                                   L"Profile1\\Today2=Pocket MSN",
                                   L"Profile1\\Today3=Card Item",
                                   L"Profile2",
                                   L"Profile2\\Today1=Calendar",
                                   L"Profile2\\Today2=Date",
                                   L"Profile2\\Today3=Not Installed",
                                   L"Profile2\\Today4=" + quotedCalling,
                                   L"Profile3",
                                   L"Profile3\\Today1=Tasks",
                                   L"Profile3\\Today2=Pocket MSN",
                                   L"Profile3\\Today3=Not Installed",
                               }))
        << "checked rows in row order, then the names without a row in stored order; "
           "the empty name is dropped and the profile never shown is as it was";
}

// On Windows a standard account may read HKEY_LOCAL_MACHINE but not write it.
TEST_F(SettingsDialogTest, TodayItemsThatMayOnlyBeReadAreListed)
{
    AddItems({L"Tasks", L"Calendar", L"Date"});
    StoreProfile(0, {L"Date"});
    // Set after the items are added, since adding them writes to this branch. Profiles are stored
    // under HKEY_CURRENT_USER, so the save is not affected.
    const ReadOnlyBranch readOnly(HKEY_LOCAL_MACHINE, L"Software");

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    EXPECT_EQ(session.Rows(), (Names{L"Calendar", L"Date", L"Tasks"}));
    EXPECT_EQ(session.CheckedRows(), (Names{L"Date"}));
    session.SetChecked(L"Tasks", true);
    Save(session);
    EXPECT_EQ(StoredProfile(0), (Names{L"Date", L"Tasks"}));
}

TEST_F(SettingsDialogTest, WithoutOfferedItemsEveryProfileKeepsItsNames)
{
    // This item gets no row, and neither does the one from SetUp, so the list stays empty.
    AddTodayItem(L"Pocket MSN");
    StoreProfile(0, {L"Calendar"});
    StoreProfile(1, {L"Tasks"});
    StoreProfile(2, {L"Date"});

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    EXPECT_EQ(session.List().GetItemCount(), 0);
    // Commits Profile 1 from a list without rows. Calendar must survive that as a name that has no
    // row, and not be taken for unchecked.
    session.SelectProfile(1);
    Save(session);
    EXPECT_EQ(StoreSnapshot(),
              (Names{L"Profile1", L"Profile1\\Today1=Calendar", L"Profile2",
                     L"Profile2\\Today1=Tasks", L"Profile3", L"Profile3\\Today1=Date"}));
}

TEST(SettingsDialogCases, EndingWithNoToTheQuestionWritesNothing)
{
    // Both commands ask the same question, and the run returns the command that ended it.
    for (const UINT command : {IDCANCEL, IDOK}) {
        SCOPED_TRACE("command " + std::to_string(command));
        RegistrySandbox registry;
        AddItems({L"Calendar", L"Date", L"Tasks"});
        StoreProfile(0, {L"Calendar"});
        StoreProfile(1, {L"Tasks", L"Ghost"});
        const Names stored = StoreSnapshot();

        SettingsSession session;
        ASSERT_TRUE(session.Open());
        session.SetChecked(L"Date", true);
        session.SelectProfile(1);
        session.SetChecked(L"Tasks", false);
        // The profile shown at the end has no edits, so the question has to come from those held
        // for the other two.
        session.SelectProfile(2);
        EXPECT_EQ(session.EndWith(command, IDNO).text, L"Save changes to the profiles?");
        EXPECT_EQ(session.Wait(), static_cast<INT_PTR>(command));
        EXPECT_EQ(StoreSnapshot(), stored);
        ExpectEditorListsEmpty();
    }
}

TEST_F(SettingsDialogTest, FailedSaveReportsItAndLosesNothing)
{
    AddItems({L"Calendar", L"Date", L"Tasks"});
    StoreProfile(0, {L"Calendar", L"Tasks"});
    StoreProfile(1, {L"Date"});
    const Names stored = StoreSnapshot();

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Calendar", false);
    session.SelectProfile(1);
    session.SetChecked(L"Tasks", true);

    // Broken only after the edits, so that loading works and the save alone fails.
    m_registry.BreakUserRoot();
    const ShownMessage failed = session.CommandMessage(ID_SAVE_SETTINGS);
    EXPECT_EQ(failed.text, L"Error saving profiles.");
    EXPECT_FALSE(failed.icon) << "a failure is reported with type 0";
    EXPECT_TRUE(session.Running());
    EXPECT_EQ(session.Selector().GetCurSel(), 1);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Date", L"Tasks"}));

    // The store lies under this root, so it can be read and compared only once the root is back.
    m_registry.RestoreUserRoot();
    EXPECT_EQ(StoreSnapshot(), stored);
    // The edits are all still there: the next save stores them.
    Save(session);
    // Calendar was unchecked before the failure, in a profile that was not shown when the save was
    // tried.
    EXPECT_EQ(StoredProfile(0), (Names{L"Tasks"}));
    EXPECT_EQ(StoredProfile(1), (Names{L"Date", L"Tasks"}));
}

// Profile 2's key refuses writes while Settings saves changes to Profiles 1
// and 2: the save says that it failed, and is true to it: neither profile
// was saved, so No at the question on closing leaves the store as it was.
TEST_F(SettingsDialogTest, ASaveThatOneProfileKeyRefusesSavesNoProfile)
{
    AddItems({L"Calendar", L"Date", L"Tasks"});
    StoreProfile(0, {L"Calendar", L"Tasks"});
    StoreProfile(1, {L"Date"});
    const Names stored = StoreSnapshot();

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Calendar", false);
    session.SelectProfile(1);
    session.SetChecked(L"Tasks", true);
    {
        // Only Profile 2's key refuses; Profile 1's can be written. A save that stored the
        // profiles one by one and stopped at the refusal would leave Profile 1 as Tasks alone,
        // which the snapshot below would show.
        const ReadOnlyBranch readOnly(HKEY_CURRENT_USER, ProfileKeyPath(1));
        EXPECT_EQ(session.CommandMessage(ID_SAVE_SETTINGS).text, L"Error saving profiles.");
        EXPECT_EQ(StoreSnapshot(), stored);
        // The question still comes, because after a failed save the edits count as unsaved.
        EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"Save changes to the profiles?");
    }
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(StoreSnapshot(), stored);
}

// A value whose name holds a zero character, which no call can take by name,
// is left in its profile key: the save succeeds, and the dialog never shows it.
TEST_F(SettingsDialogTest, AValueNamedWithAZeroNeverBlocksASave)
{
    AddItems({L"Calendar", L"Date", L"Tasks"});
    StoreProfile(0, {L"Calendar"});
    StoreProfile(1, {L"Tasks"});
    StoreProfile(2, {});
    // The length is given because a constructor without it stops at the zero and yields "Today1",
    // the name of an ordinary value. The eight characters are "Today1", the zero and "x".
    const std::wstring zeroNamed(L"Today1\0x", 8);
    // It holds Date, an item that has a row, so reading this value would show as a second check
    // below.
    SetZeroNamedString(HKEY_CURRENT_USER, ProfileKeyPath(0), zeroNamed, L"Date");

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar"}));
    session.SetChecked(L"Tasks", true);
    Save(session);

    EXPECT_EQ(StoredProfile(0), (Names{L"Calendar", L"Tasks"}));
    EXPECT_EQ(StoredProfile(1), (Names{L"Tasks"}));
    const std::vector<std::wstring> names = ValueNames(HKEY_CURRENT_USER, ProfileKeyPath(0));
    // The comparison covers all eight characters, so the ordinary Today1 does not match.
    EXPECT_NE(std::ranges::find(names, zeroNamed), names.end()) << "the value was left";
}

// The selector can be left without a selection (CB_SETCURSEL -1): nothing is
// shown or committed for it, and a save then writes the profiles as held.
TEST_F(SettingsDialogTest, SelectorWithoutSelectionShowsAndCommitsNothing)
{
    AddItems({L"Calendar", L"Date", L"Tasks"});
    StoreProfile(0, {L"Calendar"});
    StoreProfile(1, {L"Date"});

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Calendar", false);
    session.SetChecked(L"Tasks", true);
    // Leaving index 0 still commits Profile 1, as Tasks alone.
    session.SelectProfile(-1);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Tasks"}));
    // The old rows stay on view, but this check belongs to no profile: Date must not turn up in
    // Profile 1 after the save.
    session.SetChecked(L"Date", true);
    Save(session);
    EXPECT_EQ(StoredProfile(0), (Names{L"Tasks"})) << "committed by the change, not by the save";
    EXPECT_EQ(StoredProfile(1), (Names{L"Date"}));
    session.SelectProfile(1);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Date"}));
    // Shown again from the lists in memory, without the Date that was checked while nothing was
    // selected.
    session.SelectProfile(0);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Tasks"}));
}

} // namespace
