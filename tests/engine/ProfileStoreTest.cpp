/*
 * Checks how three profiles travel between the registry and two global sets of lists,
 * g_barProfiles and g_editProfiles. Tests lay out profile keys in a sandboxed registry, call the
 * load and save functions, and read the keys back raw, so that what is stored is judged apart from
 * what the loaders make of it. Loads replace the bar's lists but append to the editor's, so the
 * latter are emptied where a fresh read is wanted. One kind of save writes over whatever is
 * stored; the other takes a StoreStamp and refuses once the store differs from it. Store,
 * StoreList and StoredValues count profiles from 1, the store's functions from 0.
 */
#include "engine/ProfileStore.h"

#include "tests/support/Device.h"
#include "tests/support/RegistryTree.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// A value as the store writes it: REG_SZ, the characters and one zero.
RawValue StoredName(const std::wstring& name)
{
    return {REG_SZ, Utf16Bytes(name + L'\0')};
}

// Folds a name so that it can serve as a map key whatever case it was stored in. The loop runs
// over the string's length, so a zero inside a name does not end it, and the characters behind it
// are folded too.
std::wstring Upper(std::wstring name)
{
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towupper(c));
    return name;
}

// The values of a profile key by name in upper case, since the registry
// ignores the case of value names; nullopt when the key does not exist.
using ProfileValues = std::map<std::wstring, RawValue>;
std::optional<ProfileValues> StoredValues(int number)
{
    const RegistryTree tree = ReadTree(HKEY_CURRENT_USER, DeviceProfilePath(number - 1));
    // An empty tree means no key at all; a key without values still has the entry under L"" that
    // is read below. Tests rely on this difference between nullopt and an empty map.
    if (tree.empty())
        return std::nullopt;
    ProfileValues values;
    for (const auto& [name, value] : tree.at(L""))
        values[Upper(name)] = value;
    return values;
}

// The values that a profile key holds when the store wrote list into it.
ProfileValues FormatOf(const ProfileList& list)
{
    // Keys are spelt in upper case to match those of StoredValues. The mark and the profile's name
    // are left out, even when list has them: a test that expects them adds them itself.
    ProfileValues values;
    for (size_t i = 0; i < list.size(); ++i)
        values[L"TODAY" + std::to_wstring(i + 1)] = StoredName(list[i]);
    return values;
}

void Store(int number, const std::vector<std::pair<std::wstring, RawValue>>& values)
{
    // The key is created even when there are no values, so Store(2, {}) leaves an existing, empty
    // key. Values already there stay, so a test that needs a fresh key deletes it first.
    CreateKey(HKEY_CURRENT_USER, DeviceProfilePath(number - 1));
    for (const auto& [name, value] : values)
        SetRaw(HKEY_CURRENT_USER, DeviceProfilePath(number - 1), name, value.type,
               value.data.data(), static_cast<DWORD>(value.data.size()));
}

void StoreList(int number, const ProfileList& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        SetString(HKEY_CURRENT_USER, DeviceProfilePath(number - 1),
                  L"Today" + std::to_wstring(i + 1), list[i]);
    CreateKey(HKEY_CURRENT_USER, DeviceProfilePath(number - 1));
}

// The loaded lists are globals and would carry over into the next test, so TearDown empties them.
// The registry needs no such step here: googletest builds a new fixture object, and with it a new
// sandbox, for each test.
class ProfileStoreTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ClearBarProfiles();
        for (ProfileList& list : g_editProfiles)
            list.clear();
    }
    RegistrySandbox m_registry;
};

TEST_F(ProfileStoreTest, ReadingTakesEveryValueAsTextUpToItsFirstZero)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, RawValue>> values;
        ProfileList expected;
    };
    auto text = [](const std::wstring& value) { return StoredName(value); };
    auto raw = [](DWORD type, std::vector<BYTE> data) { return RawValue{type, std::move(data)}; };
    // A missing value and an empty one differ: the missing Today3 ends the list after B, while an
    // empty Today1 is passed over and Today2 is still read. The type does not matter, just the
    // bytes: a DWORD of 'D', 0, 'a', 0 reads as "Da". In the seven-byte case three pairs give D, a
    // and t, and the odd last byte gives e.
    const Case cases[] = {
        {"stored order, duplicates kept",
         {{L"Today1", text(L"Tasks")}, {L"Today2", text(L"Date")}, {L"Today3", text(L"Tasks")}},
         {L"Tasks", L"Date", L"Tasks"}},
        {"reading stops at the first gap",
         {{L"Today1", text(L"A")}, {L"Today2", text(L"B")}, {L"Today4", text(L"D")}},
         {L"A", L"B"}},
        {"no value 1: nothing is read", {{L"Today2", text(L"B")}}, {}},
        {"an empty name is skipped", {{L"Today1", text(L"")}, {L"Today2", text(L"B")}}, {L"B"}},
        {"a value without data is skipped",
         {{L"Today1", raw(REG_SZ, {})}, {L"Today2", text(L"B")}},
         {L"B"}},
        {"data after the first zero are ignored",
         {{L"Today1", raw(REG_SZ, Utf16Bytes(std::wstring(L"Date\0Tasks\0", 11)))}},
         {L"Date"}},
        {"no terminating zero", {{L"Today1", raw(REG_SZ, Utf16Bytes(L"Date"))}}, {L"Date"}},
        {"an odd size: the last byte is a character of its own",
         {{L"Today1", raw(REG_SZ, {'D', 0, 'a', 0, 't', 0, 'e'})}},
         {L"Date"}},
        {"a single byte", {{L"Today1", raw(REG_BINARY, {'D'})}}, {L"D"}},
        {"a DWORD where text is expected", {{L"Today1", raw(REG_DWORD, {'D', 0, 'a', 0})}},
         {L"Da"}},
        {"a DWORD 0 reads as an empty name",
         {{L"Today1", raw(REG_DWORD, {0, 0, 0, 0})}, {L"Today2", text(L"B")}},
         {L"B"}},
        {"a multi-string gives its first string",
         {{L"Today1", raw(REG_MULTI_SZ, Utf16Bytes(std::wstring(L"A\0B\0\0", 5)))}},
         {L"A"}},
        {"other values are not read",
         {{L"Today0", text(L"Zero")}, {L"Foo", text(L"Foo")}, {L"Today1", text(L"One")}},
         {L"One"}},
        {"value names in any letter case",
         {{L"today1", text(L"One")}, {L"TODAY2", text(L"Two")}},
         {L"One", L"Two"}},
        {"a key without values", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(1).c_str());
        Store(2, c.values);
        LoadBarProfiles();
        EXPECT_EQ(g_barProfiles[1], c.expected);
        g_editProfiles[1].clear();
        LoadEditProfile(1);
        EXPECT_EQ(g_editProfiles[1], c.expected);
    }
}

TEST_F(ProfileStoreTest, BarLoadsReplaceAndEditLoadsAppend)
{
    StoreList(1, {L"Calendar", L"Tasks"});
    StoreList(3, {L"Date"});
    const ProfileSet stored = {ProfileList{L"Calendar", L"Tasks"}, ProfileList{},
                               ProfileList{L"Date"}};

    g_barProfiles = {ProfileList{L"Old"}, ProfileList{L"Old"}, ProfileList{L"Old"}};
    LoadBarProfiles();
    EXPECT_EQ(g_barProfiles, stored) << "a profile with no key reads as empty";
    LoadBarProfiles();
    EXPECT_EQ(g_barProfiles, stored) << "loading again gives the same lists";

    // Loaded twice over Kept, the first list has to hold Kept and then Calendar, Tasks two times
    // over; the third, empty before, holds Date twice.
    g_editProfiles = {ProfileList{L"Kept"}, ProfileList{}, ProfileList{}};
    LoadEditProfiles();
    LoadEditProfiles();
    EXPECT_EQ(g_editProfiles,
              (ProfileSet{ProfileList{L"Kept", L"Calendar", L"Tasks", L"Calendar", L"Tasks"},
                          ProfileList{}, ProfileList{L"Date", L"Date"}}));

    ClearBarProfiles();
    EXPECT_EQ(g_barProfiles, ProfileSet{});
}

TEST_F(ProfileStoreTest, AnIndexOutsideTheProfilesReadsAndWritesNothing)
{
    StoreList(1, {L"Calendar"});
    StoreList(3, {L"Date"});
    g_editProfiles = {ProfileList{L"A"}, ProfileList{L"B"}, ProfileList{L"C"}};
    // The tree is read from the root of the user's branch, so a key created anywhere in it for an
    // index out of range would show.
    const RegistryTree before = ReadTree(HKEY_CURRENT_USER, L"");
    for (int index : {-1, 3}) {
        LoadEditProfile(index);
        EXPECT_TRUE(SaveEditProfile(index)) << "nothing to write is no failure";
        EXPECT_EQ(g_editProfiles, (ProfileSet{ProfileList{L"A"}, ProfileList{L"B"},
                                              ProfileList{L"C"}}))
            << "index " << index;
        EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, L""), before) << "index " << index;
    }
}

TEST_F(ProfileStoreTest, ASavedProfileHoldsExactlyItsList)
{
    // With its terminating zero this is 10,002 bytes as stored, so a small buffer of fixed size
    // would not hold it.
    const std::wstring longName(5000, L'x');
    const std::wstring unicodeName = L"Kalender \u00e9\u4e00 \U0001F600";
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, RawValue>> before;  // empty: no key before
        ProfileList list;
    };
    // Comparing whole maps later makes every leftover count. Today01, Today1x and the unnamed
    // value are no item values and have to go. today1 and TODAY2 are the same registry values as
    // Today1 and Today2, so they are overwritten, and tOdAy3, beyond the list of two, is deleted.
    const Case cases[] = {
        {"a new profile, with its store root", {}, {L"Calendar", L"Tasks"}},
        {"five names saved as three",
         {{L"Today1", StoredName(L"A")}, {L"Today2", StoredName(L"B")},
          {L"Today3", StoredName(L"C")}, {L"Today4", StoredName(L"D")},
          {L"Today5", StoredName(L"E")}},
         {L"Date", L"Tasks", L"Date"}},
        {"an empty list keeps the key without values",
         {{L"Today1", StoredName(L"A")}, {L"Today2", StoredName(L"B")}},
         {}},
        {"values that are not item values go",
         {{L"Today0", StoredName(L"A")}, {L"Today01", StoredName(L"B")},
          {L"Today1x", StoredName(L"C")}, {L"Foo", StoredName(L"D")},
          {L"Today3", StoredName(L"E")}, {L"", StoredName(L"F")}},
         {L"Calendar", L"Tasks"}},
        {"values stored before in another letter case are the same values",
         {{L"today1", StoredName(L"A")}, {L"TODAY2", StoredName(L"B")},
          {L"tOdAy3", StoredName(L"C")}},
         {L"Calendar", L"Tasks"}},
        {"a long name and one beyond the Basic Multilingual Plane", {},
         {longName, unicodeName}},
        {"a long name held before",
         {{L"Today1", StoredName(longName)}, {L"Today2", StoredName(L"B")}},
         {L"Calendar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the branch above the store as well, not just the profile keys, so the first case
        // has to create each of these levels of the path.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
        if (!c.before.empty())
            Store(3, c.before);
        g_editProfiles = {ProfileList{}, ProfileList{}, c.list};

        EXPECT_TRUE(SaveAllProfiles());

        EXPECT_EQ(StoredValues(3), FormatOf(c.list));
        EXPECT_EQ(StoredValues(1), ProfileValues{}) << "an empty profile keeps its key";
        LoadBarProfiles();
        EXPECT_EQ(g_barProfiles[2], c.list);
    }
}

ProfileList KeepingOrder(ProfileList list)
{
    list.keepsOrder = true;
    return list;
}

RawValue Dword(DWORD value)
{
    const auto* data = reinterpret_cast<const BYTE*>(&value);
    return {REG_DWORD, {data, data + sizeof value}};
}

// The mark travels with the names: saved beside them, read back with them,
// and gone when the profile is saved without it.
TEST_F(ProfileStoreTest, AProfileThatKeepsAnOrderIsStoredAndReadWithItsMark)
{
    const ProfileList ordered = KeepingOrder({L"Tasks", L"Calendar", L"Date"});
    g_editProfiles = {ProfileList{L"Calendar"}, ProfileList{}, ordered};

    EXPECT_TRUE(SaveAllProfiles());

    ProfileValues expected = FormatOf(ordered);
    expected[L"KEEPSORDER"] = Dword(1);
    EXPECT_EQ(StoredValues(3), expected) << "the names in their order, and the mark";
    EXPECT_EQ(StoredValues(1), FormatOf({L"Calendar"})) << "a profile without the mark";
    LoadBarProfiles();
    EXPECT_EQ(g_barProfiles[2], ordered);
    EXPECT_TRUE(g_barProfiles[2].keepsOrder);
    EXPECT_FALSE(g_barProfiles[0].keepsOrder);
    for (ProfileList& list : g_editProfiles)
        list.clear();
    LoadEditProfiles();
    EXPECT_TRUE(g_editProfiles[2].keepsOrder);

    // The same names again without the mark: the save has to delete a value, not just leave one
    // unwritten.
    g_editProfiles[2].keepsOrder = false;
    EXPECT_TRUE(SaveAllProfiles());
    EXPECT_EQ(StoredValues(3), FormatOf(ordered)) << "saved without the mark, the mark goes";
    LoadBarProfiles();
    EXPECT_FALSE(g_barProfiles[2].keepsOrder);
    ClearBarProfiles();
    EXPECT_EQ(g_barProfiles, ProfileSet{}) << "an emptied profile keeps no order";
}

// Only a DWORD 1 marks a profile; whatever else a registry script left under
// the mark's name, the same four bytes of another type too, reads as no mark,
// and the names are read as ever.
TEST_F(ProfileStoreTest, OnlyTheDwordOneMarksAProfile)
{
    struct Case {
        const char* what;
        RawValue mark;
        bool keepsOrder;
    };
    // Type, size and content all have to match. The last four cases hold the very bytes of a DWORD
    // 1 under another type; the eight-byte one starts with them.
    const Case cases[] = {
        {"a DWORD 1", Dword(1), true},
        {"a DWORD 0", Dword(0), false},
        {"a DWORD 2", Dword(2), false},
        {"text", StoredName(L"1"), false},
        {"eight bytes", {REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}}, false},
        {"no data", {REG_DWORD, {}}, false},
        {"the bytes of a 1 as binary", {REG_BINARY, {1, 0, 0, 0}}, false},
        {"the bytes of a 1 as text", {REG_SZ, {1, 0, 0, 0}}, false},
        {"the bytes of a 1 of no type", {REG_NONE, {1, 0, 0, 0}}, false},
        {"the bytes of a 1 as a big-endian DWORD", {REG_DWORD_BIG_ENDIAN, {1, 0, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(0).c_str());
        Store(1, {{L"Today1", StoredName(L"Tasks")}, {L"KeepsOrder", c.mark},
                  {L"Today2", StoredName(L"Date")}});
        LoadBarProfiles();
        // Viewed as a plain vector, the list is compared by its names alone; the mark is checked
        // on its own below.
        EXPECT_EQ(static_cast<const std::vector<std::wstring>&>(g_barProfiles[0]),
                  (std::vector<std::wstring>{L"Tasks", L"Date"}));
        EXPECT_EQ(g_barProfiles[0].keepsOrder, c.keepsOrder);
    }
}

TEST_F(ProfileStoreTest, SavingTouchesOnlyTheProfileKeys)
{
    // Neighbours of the profile keys: a value on the store root itself and a key beside the
    // profiles, which a save that rewrote the whole store would wipe.
    SetString(HKEY_CURRENT_USER, kDeviceStoreKey, L"Owner", L"someone");
    SetDword(HKEY_CURRENT_USER, std::wstring(kDeviceStoreKey) + L"\\Extra", L"Kept", 1);
    StoreList(2, {L"Old"});
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(1) + L"\\Sub", L"Kept", 1);
    g_barProfiles = {ProfileList{L"Bar"}, ProfileList{}, ProfileList{}};
    g_editProfiles = {ProfileList{L"Calendar"}, ProfileList{L"Tasks"}, ProfileList{L"Date"}};

    EXPECT_TRUE(SaveAllProfiles());
    EXPECT_EQ(g_barProfiles[0], ProfileList{L"Bar"}) << "a save leaves the bar's copy alone";
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kDeviceStoreKey, L"Owner").text, L"someone");
    EXPECT_TRUE(
        ValueExists(HKEY_CURRENT_USER, std::wstring(kDeviceStoreKey) + L"\\Extra", L"Kept"));
}

TEST_F(ProfileStoreTest, ASaveUnderABrokenRootFailsAndLosesNothing)
{
    StoreList(1, {L"Calendar", L"Tasks"});
    StoreList(2, {L"Date"});
    const RegistryTree before = ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey);
    g_editProfiles = {ProfileList{L"New"}, ProfileList{}, ProfileList{L"New"}};

    // Fills the bar's lists, so that finding them empty after the next load proves that a failed
    // open clears them rather than leaving old names.
    LoadBarProfiles();
    m_registry.BreakUserRoot();
    EXPECT_FALSE(SaveAllProfiles());
    EXPECT_FALSE(SaveEditProfile(0));
    LoadBarProfiles();
    EXPECT_EQ(g_barProfiles, ProfileSet{}) << "profiles that cannot be opened read as empty";
    m_registry.RestoreUserRoot();

    EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey), before);
}

TEST_F(ProfileStoreTest, AStoreThatMayOnlyBeReadLoadsAndASaveFailsWithoutChangingIt)
{
    StoreList(1, {L"Calendar", L"Tasks"});
    // An empty list still creates the key, so all three keys exist and the save fails for want of
    // write access, not for a missing key.
    StoreList(2, {});
    StoreList(3, {L"Date"});
    const ProfileSet stored = {ProfileList{L"Calendar", L"Tasks"}, ProfileList{},
                               ProfileList{L"Date"}};
    const RegistryTree before = ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey);
    // Holds until the end of the test, so everything that has to be stored comes before it. Reads
    // still pass, which the last comparison needs.
    const ReadOnlyBranch readOnly(HKEY_CURRENT_USER, L"Software");

    LoadBarProfiles();
    LoadEditProfiles();
    EXPECT_EQ(g_barProfiles, stored);
    EXPECT_EQ(g_editProfiles, stored);
    g_editProfiles = {ProfileList{L"New"}, ProfileList{L"New"}, ProfileList{}};
    EXPECT_FALSE(SaveAllProfiles());
    EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey), before);
}

// A value whose name holds a zero character is no item value of ours (no
// Today<n> holds a zero) and no call can take it by name. A save leaves it
// where it is, and succeeds; a read never takes it. One such name reads, by
// its part before the zero, as a name that the save writes.
TEST_F(ProfileStoreTest, AValueNamedWithAZeroIsLeftAloneAndNeverBlocksASave)
{
    // A mix that a save has to sort out: today2 is overwritten or deleted in spite of its case,
    // Foo goes, and Today5 goes unless the list reaches five names.
    const std::vector<std::pair<std::wstring, RawValue>> held = {
        {L"Today1", StoredName(L"A")},
        {L"today2", StoredName(L"B")},
        {L"Foo", StoredName(L"D")},
        {L"Today5", StoredName(L"E")},
    };
    const ProfileList lists[] = {
        {}, {L"New"}, {L"One", L"Two", L"Three", L"Four", L"Five", L"Six"}};
    // Lengths are given so that the zero and what follows stay in the string. Cut at the zero, the
    // last two read as Today1 and Today2, so a call by name would hit the real values instead.
    const std::wstring zeroNames[] = {std::wstring(L"Odd\0name", 8), std::wstring(L"Today1\0", 7),
                                      std::wstring(L"Today2\0x", 8)};
    for (const std::wstring& zeroNamed : zeroNames)
        for (const ProfileList& list : lists) {
            SCOPED_TRACE(testing::PrintToString(zeroNamed) + " saved with " +
                         std::to_string(list.size()) + " names");
            RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
            Store(2, held);
            // Set through a helper of its own: the Win32 registry calls take a value name up to
            // its first zero and would write Today1 in place of "Today1\0".
            SetZeroNamedString(HKEY_CURRENT_USER, DeviceProfilePath(1), zeroNamed, L"Z");
            g_editProfiles = {ProfileList{L"First"}, list, ProfileList{L"Third"}};

            EXPECT_TRUE(SaveAllProfiles());

            std::optional<ProfileValues> stored = StoredValues(2);
            ASSERT_TRUE(stored);
            // erase returns how many entries went: 1 shows that the value is still there. With it
            // out of the map, the rest can be compared with the plain form of the list.
            EXPECT_EQ(stored->erase(Upper(zeroNamed)), 1u) << "the value was not left";
            EXPECT_EQ(stored, FormatOf(list));
            EXPECT_EQ(StoredValues(1), FormatOf(g_editProfiles[0]));
            EXPECT_EQ(StoredValues(3), FormatOf(g_editProfiles[2]));
            LoadBarProfiles();
            EXPECT_EQ(g_barProfiles[1], list);
        }
}

// A store root created volatile takes only volatile profile keys: the keys
// that exist open and take their values, and a missing one cannot be created.
// The three profiles are saved together or not at all.
TEST_F(ProfileStoreTest, AProfileKeyThatCannotBeCreatedFailsTheWholeSaveAndLosesNothing)
{
    // Volatility starts at the store root, created in the loop below. Windows refuses a
    // non-volatile key under a volatile one, so the keys of Profiles 1 and 3 are made here, and
    // Profile 2's is left missing for the save to fail on.
    CreateKey(HKEY_CURRENT_USER, L"Software\\Quenlor");
    for (const std::wstring& path :
         {std::wstring(kDeviceStoreKey), DeviceProfilePath(0), DeviceProfilePath(2)}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                  REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    StoreList(1, {L"Calendar", L"Tasks", L"Inbox"});
    StoreList(3, {L"Date"});
    // Profile 1 shrinks from three names to one and Profile 3 grows, so a save that wrote the two
    // existing keys before meeting the missing one would leave a trace.
    g_editProfiles = {ProfileList{L"Date"}, ProfileList{L"Tasks"},
                      ProfileList{L"Calendar", L"Inbox"}};

    const RegistryTree before = ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey);

    EXPECT_FALSE(SaveAllProfiles());

    EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey), before);
    EXPECT_EQ(StoredValues(1), FormatOf({L"Calendar", L"Tasks", L"Inbox"}));
    EXPECT_EQ(StoredValues(2), std::nullopt);
}

} // namespace

namespace {

// Profile 2's key refuses writes while a save changes Profiles 1 and 2: the
// save fails whole, and neither profile (nor the third) is changed, however
// the save is asked for.
TEST_F(ProfileStoreTest, ASaveThatOneProfileKeyRefusesChangesNoProfile)
{
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "a save over what was read" : "a save whatever is stored");
        // Both rounds start from the same stored lists, which the last save of the first round has
        // changed.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
        StoreList(1, {L"Calendar", L"Tasks"});
        StoreList(2, {L"Date"});
        StoreList(3, {L"Inbox"});
        // The stamp is taken before the key is locked, so the store still matches it and the
        // checked save gets past its comparison; it has to answer Failed, not Changed.
        StoreStamp seen;
        ASSERT_EQ(LoadEditProfiles(seen).status, StoreStatus::Done);
        const RegistryTree before = ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey);
        // Profile 1 comes before the refusing Profile 2 and also changes, so it shows whether an
        // earlier profile's writes are left standing.
        g_editProfiles = {ProfileList{L"Tasks"}, ProfileList{L"Date", L"Tasks"},
                          ProfileList{L"Inbox"}};
        {
            // The inner block ends the guard's life, and with it the refusal, before the store is
            // compared and saved again.
            const ReadOnlyBranch readOnly(HKEY_CURRENT_USER, DeviceProfilePath(1));
            if (checked)
                EXPECT_EQ(SaveAllProfiles(g_editProfiles, seen), StoreStatus::Failed);
            else
                EXPECT_FALSE(SaveAllProfiles());
        }
        EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey), before);
        EXPECT_TRUE(SaveAllProfiles()) << "once the key takes writes again";
        EXPECT_EQ(StoredValues(1), FormatOf(g_editProfiles[0]));
        EXPECT_EQ(StoredValues(2), FormatOf(g_editProfiles[1]));
    }
}

// A profile whose key exists but refuses to be read is not read as empty:
// the bar reads the others and is told which, Settings reads none, and a save
// writes nothing. A profile that was never saved (no key) is still empty.
TEST_F(ProfileStoreTest, AProfileKeyThatRefusesReadsIsAnErrorAndAMissingOneIsEmpty)
{
    StoreList(1, {L"Calendar"});
    StoreList(2, {L"Date", L"Tasks"});
    const RegistryTree before = ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey);
    {
        const UnreadableKey refusing(HKEY_CURRENT_USER, DeviceProfilePath(1));
        const StoreRead bar = LoadBarProfiles();
        // One refusing profile sets the status of the whole read; Read(index) tells which ones
        // were still taken.
        EXPECT_EQ(bar.status, StoreStatus::Unreadable);
        EXPECT_TRUE(bar.Read(0));
        EXPECT_FALSE(bar.Read(1));
        EXPECT_TRUE(bar.Read(2)) << "never saved: the empty profile";
        EXPECT_EQ(g_barProfiles, (ProfileSet{ProfileList{L"Calendar"}, ProfileList{},
                                             ProfileList{}}));
        EXPECT_EQ(StoreReadText(bar, 1), L"Profile 2 cannot be read. Nothing was changed.");

        StoreStamp seen;
        const StoreRead edit = LoadEditProfiles(seen);
        EXPECT_EQ(edit.status, StoreStatus::Unreadable);
        EXPECT_EQ(StoreReadText(edit), L"Profile 2 cannot be read. Nothing was changed.");
        EXPECT_EQ(g_editProfiles, ProfileSet{}) << "Settings reads all three or none";

        // Profile 2 is empty here, as after a read that was refused: saved, it would cost the
        // stored Date and Tasks.
        g_editProfiles = {ProfileList{L"New"}, ProfileList{}, ProfileList{L"New"}};
        EXPECT_FALSE(SaveAllProfiles());
        EXPECT_EQ(SaveAllProfiles(g_editProfiles, seen), StoreStatus::Unreadable);
    }
    EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey), before);
    const StoreRead read = LoadBarProfiles();
    EXPECT_EQ(read.status, StoreStatus::Done);
    EXPECT_EQ(g_barProfiles[1], (ProfileList{L"Date", L"Tasks"}));
}

// A save over what the editor read writes only while the store holds exactly
// that. Whatever another program changed since, the save writes nothing and
// says so, with what the store holds now; saved again over that, it writes.
TEST_F(ProfileStoreTest, ASaveOverWhatWasReadWritesNothingOnceAnotherProgramChangedIt)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change runs between the load and the save. The value Foo, an empty key for Profile 2
    // and Calendar stored as REG_EXPAND_SZ would all load as the same lists as before, so the
    // check has to rest on what the keys hold, down to a value's type and a key's existence, and
    // not on the lists read from them.
    const Case cases[] = {
        {"a name changed",
         [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today2", L"Inbox"); }},
        {"a name added",
         [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(2), L"Today2", L"Inbox"); }},
        {"a value that is no name",
         [] { SetDword(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Foo", 1); }},
        {"a profile created", [] { CreateKey(HKEY_CURRENT_USER, DeviceProfilePath(1)); }},
        {"a profile deleted",
         [] { RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(2).c_str()); }},
        {"the same name in another type",
         [] { SetRaw(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today1", REG_EXPAND_SZ,
                     L"Calendar", sizeof L"Calendar"); }},
        {"another editor's save",
         [] {
             // The other editor is played in this process and through the same global lists, so
             // the test's own are put aside and brought back; otherwise the save under test would
             // be given the other editor's lists.
             const ProfileSet mine = g_editProfiles;
             g_editProfiles = {ProfileList{L"Calendar"}, ProfileList{}, ProfileList{L"Date"}};
             EXPECT_TRUE(SaveAllProfiles());
             g_editProfiles = mine;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
        StoreList(1, {L"Calendar", L"Tasks"});
        StoreList(3, {L"Date"});
        StoreStamp seen;
        g_editProfiles = {};
        ASSERT_EQ(LoadEditProfiles(seen).status, StoreStatus::Done);
        g_editProfiles = {ProfileList{L"Tasks"}, ProfileList{L"Inbox"}, ProfileList{L"Date"}};
        c.change();
        const RegistryTree changed = ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey);
        const StoreStamp read = seen;

        EXPECT_EQ(SaveAllProfiles(g_editProfiles, seen), StoreStatus::Changed);
        EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, kDeviceStoreKey), changed);
        EXPECT_NE(seen, read) << "the stamp is what the store holds now";

        // The same call with the same lists: what differs is the stamp that the refused save put
        // into seen, so asking again is how a caller overwrites the other program's change.
        EXPECT_EQ(SaveAllProfiles(g_editProfiles, seen), StoreStatus::Done);
        for (int number = 1; number <= 3; ++number)
            EXPECT_EQ(StoredValues(number), FormatOf(g_editProfiles[number - 1]));
    }
}

// What a save stamps is what the store then holds: saved again, and read and
// saved again, nothing counts as changed by another program, whatever the
// profile keys held before (names spelt in another case, values that no call
// can name, no key, empty keys).
TEST_F(ProfileStoreTest, AfterItsOwnSaveOrReadAnEditorFindsTheStoreUnchanged)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
    // Profile 1 gets names in other cases, a foreign value and a zero-named one, Profile 2 no key
    // and Profile 3 an empty key, so that the first stamp has to cover each of these states.
    Store(1, {{L"today1", StoredName(L"A")}, {L"TODAY2", StoredName(L"B")},
              {L"Foo", StoredName(L"C")}});
    SetZeroNamedString(HKEY_CURRENT_USER, DeviceProfilePath(0), std::wstring(L"Today3\0x", 8),
                       L"Z");
    StoreList(3, {});
    StoreStamp seen;
    ASSERT_EQ(LoadEditProfiles(seen).status, StoreStatus::Done);
    EXPECT_EQ(SaveAllProfiles(g_editProfiles, seen), StoreStatus::Done) << "nothing changed: an unchanged save";
    // seen is handed from save to save with no load into it, so each save in the loop rests on the
    // stamp of the one before. The first list goes from three names to one, to none and then to
    // two, so values are both added and deleted on the way.
    const ProfileList lists[] = {{L"B", L"A", L"D"}, {L"A"}, {}, {L"Long name", L"X"}};
    for (const ProfileList& list : lists) {
        SCOPED_TRACE(testing::PrintToString(list));
        g_editProfiles = {list, ProfileList{list.rbegin(), list.rend()}, ProfileList{}};
        EXPECT_EQ(SaveAllProfiles(g_editProfiles, seen), StoreStatus::Done);
        StoreStamp reread;
        g_editProfiles = {};
        ASSERT_EQ(LoadEditProfiles(reread).status, StoreStatus::Done);
        EXPECT_EQ(reread, seen);
        EXPECT_EQ(g_editProfiles[0], list);
    }
}

// A profile key that is a link to another key (a Today item's, another
// program's) is no profile: it is refused as one that cannot be read, and
// nothing is read, written or deleted through it, by a read or by a save.
TEST_F(ProfileStoreTest, AProfileKeyThatIsALinkIsRefusedAndNeverGoneThrough)
{
    // Two targets in two hives, holding values that would show a step through a link: a save of
    // Profile 2 would delete Enabled and Order as foreign values, and a read of Profile 3 would
    // take Theirs as a name.
    const std::wstring item = L"Software\\Microsoft\\Today\\Items\\Date";
    const std::wstring other = L"Software\\Other";
    SetDword(HKEY_LOCAL_MACHINE, item, L"Enabled", 1);
    SetDword(HKEY_LOCAL_MACHINE, item, L"Order", 2);
    SetString(HKEY_CURRENT_USER, other, L"Today1", L"Theirs");
    SetDword(HKEY_CURRENT_USER, other, L"Kept", 7);
    const RegistryTree itemBefore = ReadTree(HKEY_LOCAL_MACHINE, item);
    const RegistryTree otherBefore = ReadTree(HKEY_CURRENT_USER, other);
    StoreList(1, {L"Calendar"});
    CreateKey(HKEY_CURRENT_USER, kDeviceStoreKey);
    // The links are made after their targets are filled and read, and stand in the place of the
    // keys of Profiles 2 and 3 until the test ends.
    const RegistryLink second(HKEY_CURRENT_USER, DeviceProfilePath(1), HKEY_LOCAL_MACHINE, item);
    const RegistryLink third(HKEY_CURRENT_USER, DeviceProfilePath(2), HKEY_CURRENT_USER, other);

    const StoreRead bar = LoadBarProfiles();
    EXPECT_EQ(bar.status, StoreStatus::Unreadable);
    EXPECT_TRUE(bar.Read(0));
    EXPECT_FALSE(bar.Read(1));
    EXPECT_FALSE(bar.Read(2));
    EXPECT_EQ(StoreReadText(bar, 1), L"Profile 2 cannot be read. Nothing was changed.");
    StoreStamp seen;
    EXPECT_EQ(LoadEditProfiles(seen).status, StoreStatus::Unreadable);
    g_editProfiles = {ProfileList{L"Tasks"}, ProfileList{L"Inbox"}, ProfileList{}};
    EXPECT_FALSE(SaveAllProfiles());
    EXPECT_EQ(SaveAllProfiles(g_editProfiles, seen), StoreStatus::Unreadable);
    EXPECT_FALSE(SaveEditProfile(1));

    EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, item), itemBefore);
    EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, other), otherBefore);
    // Profile 1 is an ordinary key, yet its new list, Tasks, is not written either: one refused
    // profile stops the save of all.
    EXPECT_EQ(StoredValues(1), FormatOf({L"Calendar"}));
}

// A name is a REG_SZ "Name" beside the names, saved by the whole save with
// the mark and read back; a profile without one stores no such value.
TEST_F(ProfileStoreTest, AProfileNameIsStoredBesideItsItemsAndReadBack)
{
    ProfileList named = KeepingOrder({L"Tasks", L"Date"});
    named.name = L"Work";
    ProfileList travel{L"Calendar"};
    travel.name = L"Travel";
    g_editProfiles = {named, ProfileList{L"Notes"}, travel};

    EXPECT_TRUE(SaveAllProfiles());

    ProfileValues expected = FormatOf(named);
    expected[L"KEEPSORDER"] = Dword(1);
    expected[L"NAME"] = StoredName(L"Work");
    EXPECT_EQ(StoredValues(1), expected);
    EXPECT_EQ(StoredValues(2), FormatOf({L"Notes"})) << "no name, no value";
    expected = FormatOf(travel);
    expected[L"NAME"] = StoredName(L"Travel");
    EXPECT_EQ(StoredValues(3), expected);
    LoadBarProfiles();
    EXPECT_EQ(g_barProfiles[0].name, L"Work");
    EXPECT_EQ(g_barProfiles[1].name, L"");
    EXPECT_EQ(g_barProfiles[2].name, L"Travel");
    g_editProfiles = {};
    ASSERT_EQ(LoadEditProfiles().status, StoreStatus::Done);
    EXPECT_EQ(g_editProfiles[0], named);
    EXPECT_EQ(g_editProfiles[2], travel);

    // Clears the name but not the items, so the next save has one value to delete and the rest to
    // keep.
    g_editProfiles[2].name.clear();
    EXPECT_TRUE(SaveAllProfiles());
    EXPECT_EQ(StoredValues(3), FormatOf({L"Calendar"})) << "saved without a name, the name goes";
}

// Whatever a registry script or another program left as "Name" reads as a
// name that can be shown, or as none; the profile's items read as ever.
TEST_F(ProfileStoreTest, AStoredNameOfAnyKindReadsAsAShowableNameOrNone)
{
    const std::wstring tenThousand(10000, L'W');
    struct Case {
        const char* what;
        RawValue stored;
        std::wstring name;
    };
    // Unlike item names, a profile's name has to be REG_SZ: expandable text holding Work and
    // binary bytes that spell Wo both give none. For REG_SZ a missing terminator or an odd last
    // byte still gives text: 'W', 0, 'o' is Wo. That text is then cleaned: cut at 32 characters,
    // ended at a control character, stripped of the blanks around it.
    const Case cases[] = {
        {"a name", StoredName(L"Work"), L"Work"},
        {"a DWORD", Dword(7), L""},
        {"expandable text", {REG_EXPAND_SZ, Utf16Bytes(std::wstring(L"Work") + L'\0')}, L""},
        {"binary", {REG_BINARY, {'W', 0, 'o', 0}}, L""},
        {"10,000 characters", StoredName(tenThousand), tenThousand.substr(0, 32)},
        {"a line break", StoredName(L"Work\r\nHome"), L"Work"},
        {"a tab first", StoredName(L"\tWork"), L""},
        {"an escape", StoredName(L"Wo\x1Brk"), L"Wo"},
        {"empty", StoredName(L""), L""},
        {"no data", {REG_SZ, {}}, L""},
        {"an odd byte", {REG_SZ, {'W', 0, 'o'}}, L"Wo"},
        {"only blanks", StoredName(L"   "), L""},
        {"blanks around", StoredName(L"  Work  "), L"Work"},
        {"what a file name cannot hold", StoredName(L"\\/:*?\"<>|"), L"\\/:*?\"<>|"},
        {"no terminator", {REG_SZ, Utf16Bytes(L"Work")}, L"Work"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(1).c_str());
        Store(2, {{L"Today1", StoredName(L"Tasks")}, {L"Name", c.stored}});
        LoadBarProfiles();
        // Shows that an odd Name neither ends the items nor is taken for one of them; the mark,
        // which was not stored, must stay off as well.
        EXPECT_EQ(static_cast<const std::vector<std::wstring>&>(g_barProfiles[1]),
                  (std::vector<std::wstring>{L"Tasks"}));
        EXPECT_EQ(g_barProfiles[1].name, c.name);
        EXPECT_FALSE(g_barProfiles[1].keepsOrder);
    }
}

} // namespace
