/*
 * Checks the list work behind Settings on plain values, without a window or a stored profile. A
 * row is an item that the list shows; a profile may also hold names without a row, which no check
 * box stands for and which edits must therefore carry along. A profile normally takes the rows'
 * order when its checks are committed, but one with keepsOrder set holds to its own. Results that
 * keep an order are fed back through RowsNamedBy and CommittedProfile, since a commit without a
 * new edit must change nothing. The tests are mostly tables of cases, each named by its text when
 * it fails.
 */
#include "editor/ProfileEdits.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <random>

namespace {

// The sorted list as the device's list view keeps it: a new row goes before
// the first row that lstrcmpW does not place before it. Answers where it went.
size_t InsertSorted(ProfileList& list, const TodayItemName& row)
{
    // An equal row ends the search too, so of two equal rows the one inserted later stands above
    // the earlier one. Place 0 means that the row went on top after one comparison at most.
    size_t place = 0;
    while (place < list.size() && ::lstrcmpW(list[place].c_str(), row.c_str()) < 0)
        ++place;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), row);
    return place;
}

// The order is a list of indices into rows, the greatest text first. For Tasks, Calendar,
// Messaging it is 0, 2, 1: Tasks goes in first, then Messaging on top of it, then Calendar on top
// of both.
TEST(ListInsertionOrderTest, GivesTheOrderOfAFixedTable)
{
    struct Case {
        ProfileList rows;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        {{}, {}},
        {{L"Calendar"}, {0}},
        {{L"Calendar", L"Messaging", L"Tasks"}, {2, 1, 0}},
        {{L"Tasks", L"Calendar", L"Messaging"}, {0, 2, 1}},
        // Equal texts keep their catalogue order.
        {{L"Owner", L"Calendar", L"Owner"}, {0, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListInsertionOrder(c.rows), c.order) << testing::PrintToString(c.rows);
}

// Each row in that order lands on top of the list, so no insertion searches
// it, and the list ends as it would with the rows in catalogue order.
TEST(ListInsertionOrderTest, PutsEveryRowOnTopAndLeavesTheListAsTheCatalogueOrderDoes)
{
    // The fixed seed gives the same 400 rows on every run, so a failure can be repeated.
    std::mt19937 random(2026);
    // Eight characters, matching the remainder by 8 below. Both letter cases, a digit, a blank and
    // punctuation are mixed because lstrcmpW orders by the locale's rules, not by character codes.
    // About a fifth of the rows have one character, so equal rows are bound to occur.
    const wchar_t letters[] = L"aAbB2 _-";
    ProfileList rows;
    for (int i = 0; i < 400; ++i) {
        std::wstring row;
        for (int length = 1 + static_cast<int>(random() % 5); length > 0; --length)
            row += letters[random() % 8];
        rows.push_back(row);
    }
    ProfileList inCatalogueOrder;
    for (const TodayItemName& row : rows)
        InsertSorted(inCatalogueOrder, row);
    ProfileList fastest;
    // ASSERT stops at the first row that does not land on top, since the places after it would
    // tell nothing.
    for (const size_t i : ListInsertionOrder(rows))
        ASSERT_EQ(InsertSorted(fastest, rows[i]), 0u) << testing::PrintToString(rows[i]);
    // The lists are compared by text, so a swap of two equal rows would not show here; the fixed
    // table above covers that case.
    EXPECT_EQ(fastest, inCatalogueOrder);
}

// The answer has one flag for each row, in the rows' order, whatever order the profile has. Names
// match whole and without regard to letter case: MESSAGING marks Messaging, but neither Calendar2
// nor Task marks a row.
TEST(RowsNamedByTest, MarksTheRowsThatTheProfileNamesAtLeastOnce)
{
    const ProfileList rows = {L"Calendar", L"Messaging", L"Owner", L"Tasks"};
    struct Case {
        const char* what;
        ProfileList profile;
        std::vector<bool> named;
    };
    const Case cases[] = {
        {"an empty profile", {}, {false, false, false, false}},
        {"in the rows' order", {L"Calendar", L"Tasks"}, {true, false, false, true}},
        {"in another order", {L"Tasks", L"Calendar"}, {true, false, false, true}},
        {"a name twice", {L"Owner", L"Owner"}, {false, false, true, false}},
        {"in another letter case", {L"MESSAGING", L"tasks"}, {false, true, false, true}},
        {"names without a row", {L"Pocket MSN", L"Owner", L"Cards"}, {false, false, true, false}},
        {"a name that only begins like a row", {L"Calendar2", L"Task"},
         {false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowsNamedBy(rows, c.profile), c.named) << c.what;
}

// For a profile that keeps no order, the checks alone decide about names that have a row, and the
// result follows the rows. Held names without a row come after, in their held order: with Tasks
// checked, Pocket MSN, Tasks, Cards becomes Tasks, Pocket MSN, Cards.
TEST(CommittedProfileTest, TakesTheCheckedRowsThenTheNamesWithoutARow)
{
    const ProfileList rows = {L"Calendar", L"Messaging", L"Owner", L"Tasks"};
    struct Case {
        const char* what;
        // Runs parallel to rows: checked[i] is the box of rows[i].
        std::vector<bool> checked;
        ProfileList held;
        ProfileList committed;
    };
    const Case cases[] = {
        {"nothing checked, nothing held", {false, false, false, false}, {}, {}},
        {"checks of a profile that held nothing", {false, true, false, true}, {},
         {L"Messaging", L"Tasks"}},
        {"held in another order: the rows' order", {true, false, false, true},
         {L"Tasks", L"Calendar"}, {L"Calendar", L"Tasks"}},
        {"a held row unchecked leaves", {true, false, false, false}, {L"Tasks", L"Calendar"},
         {L"Calendar"}},
        {"a name held twice is kept once", {false, false, true, false}, {L"Owner", L"Owner"},
         {L"Owner"}},
        {"a row takes the row's spelling", {false, true, false, false}, {L"MESSAGING"},
         {L"Messaging"}},
        {"a row held in another case and unchecked leaves", {false, false, false, false},
         {L"messaging"}, {}},
        {"names without a row follow in their order", {false, false, false, true},
         {L"Pocket MSN", L"Tasks", L"Cards"}, {L"Tasks", L"Pocket MSN", L"Cards"}},
        {"names without a row stay when every row is unchecked", {false, false, false, false},
         {L"Cards", L"Owner", L"Pocket MSN"}, {L"Cards", L"Pocket MSN"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommittedProfile(rows, c.checked, c.held), c.committed) << c.what;
}

// With no rows there are no checks to go by, so an empty catalogue must not empty the profile.
// Even the second Tasks stays, unlike the name held twice in the table above, which has a row.
TEST(CommittedProfileTest, WithoutRowsKeepsWhatTheProfileHeld)
{
    const ProfileList held = {L"Tasks", L"Calendar", L"Tasks"};
    EXPECT_EQ(CommittedProfile({}, {}, held), held);
}

// Takes its list by value, so the caller's own stays unmarked and the tables can list plain names.
ProfileList KeepingOrder(ProfileList list)
{
    list.keepsOrder = true;
    return list;
}

// Here the held order leads: names whose row is still checked, and names without a row, keep their
// sequence, and rows checked since are added at the end in the rows' order. Holding only Owner
// with all four rows checked gives Owner, Calendar, Messaging, Tasks.
TEST(CommittedProfileTest, KeepsTheOrderOfAProfileThatKeepsOne)
{
    const ProfileList rows = {L"Calendar", L"Messaging", L"Owner", L"Tasks"};
    struct Case {
        const char* what;
        std::vector<bool> checked;
        ProfileList held;
        ProfileList committed;
    };
    const Case cases[] = {
        {"the same checks keep the order", {true, false, true, true},
         {L"Tasks", L"Calendar", L"Owner"}, {L"Tasks", L"Calendar", L"Owner"}},
        {"a new check goes last", {true, true, false, true}, {L"Tasks", L"Calendar"},
         {L"Tasks", L"Calendar", L"Messaging"}},
        {"new checks go last in the displayed order", {true, true, true, true}, {L"Owner"},
         {L"Owner", L"Calendar", L"Messaging", L"Tasks"}},
        {"an unchecked row leaves, the others keep their places", {true, false, false, true},
         {L"Tasks", L"Owner", L"Calendar"}, {L"Tasks", L"Calendar"}},
        {"names without a row stay where they were", {true, false, false, true},
         {L"Pocket MSN", L"Tasks", L"Cards", L"Calendar"},
         {L"Pocket MSN", L"Tasks", L"Cards", L"Calendar"}},
        {"a row named twice keeps its first place", {false, false, true, true},
         {L"Owner", L"Tasks", L"OWNER"}, {L"Owner", L"Tasks"}},
        {"a row takes the row's spelling", {false, true, false, false}, {L"MESSAGING"},
         {L"Messaging"}},
        {"nothing checked leaves the names without a row", {false, false, false, false},
         {L"Tasks", L"Cards"}, {L"Cards"}},
    };
    for (const Case& c : cases) {
        const ProfileList committed = CommittedProfile(rows, c.checked, KeepingOrder(c.held));
        EXPECT_EQ(committed, KeepingOrder(c.committed))
            << c.what << ": " << testing::PrintToString(committed)
            << (committed.keepsOrder ? " keeping its order" : " keeping no order");
    }
}

// What is shown replaces every held name that has a row. From Messaging shown and Cards, Tasks
// held comes Messaging, Cards: Tasks has a row and is not shown, so it goes, while Cards has none
// and stays.
TEST(TakenProfileTest, TakesTheShownRowsInTheirOrderAndKeepsIt)
{
    const ProfileList rows = {L"Calendar", L"Messaging", L"Owner", L"Tasks"};
    struct Case {
        const char* what;
        ProfileList shown;
        ProfileList held;
        ProfileList taken;
    };
    const Case cases[] = {
        {"the Today screen's order", {L"Tasks", L"Calendar", L"Owner"}, {},
         {L"Tasks", L"Calendar", L"Owner"}},
        {"what the profile held is replaced", {L"Owner"}, {L"Calendar", L"Tasks"}, {L"Owner"}},
        {"an item without a row is not taken", {L"Pocket MSN", L"Tasks", L"Gone"}, {},
         {L"Tasks"}},
        {"names held without a row stay, after", {L"Messaging"}, {L"Cards", L"Tasks"},
         {L"Messaging", L"Cards"}},
        {"the rows' spelling, each once", {L"tasks", L"TASKS", L"calendar"}, {},
         {L"Tasks", L"Calendar"}},
        {"an empty Today screen", {}, {L"Tasks"}, {}},
    };
    for (const Case& c : cases) {
        // The held list is passed without keepsOrder, yet the result must have it: taking an order
        // is what makes the profile keep one.
        const ProfileList taken = TakenProfile(rows, c.shown, c.held);
        EXPECT_EQ(taken, KeepingOrder(c.taken)) << c.what << ": " << testing::PrintToString(taken);
        // The checks derived from the taken profile must lead back to it, otherwise the next
        // commit would undo the order just taken.
        EXPECT_EQ(CommittedProfile(rows, RowsNamedBy(rows, taken), taken), taken)
            << c.what << ": the taken checks commit to the taken profile";
    }
}

// Each profile is committed with the checks that showing it would give it.
TEST(CommittedProfilesTest, GivesEachProfileTheFormThatShowingAndCommittingItGives)
{
    const ProfileList rows = {L"Calendar", L"Messaging", L"Tasks"};
    // The first profile is out of the rows' order with a rowless name in the middle; the third
    // names one row twice in different letter case. Both must change when committed, while the
    // empty one stays empty.
    const ProfileSet stored = {
        ProfileList{L"Tasks", L"Pocket MSN", L"Calendar"},
        ProfileList{},
        ProfileList{L"messaging", L"Messaging", L"Cards"},
    };
    const ProfileSet committed = CommittedProfiles(rows, stored);
    EXPECT_EQ(committed[0], (ProfileList{L"Calendar", L"Tasks", L"Pocket MSN"}));
    EXPECT_EQ(committed[1], ProfileList{});
    EXPECT_EQ(committed[2], (ProfileList{L"Messaging", L"Cards"}));
    // Committing twice must equal committing once, or a profile would seem edited merely by being
    // shown again.
    EXPECT_EQ(CommittedProfiles(rows, committed), committed)
        << "a committed form commits to itself";
    // With keepsOrder set, Tasks stays ahead of Calendar. In the third profile only the spelling
    // changes, tasks to Tasks, and it stays behind Cards.
    const ProfileSet ordered = {KeepingOrder({L"Tasks", L"Calendar"}), ProfileList{},
                                KeepingOrder({L"Cards", L"tasks"})};
    EXPECT_EQ(CommittedProfiles(rows, ordered),
              (ProfileSet{KeepingOrder({L"Tasks", L"Calendar"}), ProfileList{},
                          KeepingOrder({L"Cards", L"Tasks"})}))
        << "profiles that keep an order keep it";
}

// Like KeepingOrder, works on a copy and hands it back.
ProfileList Named(ProfileList list, std::wstring name)
{
    list.name = std::move(name);
    return list;
}

// A profile's name stays with it whatever an edit does to its items.
TEST(ProfileEditsTest, EveryEditKeepsTheProfilesName)
{
    const ProfileList rows = {L"Calendar", L"Date", L"Tasks"};
    const std::vector<bool> checked = {true, false, true};
    // Ghost has no row, so the edits below handle both kinds of name while the profile's own name
    // has to survive.
    const ProfileList held = Named({L"Tasks", L"Ghost"}, L"Work");
    EXPECT_EQ(CommittedProfile(rows, checked, held).name, L"Work");
    EXPECT_EQ(CommittedProfile(rows, checked, Named(KeepingOrder(held), L"Work")).name, L"Work");
    EXPECT_EQ(TakenProfile(rows, {L"Date"}, held).name, L"Work");
    EXPECT_EQ(OrderedProfile(rows, {L"Tasks", L"Calendar"}, held).name, L"Work");
    EXPECT_EQ(CommittedProfiles(rows, {held, ProfileList{}, ProfileList{}})[0].name, L"Work");
    // The right side has the same two items but no profile name, so comparing profiles compares
    // their names as well.
    EXPECT_FALSE(held == std::vector<TodayItemName>({L"Tasks", L"Ghost"}))
        << "a named profile is more than its names";
}

// Only checked rows are listed, in the rows' spelling: first those that the profile holds, in its
// order, then the others as the list shows them. With Tasks held and Calendar, Messaging and Tasks
// checked, that is Tasks, Calendar, Messaging. Names without a row are left out here;
// OrderedProfile puts them back.
TEST(ItemOrderRowsTest, ListsTheCheckedRowsInTheProfilesOrderThenTheRowsCheckedSince)
{
    const ProfileList rows = {L"Calendar", L"Date", L"Messaging", L"Tasks"};
    struct Case {
        const char* what;
        ProfileList held;
        std::vector<bool> checked;
        ProfileList listed;
    };
    const Case cases[] = {
        {"nothing checked", {}, {false, false, false, false}, {}},
        {"stored in another order", {L"Tasks", L"Date", L"Calendar"}, {true, true, false, true},
         {L"Tasks", L"Date", L"Calendar"}},
        {"checked since, in list order", {L"Tasks"}, {true, false, true, true},
         {L"Tasks", L"Calendar", L"Messaging"}},
        {"unchecked since", {L"Tasks", L"Date"}, {false, false, false, true}, {L"Tasks"}},
        {"names without a row are not listed", {L"Ghost", L"Date", L"Pocket MSN"},
         {false, true, false, false}, {L"Date"}},
        {"a name twice, in another case", {L"tasks", L"Date", L"TASKS"},
         {false, true, false, true}, {L"Tasks", L"Date"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemOrderRows(rows, c.checked, c.held), c.listed) << c.what;
        // The held sequence counts whether or not the profile is marked as keeping an order, so
        // both calls must list the same.
        EXPECT_EQ(ItemOrderRows(rows, c.checked, KeepingOrder(c.held)), c.listed)
            << c.what << ", a profile that keeps an order";
    }
}

// The given order replaces the held names that have a row, and those without one follow in their
// held order. Ghost, Date, Pocket MSN, Tasks ordered as Tasks, Date becomes Tasks, Date, Ghost,
// Pocket MSN. The result keeps its order even when it is empty.
TEST(OrderedProfileTest, TakesTheOrderGivenThenTheNamesWithoutARowAndKeepsIt)
{
    const ProfileList rows = {L"Calendar", L"Date", L"Tasks"};
    struct Case {
        const char* what;
        ProfileList held;
        ProfileList ordered;
        ProfileList profile;
    };
    const Case cases[] = {
        {"the order given", {L"Calendar", L"Date", L"Tasks"}, {L"Tasks", L"Calendar", L"Date"},
         {L"Tasks", L"Calendar", L"Date"}},
        {"names without a row after", {L"Ghost", L"Date", L"Pocket MSN", L"Tasks"},
         {L"Tasks", L"Date"}, {L"Tasks", L"Date", L"Ghost", L"Pocket MSN"}},
        {"nothing listed", {L"Ghost"}, {}, {L"Ghost"}},
        {"an empty profile", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const ProfileList profile = OrderedProfile(rows, c.ordered, c.held);
        EXPECT_EQ(profile, KeepingOrder(c.profile)) << c.what;
        // A later commit with unchanged checks must not sort the items back into the rows' order.
        EXPECT_EQ(CommittedProfile(rows, RowsNamedBy(rows, profile), profile), profile)
            << c.what << ": a commit of its checks leaves it as it is";
    }
}

// The answer is the item's index after the call, so a caller can keep it selected; where no move
// is possible it is the index given. The case at index 3 steps back to 2, a valid place, so the
// starting index has to be checked as well as the target.
TEST(MoveItemTest, MovesOnePlaceWhereThereIsOne)
{
    struct Case {
        const char* what;
        size_t at;
        int step;
        std::vector<std::wstring> items;
        size_t to;
    };
    const Case cases[] = {
        {"up", 1, -1, {L"B", L"A", L"C"}, 0},
        {"down", 1, 1, {L"A", L"C", L"B"}, 2},
        {"the first up", 0, -1, {L"A", L"B", L"C"}, 0},
        {"the last down", 2, 1, {L"A", L"B", L"C"}, 2},
        {"past the end", 3, -1, {L"A", L"B", L"C"}, 3},
    };
    for (const Case& c : cases) {
        // Made anew for each case, because MoveItem changes the list in place.
        std::vector<std::wstring> items = {L"A", L"B", L"C"};
        EXPECT_EQ(MoveItem(items, c.at, c.step), c.to) << c.what;
        EXPECT_EQ(items, c.items) << c.what;
    }
    // In an empty list index 0 is already past the end, so it comes back unchanged.
    std::vector<std::wstring> none;
    EXPECT_EQ(MoveItem(none, 0, 1), 0u) << "an empty list";
}

} // namespace
