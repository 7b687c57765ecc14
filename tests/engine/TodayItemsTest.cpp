#include "engine/TodayItems.h"

#include "tests/support/RegistryTree.h"
#include "tests/support/Device.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <ranges>

namespace {

const std::wstring kItems = kDeviceItemsKey;
const std::wstring kPocketMsn = L"Pocket MSN";
const std::wstring kQuotedCalling = L"\"Internet Calling\"";

// The item's "Enabled" as the Today screen would read it; nullopt unless it is
// a 4-byte REG_DWORD.
std::optional<DWORD> EnabledOf(const std::wstring& name)
{
    const StoredValue value = ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(name), L"Enabled");
    if (value.type != REG_DWORD || value.bytes != sizeof(DWORD))
        return std::nullopt;
    return value.dword;
}

// Takes the type and the raw bytes separately, so that a case can store unusual data: no
// terminating zero, an odd size, or a name kept as REG_DWORD.
void SetDll(const std::wstring& item, DWORD type, const std::vector<BYTE>& data)
{
    SetRaw(HKEY_LOCAL_MACHINE, DeviceItemPath(item), L"Dll", type, data.data(),
           static_cast<DWORD>(data.size()));
}

// Gives each test a registry sandbox of its own, as gtest builds a new fixture object per test.
// TearDown runs while that object still exists and empties the globals, which would otherwise
// carry profiles and catalogue entries into the next test of the same process.
class TodayItemsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (ProfileList& list : g_barProfiles)
            list.clear();
        g_itemCatalogue.clear();
    }
    RegistrySandbox m_registry;
};

// Items in the states a device may hold them: enabled, disabled, never
// switched, "Enabled" written as text by some other program, excluded from the
// editor, or with their library gone.
void InstallMixedItems()
{
    SeedDevice({{
        {L"Calendar", 1},
        {L"Tasks", 0},
        {L"Date", std::nullopt},
        {L"Inbox", std::nullopt},
        {kPocketMsn, 0},
        {kQuotedCalling, 1},
        {L"Orphan", 1, std::nullopt, L"\\Windows\\gone-library.dll"},
    }});
    // Seeded without an "Enabled", then given one as text: EnabledOf answers nullopt for this item
    // until a switch has written a DWORD over it.
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Inbox"), L"Enabled", L"1");
}

// The names that InstallMixedItems creates, in the same order. An item added there has to be added
// here too, since the checks walk this list and would pass over it.
const std::vector<std::wstring> kMixedItems = {
    L"Calendar", L"Tasks", L"Date", L"Inbox", kPocketMsn, kQuotedCalling, L"Orphan"};

TEST_F(TodayItemsTest, SwitchEnablesExactlyTheItemsThatTheProfileNames)
{
    struct Case {
        const char* what;
        int index;
        ProfileList profile;
        std::vector<std::wstring> enabled;
    };
    const Case cases[] = {
        {"an empty profile disables everything", 0, {}, {}},
        {"the named items, in any state before", 1, {L"Tasks", L"Date", L"Inbox"},
         {L"Tasks", L"Date", L"Inbox"}},
        {"a name not installed is passed over", 2, {L"Missing", L"Calendar"}, {L"Calendar"}},
        {"the editor's exclusions are switched like any item", 0, {kPocketMsn, kQuotedCalling},
         {kPocketMsn, kQuotedCalling}},
        {"an item whose library is gone", 1, {L"Orphan"}, {L"Orphan"}},
        {"a name listed twice", 2, {L"Tasks", L"Tasks"}, {L"Tasks"}},
        {"names in another letter case name the same keys", 0, {L"calendar", L"TASKS"},
         {L"Calendar", L"Tasks"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallMixedItems();
        const RegistryTree keysBefore = ReadTree(HKEY_LOCAL_MACHINE, L"");
        // The other profiles name every item, so that a switch that read the
        // wrong list would show.
        for (int index = 0; index < 3; ++index)
            g_barProfiles[index] = kMixedItems;
        g_barProfiles[c.index] = c.profile;

        SwitchToProfile(c.index);

        for (const std::wstring& item : kMixedItems) {
            const bool expected = std::ranges::count(c.enabled, item) > 0;
            // Comparing with an optional checks the type as well: Date had no "Enabled" and Inbox
            // had text, and both must now hold a DWORD, whether it is 0 or 1.
            EXPECT_EQ(EnabledOf(item), std::optional<DWORD>(expected ? 1 : 0))
                << "item " << testing::PrintToString(item);
        }
        const RegistryTree keysAfter = ReadTree(HKEY_LOCAL_MACHINE, L"");
        // Only the paths are compared, as the values are meant to change. "Missing" is the name
        // that would add a key if a switch created what it could not open.
        EXPECT_TRUE(std::ranges::equal(keysBefore | std::views::keys, keysAfter | std::views::keys))
            << "a switch creates or deletes no key";
    }
}

TEST_F(TodayItemsTest, SwitchWithAnIndexOutsideTheProfilesChangesNothing)
{
    InstallMixedItems();
    for (ProfileList& list : g_barProfiles)
        list = kMixedItems;
    const RegistryTree before = ReadTree(HKEY_LOCAL_MACHINE, L"");
    // -1 and 3 are the neighbours of the valid range 0 to 2. The index has to be refused before
    // anything is disabled: Calendar starts at 1 and would otherwise drop to 0.
    for (int index : {-1, 3, 1000, INT_MIN}) {
        SwitchToProfile(index);
        EnableProfileItems(index);
        EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, L""), before) << "index " << index;
    }
}

TEST_F(TodayItemsTest, AnEmptyNameOpensNoKey)
{
    // The item path of an empty name is the Items key itself.
    InstallMixedItems();
    const RegistryTree before = ReadTree(HKEY_LOCAL_MACHINE, L"");
    // A write through the empty name would put an "Enabled" on the Items key, which the tree
    // comparison shows. Both states are tried directly, then the same name by way of a profile.
    SetTodayItemEnabled(L"", true);
    SetTodayItemEnabled(L"", false);
    g_barProfiles[0] = {L""};
    EnableProfileItems(0);
    EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, L""), before);
}

// The profile store is the user's own and any program may write it: a stored
// name that holds a backslash would reach a key below an item.
TEST_F(TodayItemsTest, ANameWithABackslashNamesNoItemAndReachesNoKeyBelowOne)
{
    const std::wstring options = DeviceItemPath(L"Inbox") + L"\\Options";
    // Inbox starts at 1 and the keys below it at 0, so that either mistake shows: Inbox left on
    // because a path was taken for its name, or a 1 written below it.
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Inbox"), L"Enabled", 1);
    SetDword(HKEY_LOCAL_MACHINE, options, L"Enabled", 0);
    SetDword(HKEY_LOCAL_MACHINE, options + L"\\Deep", L"Enabled", 0);
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar"), L"Enabled", 0);
    const std::wstring pathNames[] = {
        L"Inbox\\Options", L"Inbox\\Options\\Deep", L"Inbox\\", L"\\Inbox", L"Inbox\\Missing",
        L"\\", L"..\\Items\\Inbox\\Options"};
    auto dword = [](DWORD value) {
        const auto* data = reinterpret_cast<const BYTE*>(&value);
        return RawValue{REG_DWORD, {data, data + sizeof value}};
    };
    RegistryTree expected = ReadTree(HKEY_LOCAL_MACHINE, L"");
    expected[DeviceItemPath(L"Inbox")][L"Enabled"] = dword(0);
    expected[DeviceItemPath(L"Calendar")][L"Enabled"] = dword(1);
    g_barProfiles[1] = ProfileList(std::begin(pathNames), std::end(pathNames));
    g_barProfiles[1].push_back(L"Calendar");

    SwitchToProfile(1);
    // The single setter gets the same names after the switch, since it has to refuse them by
    // itself; a 1 written to Inbox here would break the expected 0.
    for (const std::wstring& name : pathNames)
        SetTodayItemEnabled(name, true);

    EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, L""), expected)
        << "only the items Inbox and Calendar are switched, nothing below them";
}

TEST_F(TodayItemsTest, SwitchWritesOnlyEnabledAndOnlyAsADword)
{
    // Items carry values of their own, subkeys, and the Items key values too.
    SetDword(HKEY_LOCAL_MACHINE, kItems, L"Revision", 7);
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar"), L"Dll", L"calendar.dll");
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar"), L"Order", 3);
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar"), L"Enabled", 0);
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar") + L"\\Options", L"Enabled", 5);
    const BYTE blob[] = {1, 2, 3};
    SetRaw(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Tasks"), L"Flags", REG_BINARY, blob, sizeof blob);
    // Three bytes of REG_BINARY under the very name that the switch writes: it has to replace type
    // and size, not just the content.
    SetRaw(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Tasks"), L"Enabled", REG_BINARY, blob, sizeof blob);
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Date"), L"Enabled", L"yes");
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(kPocketMsn), L"Type", 4);
    SetString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Today", L"Skin", L"blue");
    g_barProfiles[0] = {L"Tasks", L"Date", L"Unknown"};
    // Copied once all values are in place, so Revision, Order, Flags, Skin and the 5 in Options
    // are required to survive. Pocket MSN has no "Enabled" yet and is expected to gain one with 0,
    // while Unknown must not gain a key.
    RegistryTree expected = ReadTree(HKEY_LOCAL_MACHINE, L"");
    const std::pair<std::wstring, DWORD> switched[] = {
        {L"Calendar", 0}, {L"Tasks", 1}, {L"Date", 1}, {kPocketMsn, 0}};
    for (const auto& [item, enabled] : switched) {
        const auto* data = reinterpret_cast<const BYTE*>(&enabled);
        expected[DeviceItemPath(item)][L"Enabled"] = {REG_DWORD, {data, data + sizeof enabled}};
    }

    SwitchToProfile(0);
    // Runs before the comparison so that building the catalogue is held to writing nothing as
    // well.
    BuildItemCatalogue();

    EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, L""), expected);
}

// Works on a copy, so the caller's list stays without the mark. A switch numbers the items'
// "Order" only for a list that has keepsOrder set.
ProfileList KeepingOrder(ProfileList list)
{
    list.keepsOrder = true;
    return list;
}

// The item's "Order" as the Today screen reads it; nullopt unless it is a
// 4-byte REG_DWORD.
std::optional<DWORD> OrderOf(const std::wstring& name)
{
    const StoredValue value = ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(name), L"Order");
    if (value.type != REG_DWORD || value.bytes != sizeof(DWORD))
        return std::nullopt;
    return value.dword;
}

TEST_F(TodayItemsTest, ASwitchToAProfileThatKeepsAnOrderNumbersItsItemsInThatOrder)
{
    // orders names the items that must end up enabled, each with its expected "Order"; an item not
    // listed must be off and keep the number it had.
    struct Case {
        const char* what;
        ProfileList profile;
        std::vector<std::pair<std::wstring, DWORD>> orders;
    };
    // Places count installed items, not names: in {Date, Missing, Calendar} Date gets 0, Missing
    // uses up nothing and Calendar gets 1. In {Inbox, Tasks, inbox} the last name is a repeat, so
    // Inbox stays at 0 and Tasks at 1.
    const Case cases[] = {
        {"its order, not the items' own", {L"Tasks", L"Calendar", L"Date"},
         {{L"Tasks", 0}, {L"Calendar", 1}, {L"Date", 2}}},
        {"an item that is gone is passed over without a gap",
         {L"Date", L"Missing", L"Calendar"}, {{L"Date", 0}, {L"Calendar", 1}}},
        {"a name that names no item is passed over",
         {L"Calendar\\Options", L"", L"Inbox"}, {{L"Inbox", 0}}},
        {"a name given again keeps its first place", {L"Inbox", L"Tasks", L"inbox"},
         {{L"Inbox", 0}, {L"Tasks", 1}}},
        {"an empty profile numbers nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallMixedItems();
        // Every item had an order of its own before.
        for (size_t at = 0; at < kMixedItems.size(); ++at)
            SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(kMixedItems[at]), L"Order",
                     static_cast<DWORD>(50 + at));
        g_barProfiles[1] = KeepingOrder(c.profile);

        SwitchToProfile(1);

        for (size_t at = 0; at < kMixedItems.size(); ++at) {
            const std::wstring& item = kMixedItems[at];
            const auto numbered = std::ranges::find_if(
                c.orders, [&item](const auto& order) { return order.first == item; });
            // The old orders run from 50 for Calendar to 56 for Orphan, clear of the 0 to 2 that
            // the cases assign, so an order left alone cannot be mistaken for a new one.
            const DWORD expected =
                numbered != c.orders.end() ? numbered->second : static_cast<DWORD>(50 + at);
            EXPECT_EQ(OrderOf(item), std::optional<DWORD>(expected))
                << "item " << testing::PrintToString(item);
            EXPECT_EQ(EnabledOf(item), std::optional<DWORD>(numbered != c.orders.end() ? 1 : 0))
                << "item " << testing::PrintToString(item);
        }
    }
}

// Stored profiles, registry scripts and older copies of the program know no
// mark: their switch writes "Enabled" and nothing else, whatever "Order"
// values the items hold, of whatever type.
TEST_F(TodayItemsTest, ASwitchToAProfileWithoutTheMarkLeavesEveryOrderAsItWas)
{
    InstallMixedItems();
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar"), L"Order", 7);
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Tasks"), L"Order", L"2");
    const BYTE odd[] = {9, 0, 0};
    SetRaw(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Date"), L"Order", REG_BINARY, odd, sizeof odd);
    g_barProfiles[0] = {L"Date", L"Tasks", L"Calendar"};
    // This first switch brings each "Enabled" to the DWORD that the profile asks for. The snapshot
    // has to come after it: the second switch then has nothing left to change, and a rewritten
    // "Order" would show as a difference.
    SwitchToProfile(0);
    const RegistryTree before = ReadTree(HKEY_LOCAL_MACHINE, L"");
    g_barProfiles[0] = {L"Calendar", L"Date", L"Tasks"};

    SwitchToProfile(0);

    EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, L""), before)
        << "the same items enabled, in another order of names: nothing changes";
}

// As the Today screen orders them: by "Order", those without one (or with
// one that is not four bytes) after, names between equals, whatever their case.
TEST_F(TodayItemsTest, TheShownItemsComeInTheTodayScreensOrder)
{
    SeedDevice({{
        {L"Tasks", 1, 2},
        {L"Calendar", 1, 0},
        {L"Notes", 1},
        {L"date", 1, 2},
        {L"Inbox", 0, 1},
        {L"Owner", std::nullopt, 3},
        {L"Alarms", 1},
        {L"Messaging", 1, 5},
        {L"Games", 1},
    }});
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Games"), L"Order", L"12");
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Inbox"), L"Enabled", L"1");

    // Calendar has 0; date and Tasks share 2 and go by name, where the small d still comes before
    // T; Messaging has 5. Alarms, Games and Notes have no usable order and follow by name. Inbox,
    // on only as text, Owner, never switched, are left out.
    EXPECT_EQ(ShownTodayItems(), (std::vector<std::wstring>{L"Calendar", L"date", L"Tasks",
                                                            L"Messaging", L"Alarms", L"Games",
                                                            L"Notes"}));
}

// One pass reads of each item exactly the facts asked for, as the Today
// screen and the editor read them, and names every item in the order of the
// Items key, those it cannot offer included.
TEST_F(TodayItemsTest, OnePassReadsWhatIsAskedOfEachItem)
{
    InstallMixedItems();
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar"), L"Order", 4);
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(kPocketMsn), L"Order", 0);
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Tasks"), L"Order", L"12");
    struct Expected {
        bool enabled;
        std::optional<DWORD> order;
        bool offered;
    };
    const std::map<std::wstring, Expected> expected = {
        {L"Calendar", {true, 4, true}},      {L"Tasks", {false, std::nullopt, true}},
        {L"Date", {false, std::nullopt, true}}, {L"Inbox", {false, std::nullopt, true}},
        {kPocketMsn, {false, 0, false}},     {kQuotedCalling, {true, std::nullopt, false}},
        {L"Orphan", {true, std::nullopt, false}},
    };
    const std::vector<TodayItem> names = ReadTodayItems(0);
    ASSERT_EQ(names.size(), kMixedItems.size());
    for (const TodayItem& item : names) {
        SCOPED_TRACE(testing::PrintToString(item.name));
        EXPECT_TRUE(expected.contains(item.name));
        EXPECT_FALSE(item.readable) << "a read of the names alone opens no item";
        EXPECT_FALSE(item.enabled || item.order || item.offered);
    }
    const unsigned factSets[] = {kItemEnabled, kItemOrder, kItemOffered,
                                 kItemEnabled | kItemOrder | kItemOffered};
    for (const unsigned facts : factSets) {
        SCOPED_TRACE("facts " + std::to_string(facts));
        const std::vector<TodayItem> items = ReadTodayItems(facts);
        ASSERT_EQ(items.size(), names.size());
        for (size_t at = 0; at < items.size(); ++at) {
            const TodayItem& item = items[at];
            SCOPED_TRACE(testing::PrintToString(item.name));
            EXPECT_EQ(item.name, names[at].name) << "the order of the Items key";
            const Expected& read = expected.at(item.name);
            EXPECT_TRUE(item.readable);
            EXPECT_EQ(item.enabled, (facts & kItemEnabled) && read.enabled);
            EXPECT_EQ(item.order, (facts & kItemOrder) ? read.order : std::nullopt);
            EXPECT_EQ(item.offered, (facts & kItemOffered) && read.offered);
        }
    }
    BuildItemCatalogue(ReadTodayItems(kItemOffered));
    const ProfileList fromOnePass = g_itemCatalogue;
    g_itemCatalogue.clear();
    BuildItemCatalogue();
    EXPECT_EQ(fromOnePass, g_itemCatalogue);
    ProfileList offered;
    for (const TodayItem& item : names)
        if (expected.at(item.name).offered)
            offered.push_back(item.name);
    EXPECT_EQ(g_itemCatalogue, offered);
}

// A switch to the profile taken from what is shown gives the same screen.
TEST_F(TodayItemsTest, AProfileOfTheShownItemsThatKeepsTheirOrderShowsThemSoAgain)
{
    SeedDevice({{{L"Tasks", 1, 9}, {L"Calendar", 1, 4}, {L"Notes", 1}, {L"Date", 0, 1}}});
    // Calendar has 4, Tasks 9 and Notes no order, so the list is Calendar, Tasks, Notes. The later
    // switch may give them other numbers, as long as the sequence stays the same.
    const ProfileList shown = ShownTodayItems();
    g_barProfiles[2] = KeepingOrder(shown);
    g_barProfiles[0] = {L"Date"};
    SwitchToProfile(0);
    // Makes sure that the screen really changed in between; otherwise the last switch could do
    // nothing and the test would still pass.
    ASSERT_EQ(ShownTodayItems(), std::vector<std::wstring>{L"Date"});

    SwitchToProfile(2);

    EXPECT_EQ(ShownTodayItems(), shown);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Calendar", L"Tasks", L"Notes"}));
}

// The profile that is on is the one whose switch would change nothing: for
// one that keeps an order, neither the enabled items nor their "Order".
TEST_F(TodayItemsTest, AProfileThatKeepsAnOrderIsOnOnlyInItsOrder)
{
    struct Case {
        const char* what;
        std::vector<DeviceItem> items;
        // The index from 0, or -1 for none: 1 is the profile that the comment below calls profile
        // 2.
        int active;
    };
    // Profile 2 names Tasks and Calendar, in this order, and keeps it;
    // profile 3 names the same items without an order.
    const ProfileSet profiles = {ProfileList{L"Notes"}, KeepingOrder({L"Tasks", L"Calendar"}),
                                 ProfileList{L"Calendar", L"Tasks"}};
    // The right sequence is not enough: Tasks 1 and Calendar 2 look the same on the screen as 0
    // and 1, but a switch would rewrite them. Profile 2 is therefore not on, and profile 3, which
    // ignores orders, is the answer. With Tasks gone, Calendar is the first installed name of
    // profile 2 and needs 0.
    const Case cases[] = {
        {"its items in its order", {{L"Tasks", 1, 0}, {L"Calendar", 1, 1}, {L"Notes", 0, 2}}, 1},
        {"its items in another order",
         {{L"Tasks", 1, 1}, {L"Calendar", 1, 0}, {L"Notes", 0}}, 2},
        {"its items numbered from 1", {{L"Tasks", 1, 1}, {L"Calendar", 1, 2}, {L"Notes", 0}}, 2},
        {"one of its items without an order", {{L"Tasks", 1, 0}, {L"Calendar", 1}, {L"Notes", 0}},
         2},
        {"an item that is gone takes no place", {{L"Calendar", 1, 0}, {L"Notes", 0, 5}}, 1},
        {"another item enabled", {{L"Tasks", 1, 0}, {L"Calendar", 1, 1}, {L"Notes", 1, 2}}, -1},
        {"the other profile, whatever the orders",
         {{L"Tasks", 0, 0}, {L"Calendar", 0, 1}, {L"Notes", 1, 0}}, 0},
    };
    // The Items branch is deleted on each pass; otherwise Tasks would still be installed in the
    // case where it is gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItems.c_str());
        SeedDevice({c.items});
        EXPECT_EQ(FindActiveProfile(profiles), c.active);
    }
}

// After a switch to a profile that keeps an order, it is the one on.
TEST_F(TodayItemsTest, AfterASwitchToAProfileThatKeepsAnOrderItIsOn)
{
    InstallMixedItems();
    for (size_t at = 0; at < kMixedItems.size(); ++at)
        SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(kMixedItems[at]), L"Order",
                 static_cast<DWORD>(at));
    g_barProfiles = {ProfileList{L"Calendar", L"Tasks"}, KeepingOrder({L"Tasks", L"Calendar"}),
                     ProfileList{L"Date"}};
    ASSERT_EQ(FindActiveProfile(), -1);
    // Profile 0 leaves the orders alone, so Calendar keeps 0 and Tasks 1. The profile at index 1
    // wants Tasks 0 and Calendar 1 and does not match, although it names the same items.
    SwitchToProfile(0);
    ASSERT_EQ(FindActiveProfile(), 0) << "the items are on, in their own order";

    // Now Tasks has 0 and Calendar 1. Both profiles fit the enabled items, and the one that keeps
    // this order wins over the one with the lower index; once its mark is taken away, the lower
    // index decides again.
    SwitchToProfile(1);

    EXPECT_EQ(FindActiveProfile(), 1) << "the profile that keeps the order it shows comes first";
    g_barProfiles[1].keepsOrder = false;
    EXPECT_EQ(FindActiveProfile(), 0) << "without orders, the first profile that names them";
}

TEST_F(TodayItemsTest, DisablingReachesEveryItemWhateverTheLengthOfItsName)
{
    // A long name after a short one shows a name buffer whose capacity is not
    // restored before each call; 255 characters is the longest key name.
    std::vector<std::wstring> names;
    // The lengths jump about: before the number is added they are 1 for i = 0, 38 for i = 1, 223
    // for i = 6 and 10 for i = 7. The number keeps the names distinct, and the total stays at 253
    // or less.
    for (int i = 0; i < 300; ++i)
        names.push_back(std::wstring(1 + (i * 37) % 250, L'a' + i % 26) + std::to_wstring(i));
    names.push_back(std::wstring(255, L'z'));
    names.push_back(L"A");
    for (const std::wstring& name : names)
        SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(name), L"Enabled", 1);
    const std::vector<std::wstring> enumerated = SubkeyNames(HKEY_LOCAL_MACHINE, kItems);
    // 302 distinct names go in. A smaller count would mean that the enumeration itself lost some,
    // and the loop below would then check fewer items than were created.
    ASSERT_EQ(enumerated.size(), names.size());

    DisableAllTodayItems();
    BuildItemCatalogue();

    for (const std::wstring& name : enumerated)
        EXPECT_EQ(EnabledOf(name), std::optional<DWORD>(0)) << "item of length " << name.size();
    EXPECT_EQ(g_itemCatalogue, enumerated) << "every item, in enumeration order";
}

// On Windows a standard account may read HKEY_LOCAL_MACHINE but not write it.
TEST_F(TodayItemsTest, ItemsThatMayOnlyBeReadAreOfferedAndLeftAsTheyAre)
{
    InstallMixedItems();
    const RegistryTree before = ReadTree(HKEY_LOCAL_MACHINE, L"");
    ProfileList offered = SubkeyNames(HKEY_LOCAL_MACHINE, kItems);
    // The catalogue should hold the enumerated items less the two excluded names and Orphan, whose
    // library is missing. That leaves Calendar, Tasks, Date and Inbox, in the registry's order.
    std::erase_if(offered, [](const std::wstring& item) {
        return item == kPocketMsn || item == kQuotedCalling || item == L"Orphan";
    });
    ASSERT_EQ(offered.size(), 4u);
    g_barProfiles[0] = {L"Calendar", L"Tasks"};
    const ReadOnlyBranch readOnly(HKEY_LOCAL_MACHINE, L"Software");

    BuildItemCatalogue();
    const std::vector<std::wstring> refused = SwitchToProfile(0);

    EXPECT_EQ(g_itemCatalogue, offered);
    EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, L""), before) << "a switch that may not write changes nothing";
    // Calendar is on and named, so it fits. Tasks is named but 0, while "Internet Calling" and
    // Orphan are 1 and not named. Date without a value, Inbox with text and Pocket MSN at 0 count
    // as off already and are not answered.
    std::vector<std::wstring> notAsProfiled = SubkeyNames(HKEY_LOCAL_MACHINE, kItems);
    std::erase_if(notAsProfiled, [](const std::wstring& item) {
        return item != L"Tasks" && item != kQuotedCalling && item != L"Orphan";
    });
    EXPECT_EQ(refused, notAsProfiled) << "the items that are not as profile 1 says, in enumeration order";
}

// Items whose keys refuse writes (their security lets everyone read them and
// nobody write): the switch still sets every other item, and answers those
// that it could not set as the profile says, each once, by its key's name. An
// item that is already as the profile says needs no write and is not named.
TEST_F(TodayItemsTest, ASwitchAnswersTheItemsThatRefusedToBeSetAsTheProfileSays)
{
    struct Case {
        const char* what;
        std::vector<DeviceItem> readOnly;
        ProfileList profile;
        std::vector<std::wstring> refused;
    };
    const Case cases[] = {
        {"on, and the profile does not name it", {{L"Calendar", 1}}, {L"Tasks"}, {L"Calendar"}},
        {"off, and the profile names it", {{L"Calendar", 0}}, {L"Calendar", L"Tasks"},
         {L"Calendar"}},
        {"on, and the profile names it, in another case and twice", {{L"Calendar", 1}},
         {L"CALENDAR", L"Tasks", L"calendar"}, {}},
        {"off, and the profile does not name it", {{L"Calendar", 0}}, {L"Tasks"}, {}},
        {"never switched, and the profile does not name it", {{L"Calendar", std::nullopt}},
         {L"Tasks"}, {}},
        {"never switched, and the profile names it in another case", {{L"Calendar", std::nullopt}},
         {L"calendar"}, {L"Calendar"}},
        {"two of them, in enumeration order", {{L"Tasks", 1}, {L"Calendar", 1}}, {L"Date"},
         {L"Calendar", L"Tasks"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItems.c_str());
        SeedDevice({{{L"Calendar", 1}, {L"Date", 0}, {L"Inbox", 1}, {L"Tasks", 0}}});
        // Declared inside the loop, so that the read-only keys are released at the end of the pass
        // and the next one can delete the branch again.
        std::vector<std::unique_ptr<ReadOnlyBranch>> readOnly;
        for (const DeviceItem& item : c.readOnly) {
            // The seeded Calendar has a 1; deleting its key first is what lets the "never
            // switched" cases start without a value. The item has to be written before its key is
            // made read-only.
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, DeviceItemPath(item.name).c_str());
            AddTodayItem(item);
            readOnly.push_back(
                std::make_unique<ReadOnlyBranch>(HKEY_LOCAL_MACHINE, DeviceItemPath(item.name)));
        }
        g_barProfiles[1] = c.profile;

        EXPECT_EQ(SwitchToProfile(1), c.refused);

        for (const std::wstring item : {L"Calendar", L"Date", L"Inbox", L"Tasks"}) {
            if (std::ranges::any_of(c.readOnly, [&](const DeviceItem& r) { return r.name == item; }))
                continue;
            const bool named = std::ranges::any_of(
                c.profile, [&](const std::wstring& name) { return CompareNames(name, item) == 0; });
            EXPECT_EQ(EnabledOf(item), std::optional<DWORD>(named ? 1 : 0))
                << "item " << testing::PrintToString(item);
        }
    }
}

// An item key that is a link to another key is no item: a switch writes
// nothing through it and answers it as an item it could not change (whether
// or not the profile names it), Settings does not offer it, and no reading
// of the Today screen takes it for one.
TEST_F(TodayItemsTest, AnItemKeyThatIsALinkIsRefusedAndNeverGoneThrough)
{
    const std::wstring other = L"Software\\Other";
    SetDword(HKEY_CURRENT_USER, other, L"Enabled", 1);
    SetDword(HKEY_CURRENT_USER, other, L"Order", 0);
    const RegistryTree before = ReadTree(HKEY_CURRENT_USER, other);
    SeedDevice({{{L"Calendar", 1}, {L"Tasks", 0}}});
    const RegistryLink link(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Date"), HKEY_CURRENT_USER,
                            other);
    for (const ProfileList& profile : {ProfileList{L"Tasks", L"Date"}, ProfileList{L"Tasks"}}) {
        SCOPED_TRACE(testing::PrintToString(profile));
        g_barProfiles[1] = profile;
        g_barProfiles[1].keepsOrder = true;
        EXPECT_EQ(SwitchToProfile(1), (std::vector<std::wstring>{L"Date"}));
        EXPECT_EQ(EnabledOf(L"Calendar"), std::optional<DWORD>(0));
        EXPECT_EQ(EnabledOf(L"Tasks"), std::optional<DWORD>(1));
        EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, other), before);
        EXPECT_EQ(ShownTodayItems(), ProfileList{L"Tasks"});
    }
    BuildItemCatalogue();
    EXPECT_EQ(g_itemCatalogue, (ProfileList{L"Calendar", L"Tasks"}));
}

// The active profile is the one whose switch would change nothing: the
// installed items that it names, compared as the program compares names,
// are exactly those whose "Enabled" is the DWORD 1. The names are looked up
// in an order of their own, which must be CompareNames': letters of either
// case, the punctuation between the upper and the lower letters, and letters
// beyond ASCII.
TEST_F(TodayItemsTest, TheActiveProfileIsTheFirstWhoseSwitchWouldChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<DeviceItem> items;
        ProfileSet profiles;
        int active;
    };
    // Only installed names count: Missing, Calendar and Other, against Calendar on and Tasks off,
    // come down to Calendar and match. With Calendar on, {calendar} and {CALENDAR, Missing} both
    // fit, and the lower index is given. The characters [, _ and ` lie between Z and a, so a
    // lookup that sorted by small letters but compared by capitals could miss Item_ or Item[.
    const Case cases[] = {
        {"the named items are on", {{L"Calendar", 1}, {L"Tasks", 0}},
         {ProfileList{L"Tasks"}, {L"Calendar"}, {}}, 1},
        {"no profile matches", {{L"Calendar", 1}, {L"Tasks", 1}},
         {ProfileList{L"Tasks"}, {L"Calendar"}, {}}, -1},
        {"nothing is on: the empty profile", {{L"Calendar", 0}, {L"Tasks", 0}},
         {ProfileList{L"Tasks"}, {L"Calendar"}, {}}, 2},
        {"no items at all: the first profile", {}, {ProfileList{L"Tasks"}, {}, {}}, 0},
        {"two match: the first of them", {{L"Calendar", 1}},
         {ProfileList{L"Tasks"}, {L"calendar"}, {L"CALENDAR", L"Missing"}}, 1},
        {"names not installed count for nothing", {{L"Calendar", 1}, {L"Tasks", 0}},
         {ProfileList{L"Missing", L"Calendar", L"Other"}, {}, {}}, 0},
        {"a name listed in three spellings", {{L"Calendar", 0}, {L"Tasks", 1}},
         {ProfileList{L"Calendar"}, {L"TASKS", L"tasks", L"Tasks"}, {}}, 1},
        {"one item short", {{L"Calendar", 1}, {L"Tasks", 1}},
         {ProfileList{L"Calendar"}, {L"Tasks"}, {}}, -1},
        {"\"Enabled\" as text is off", {{L"Calendar", 1}, {L"Inbox", std::nullopt}},
         {ProfileList{L"Calendar", L"Inbox"}, {L"Calendar"}, {}}, 1},
        {"an item never switched is off", {{L"Calendar", 1}, {L"Date", std::nullopt}},
         {ProfileList{L"Calendar", L"Date"}, {L"Calendar"}, {}}, 1},
        {"punctuation between the upper and the lower letters",
         {{L"Item_", 1}, {L"ItemZ", 1}, {L"Item[", 1}, {L"Item`", 0}, {L"Itema", 1}},
         {ProfileList{L"item_", L"itemz"}, {L"ITEM[", L"item_", L"itemZ", L"ITEMA"}, {}}, 1},
        {"letters beyond ASCII in another case",
         {{L"\u00C4rger", 1}, {L"\u0416urnal", 1}, {L"Zebra", 0}},
         {ProfileList{L"Zebra"}, {L"\u0436URNAL", L"\u00E4RGER"}, {}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItems.c_str());
        for (const DeviceItem& item : c.items)
            AddTodayItem(item);
        SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Inbox"), L"Enabled", L"1");
        g_barProfiles = c.profiles;
        EXPECT_EQ(FindActiveProfile(), c.active);
    }
}

// Large profiles in shuffled orders and letter cases against many items: a
// lookup that went astray for one name of thousands would show.
TEST_F(TodayItemsTest, TheActiveProfileIsFoundAmongThousandsOfNames)
{
    constexpr int kCount = 1000;
    ProfileList names;
    // As 7919 and 1000 have no common factor, i * 7919 % 1000 gives each number from 0 to 999
    // once, in shuffled order, which keeps the names distinct. For i = 1 it is 919, followed by
    // one Z: "Item 919Z". Every third item, from i = 0 on, is off: 334 are off and 666 on.
    for (int i = 0; i < kCount; ++i) {
        // Names of every length up to 40 and with the characters that sort
        // differently in upper and in lower case.
        std::wstring name = L"Item " + std::to_wstring((i * 7919) % kCount);
        name += std::wstring(static_cast<size_t>(i % 40), L"aZ_[`~"[i % 6]);
        names.push_back(name);
        AddTodayItem(name, i % 3 == 0 ? 0 : 1);
    }
    ProfileList onNames, onUpper, allButOne;
    for (int i = kCount - 1; i >= 0; --i) {
        if (i % 3 == 0)
            continue;
        onNames.push_back(names[static_cast<size_t>(i)]);
        std::wstring upper = names[static_cast<size_t>(i)];
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        onUpper.push_back(upper);
    }
    allButOne = onNames;
    // Takes out the name at index 333 of 666. One enabled item is then not named, and a switch
    // would turn it off, so the list must not match.
    allButOne.erase(allButOne.begin() + kCount / 3);
    const struct {
        const char* what;
        ProfileSet profiles;
        int active;
    } cases[] = {
        {"the items that are on, in reverse order", {allButOne, ProfileList{}, onNames}, 2},
        {"in upper case", {ProfileList{}, onUpper, onNames}, 1},
        {"one of them missing", {allButOne, ProfileList{}, ProfileList{}}, -1},
        {"and one item that is off", {[&] {
             // names[3] is off, as 3 is a multiple of three. A switch to this list would turn it
             // on, so the list must not match even though it names every enabled item. It goes in
             // at index 500, among the others.
             ProfileList more = onNames;
             more.insert(more.begin() + kCount / 2, names[3]);
             return more;
         }(), ProfileList{}, ProfileList{}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_barProfiles = c.profiles;
        EXPECT_EQ(FindActiveProfile(), c.active);
    }
}

TEST_F(TodayItemsTest, WithoutItemsNothingIsWrittenOrOffered)
{
    g_barProfiles[0] = {L"Calendar"};
    g_itemCatalogue = {L"Earlier"};
    // The order of the passes matters: the first needs the Items key to be absent, and the second
    // creates it. In the first pass the comparison also shows that none of the calls creates the
    // key. "Earlier" has to survive both, since building the catalogue adds to what it holds.
    for (bool itemsKeyExists : {false, true}) {
        SCOPED_TRACE(itemsKeyExists ? "an Items key without subkeys" : "no Items key");
        if (itemsKeyExists)
            CreateKey(HKEY_LOCAL_MACHINE, kItems);
        const RegistryTree before = ReadTree(HKEY_LOCAL_MACHINE, L"");
        SwitchToProfile(0);
        DisableAllTodayItems();
        BuildItemCatalogue();
        EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, L""), before);
        EXPECT_EQ(g_itemCatalogue, ProfileList{L"Earlier"});
    }
}

TEST_F(TodayItemsTest, CatalogueLeavesOutTheTwoExcludedNamesInAnyLetterCase)
{
    struct Case {
        std::wstring name;
        bool offered;
    };
    // The quotation marks belong to the excluded name: without both of them, Internet Calling is
    // offered like any other item. Pocket MSN2 and the name with a trailing space would be left
    // out by mistake if only the beginning or a trimmed name were compared.
    const Case cases[] = {
        {kPocketMsn, false},
        {L"pocket msn", false},
        {L"POCKET MSN", false},
        {kQuotedCalling, false},
        {L"\"internet CALLING\"", false},
        {L"Internet Calling", true},
        {L"\"Internet Calling", true},
        {L"Internet Calling\"", true},
        {L"Pocket MSN2", true},
        {L"Pocket MSN ", true},
        {L"PocketMSN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItems.c_str());
        CreateKey(HKEY_LOCAL_MACHINE, DeviceItemPath(c.name));
        CreateKey(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar"));
        g_itemCatalogue.clear();
        BuildItemCatalogue();
        // A count of exactly 1 also fails when an item is offered twice. Calendar is checked as
        // well, to show that leaving one item out does not end the enumeration.
        EXPECT_EQ(std::ranges::count(g_itemCatalogue, c.name), c.offered ? 1 : 0);
        EXPECT_EQ(std::ranges::count(g_itemCatalogue, L"Calendar"), 1);
    }
}

TEST_F(TodayItemsTest, CatalogueOffersAnItemWhenItsLibraryIsThere)
{
    const ScratchFile library(WindowsFolder() + L"\\" + UniqueName(L"library") + L".dll");
    const std::wstring libraryName = library.Path().substr(WindowsFolder().size() + 1);
    const ScratchFolder subfolder(WindowsFolder() + L"\\" + UniqueName(L"sub"));
    const std::wstring subfolderName = subfolder.Path().substr(WindowsFolder().size() + 1);
    // Exists so that the path without a leading backslash would be found if it were taken from the
    // Windows folder; the case expects that it is not.
    const ScratchFile nested(subfolder.Path() + L"\\nested.dll");
    ASSERT_EQ(TempFolder().substr(0, 2), WindowsFolder().substr(0, 2))
        << "the temporary folder must be on the system drive for the device path below";
    const ScratchFolder elsewhere(TempFolder() + L"\\" + UniqueName(L"elsewhere"));
    const ScratchFile outside(elsewhere.Path() + L"\\" + UniqueName(L"outside") + L".dll");
    const std::wstring outsideName = outside.Path().substr(elsewhere.Path().size() + 1);
    // A DWORD holds two UTF-16 characters: a name that is exactly its four bytes.
    const std::wstring pair = {static_cast<wchar_t>(0x4E00 + GetCurrentProcessId() % 0x2000),
                               static_cast<wchar_t>(0x6E00 + GetCurrentProcessId() / 0x2000 % 0x2000)};
    const ScratchFile dwordNamed(WindowsFolder() + L"\\" + pair);
    // The file that the odd-sized value must find. Its name there ends in .dl and U+0163, stored
    // as the bytes 0x63 0x01; with the last byte cut off, 0x63 stands alone and is read as c,
    // which makes .dlc.
    const ScratchFile lastByte(library.Path().substr(0, library.Path().size() - 4) + L".dlc");
    // The last character of this name keeps only its low byte, 0x63 ('c').
    const std::wstring oddSized = libraryName.substr(0, libraryName.size() - 1) + L"\x0163";

    struct Case {
        const char* what;
        bool offered;
        DWORD type = REG_NONE;  // REG_NONE: no "Dll" value at all
        std::vector<BYTE> data = {};
    };
    auto text = [](const std::wstring& value) { return Utf16Bytes(value + L'\0'); };
    // The patterns with * and ? are built so that files matching them do exist. A search by
    // pattern would find one and offer the item, while a test for the literal name finds nothing.
    const Case cases[] = {
        {"no library named", true},
        {"a bare name of a file in \\Windows", true, REG_SZ, text(libraryName)},
        {"a bare name of a missing file", false, REG_SZ, text(L"missing-" + libraryName)},
        {"a bare name of a folder in \\Windows", true, REG_SZ, text(subfolderName)},
        {"a bare name of a file in another folder", false, REG_SZ, text(outsideName)},
        {"a device path", true, REG_SZ, text(L"\\Windows\\" + libraryName)},
        {"a device path to a missing file", false, REG_SZ, text(L"\\Windows\\missing.dll")},
        {"a drive path", true, REG_SZ, text(outside.Path())},
        {"a device path outside \\Windows", true, REG_SZ, text(WithoutDrive(outside.Path()))},
        {"a path with a backslash but no leading one starts at the root, not below \\Windows", false, REG_SZ,
         text(subfolderName + L"\\nested.dll")},
        {"text after the first zero is ignored", true, REG_SZ,
         text(libraryName + L'\0' + L"ignored")},
        {"no terminating zero", true, REG_SZ, Utf16Bytes(libraryName)},
        {"an odd size: the last byte is a character of its own", true, REG_SZ, [&] {
             std::vector<BYTE> data = Utf16Bytes(oddSized);
             data.pop_back();
             return data;
         }()},
        {"stored as binary", true, REG_BINARY, text(libraryName)},
        {"stored as a DWORD that spells the name", true, REG_DWORD, Utf16Bytes(pair)},
        {"stored as a DWORD that spells no file", false, REG_DWORD, {1, 0, 0, 0}},
        {"a bare name with * that matches files in \\Windows", false, REG_SZ,
         text(L"*" + libraryName.substr(libraryName.size() - 8))},
        {"a bare name with ? in place of a letter of a file's", false, REG_SZ,
         text(L"?" + libraryName.substr(1))},
        {"a device path with *", false, REG_SZ, text(L"\\Windows\\*.dll")},
        {"a drive path with ?", false, REG_SZ,
         text(outside.Path().substr(0, outside.Path().size() - 1) + L"?")},
    };
    ASSERT_EQ(Utf16Bytes(pair).size(), sizeof(DWORD));
    // The number in the item's name is the index of its case, and the checks below read it back
    // from there.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::wstring item = L"Item " + std::to_wstring(i);
        CreateKey(HKEY_LOCAL_MACHINE, DeviceItemPath(item));
        if (cases[i].type != REG_NONE)
            SetDll(item, cases[i].type, cases[i].data);
    }
    g_itemCatalogue = {L"Earlier"};

    BuildItemCatalogue();

    ProfileList expected = {L"Earlier"};
    // The expected names follow the registry's enumeration, which need not be the order of the
    // table, and come after the entry that the catalogue already held.
    for (const std::wstring& item : SubkeyNames(HKEY_LOCAL_MACHINE, kItems)) {
        const size_t i = std::stoul(item.substr(5));
        if (cases[i].offered)
            expected.push_back(item);
    }
    EXPECT_EQ(g_itemCatalogue, expected);
    // Repeats the check item by item, so that a failure names the case and not just two long lists
    // that differ.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::ranges::count(g_itemCatalogue, L"Item " + std::to_wstring(i)),
                  cases[i].offered ? 1 : 0)
            << cases[i].what;
}

} // namespace
