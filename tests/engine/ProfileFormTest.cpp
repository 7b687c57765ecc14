// The stored form of a profile and what a save changes in it, on images of
// the keys alone: each case a profile key as it was and the list saved into
// it, and what the save writes, deletes and keeps for its note.

#include "engine/ProfileForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Counts size() + 1 characters so that the zero that c_str() puts behind the text is part of the
// data: L"A" becomes four bytes with Windows' two-byte wchar_t. The type is free so that the same
// bytes can stand under REG_EXPAND_SZ, which a save has to tell from REG_SZ.
RegValue Text(const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {name, type, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// The bytes lie in memory order, lowest first on Windows: 1 gives 01 00 00 00.
RegValue Dword(const std::wstring& name, DWORD value)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return {name, REG_DWORD, {bytes, bytes + sizeof value}};
}

std::vector<std::wstring> NamesOf(const Values& values)
{
    std::vector<std::wstring> names;
    for (const RegValue& value : values)
        names.push_back(value.name);
    return names;
}

ProfileList Named(std::vector<std::wstring> names, bool keepsOrder, std::wstring name)
{
    ProfileList list(std::move(names));
    list.keepsOrder = keepsOrder;
    list.name = std::move(name);
    return list;
}

// The length is passed because a string built from the bare literal would end at the zero and be
// just "Z".
const std::wstring kZeroNamed(L"Z\0ero", 5);

TEST(ProfileFormTest, ASaveChangesOnlyWhatDiffersAndKeepsWhatNoCallCanName)
{
    struct Case {
        const char* what;
        ProfileImage before;
        ProfileList list;
        bool createsKey;
        std::vector<std::wstring> sets, deletes, held, added;
    };
    // Held names the old values that the save overwrites or deletes, added the names that had no
    // value before. In the shorter list Today1 goes from A to B, Today2 from B to C and Today3 is
    // deleted, so all three are held and none is added. In the longer one Today2 is new, so it is
    // added and nothing is held.
    const Case cases[] = {
        {"a profile never saved", {}, {L"A", L"B"}, true, {L"Today1", L"Today2"}, {}, {},
         {L"Today1", L"Today2"}},
        {"an empty profile never saved", {}, {}, true, {}, {}, {}, {}},
        {"the same list again", {true, {Text(L"Today1", L"A"), Text(L"Today2", L"B")}},
         {L"A", L"B"}, false, {}, {}, {}, {}},
        {"the same list stored under names in other letter cases",
         {true, {Text(L"TODAY2", L"B"), Text(L"today1", L"A")}}, {L"A", L"B"}, false, {}, {}, {},
         {}},
        {"a shorter list, moved up",
         {true, {Text(L"Today1", L"A"), Text(L"Today2", L"B"), Text(L"Today3", L"C")}},
         {L"B", L"C"}, false, {L"Today1", L"Today2"}, {L"Today3"},
         {L"Today1", L"Today2", L"Today3"}, {}},
        {"a longer list, one name added at the end", {true, {Text(L"Today1", L"A")}},
         {L"A", L"B"}, false, {L"Today2"}, {}, {}, {L"Today2"}},
        {"a name of another type is written again", {true, {Text(L"Today1", L"A", REG_EXPAND_SZ)}},
         {L"A"}, false, {L"Today1"}, {}, {L"Today1"}, {}},
        {"another program's value goes, a zero-named one stays",
         {true, {Text(L"Foo", L"x"), Text(kZeroNamed, L"y"), Text(L"Today1", L"A")}}, {L"A"},
         false, {}, {L"Foo"}, {L"Foo"}, {}},
        {"the mark and the name are written", {true, {Text(L"Today1", L"A")}},
         Named({L"A"}, true, L"Work"), false, {L"KeepsOrder", L"Name"}, {}, {},
         {L"KeepsOrder", L"Name"}},
        {"the mark and the name go", {true, {Dword(L"KeepsOrder", 1), Text(L"Name", L"Work")}},
         {}, false, {}, {L"KeepsOrder", L"Name"}, {L"KeepsOrder", L"Name"}, {}},
        {"a mark of 2 is written as 1", {true, {Dword(L"KeepsOrder", 2)}},
         Named({}, true, L""), false, {L"KeepsOrder"}, {}, {L"KeepsOrder"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileImage before = c.before;
        // The cases list their values in any order, while the images handed on are sorted by name;
        // the target is checked for the same order.
        std::ranges::sort(before.values, ByName);
        const ProfileImage target = TargetImage(c.list, before);
        EXPECT_TRUE(target.exists);
        EXPECT_TRUE(std::ranges::is_sorted(target.values, ByName));
        EXPECT_EQ(ListOf(target), c.list) << "the target reads as the list";
        const ProfileChange change = ChangeOf(before, target);
        EXPECT_EQ(change.createsKey, c.createsKey);
        EXPECT_EQ(NamesOf(change.sets), c.sets);
        EXPECT_EQ(change.deletes, c.deletes);
        std::vector<std::wstring> held = NamesOf(change.held);
        // Held is sorted here because its order is left open; sets, deletes and added are compared
        // as they come.
        std::ranges::sort(held, [](const auto& a, const auto& b) { return CompareNames(a, b) < 0; });
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(change.added, c.added);
        // Creating the key counts as a change by itself: an empty profile never saved sets and
        // deletes nothing, and its change is still not empty.
        EXPECT_EQ(change.Empty(), !c.createsKey && c.sets.empty() && c.deletes.empty());
        EXPECT_EQ(FindValue(target.values, kZeroNamed) != nullptr,
                  FindValue(before.values, kZeroNamed) != nullptr)
            << "a zero-named value stays as it was";
    }
}

// Whatever a profile key holds, what it stands for is saved into it whole:
// the change from it to its target turns it into a key that reads the same.
TEST(ProfileFormTest, AListReadAndSavedAgainReadsTheSame)
{
    // The images hold things that a list may not carry over as stored: a gap before Today3, an
    // empty first name, blanks around the profile's name, a name of another type. That is why
    // lists are compared, and not an image with its target.
    const ProfileImage images[] = {
        {},
        {true, {}},
        {true, {Text(L"Today1", L"A"), Text(L"Today3", L"C")}},
        {true, {Text(L"Today1", L""), Text(L"Today2", L"B"), Dword(L"KeepsOrder", 1)}},
        {true, {Text(L"today1", L"A"), Text(L"Name", L"  Work  "), Text(L"Name2", L"x")}},
        {true, {Text(L"Today1", L"A"), Text(L"Name", L"Work", REG_EXPAND_SZ)}},
    };
    for (size_t at = 0; at < std::size(images); ++at) {
        SCOPED_TRACE("image " + std::to_string(at));
        ProfileImage before = images[at];
        std::ranges::sort(before.values, ByName);
        const ProfileList list = ListOf(before);
        const ProfileImage target = TargetImage(list, before);
        EXPECT_EQ(ListOf(target), list);
        // The target now plays the stored image, so a target built from it has to give the same
        // values; a difference here would make a repeated save write once more.
        EXPECT_TRUE(ChangeOf(target, TargetImage(list, target)).Empty())
            << "saved again, nothing changes";
    }
}

// The values of a long list, and those beside it, go by name whatever the
// count of its names: each count up to some past a thousand, a name, a mark,
// a switch and a zero-named value among them.
TEST(ProfileFormTest, ATargetOfAnyLengthGoesByName)
{
    ProfileList list = Named({}, true, L"Work");
    list.autoSwitch.at = 8 * 60;
    // Today5 is an old value: counts below five have to drop it from the target, larger ones
    // replace it with the list's fifth name.
    const ProfileImage before{true, {Text(kZeroNamed, L"y"), Text(L"Today5", L"Old")}};
    // Steps by 1 up to 120 and then by 37, ending at 1230. From ten names on, order by name and
    // order by number part: Today10 comes before Today2.
    for (size_t count = 0; count <= 1234; count += count < 120 ? 1 : 37) {
        SCOPED_TRACE(std::to_string(count) + " names");
        while (list.size() < count)
            list.push_back(L"Item " + std::to_wstring(list.size()));
        const ProfileImage target = TargetImage(list, before);
        EXPECT_TRUE(std::ranges::is_sorted(target.values, ByName));
        EXPECT_EQ(target.values.size(), count + 4)
            << "the zero-named one, the mark, the switch and the name beside the names";
        EXPECT_EQ(ListOf(target), list);
    }
}

} // namespace
