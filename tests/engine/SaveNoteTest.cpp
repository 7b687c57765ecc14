// The note that a save keeps beside the profiles, seeded state by state: as
// a save that was cut short leaves it (before its first change, after some,
// after all, with a key that it created), in the packed form that the
// program writes and in the keyed form of its earlier versions, as a save
// that was done leaves it, and as other programs leave a key of that name. Each read then sees every
// profile whole, as it was before that save or as another program wrote it
// since; a note that does not fit is set aside and told once, never acted on,
// and never stops a later read or save.

#include "engine/ProfileForm.h"
#include "engine/ProfileLock.h"
#include "engine/ProfileStore.h"
#include "engine/SaveNote.h"

#include "tests/support/Device.h"
#include "tests/support/RegistryTree.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::wstring kNote = std::wstring(kDeviceStoreKey) + L"\\Saving";
const std::wstring kSetAside = std::wstring(kDeviceStoreKey) + L"\\Saving.SetAside";

RegValue Item(int position, const std::wstring& name)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(name.c_str());
    return {L"Today" + std::to_wstring(position), REG_SZ,
            std::vector<BYTE>(bytes, bytes + (name.size() + 1) * sizeof(wchar_t))};
}

void StoreList(int number, const ProfileList& list)
{
    CreateKey(HKEY_CURRENT_USER, DeviceProfilePath(number - 1));
    for (size_t i = 0; i < list.size(); ++i)
        SetString(HKEY_CURRENT_USER, DeviceProfilePath(number - 1),
                  L"Today" + std::to_wstring(i + 1), list[i]);
}

// The save that every case cuts short: Profile 1 loses its first name and
// takes two more, Profile 2 loses its last, and Profile 3, which had no key,
// is made with one name.
const ProfileSet kBefore = {ProfileList{L"A", L"B", L"C"}, ProfileList{L"Keep", L"Old"},
                            ProfileList{}};
const ProfileSet kAfter = {ProfileList{L"B", L"C", L"D", L"E"}, ProfileList{L"Keep"},
                           ProfileList{L"X"}};

ProfileImages BeforeImages()
{
    return {ProfileImage{true, {Item(1, L"A"), Item(2, L"B"), Item(3, L"C")}},
            ProfileImage{true, {Item(1, L"Keep"), Item(2, L"Old")}}, ProfileImage{}};
}

// What the save changes, as the store works it out: the values it sets, in
// the order of their names, the names it deletes, and what it holds for the
// note.
std::array<ProfileChange, kProfileCount> Changes()
{
    std::array<ProfileChange, kProfileCount> changes;
    changes[0].sets = {Item(1, L"B"), Item(2, L"C"), Item(3, L"D"), Item(4, L"E")};
    changes[0].held = {Item(1, L"A"), Item(2, L"B"), Item(3, L"C")};
    changes[0].added = {L"Today4"};
    changes[1].deletes = {L"Today2"};
    changes[1].held = {Item(2, L"Old")};
    changes[2].createsKey = true;
    changes[2].sets = {Item(1, L"X")};
    changes[2].added = {L"Today1"};
    return changes;
}

// The note of the save as the program's earlier versions wrote it: for each
// profile that it changes, a check of digests, a key holding the values it
// changes or deletes as they were, and below it a key naming each value it
// adds; "Pending" last.
void WriteKeyedNote(const ProfileImages& before,
                    const std::array<ProfileChange, kProfileCount>& changes)
{
    const auto digestOf = [](const RegValue& value) { return DigestOf({true, {value}}); };
    DWORD pending = 0;
    for (int index = 0; index < kProfileCount; ++index) {
        const ProfileChange& change = changes[index];
        if (change.Empty())
            continue;
        pending |= (1u << index) | (change.createsKey ? 1u << (index + 8) : 0);
        std::vector<std::pair<std::wstring, unsigned long long>> written;
        for (const RegValue& value : change.sets)
            written.emplace_back(value.name, digestOf(value));
        for (const std::wstring& name : change.deletes)
            written.emplace_back(name, 0);
        std::ranges::sort(written, [](const auto& a, const auto& b) {
            return CompareNames(a.first, b.first) < 0;
        });
        std::vector<unsigned long long> check{DigestOf(before[index])};
        for (const auto& [name, digest] : written)
            check.push_back(digest);
        const std::wstring number = std::to_wstring(index + 1);
        SetRaw(HKEY_CURRENT_USER, kNote, L"Check" + number, REG_BINARY, check.data(),
               static_cast<DWORD>(check.size() * sizeof check[0]));
        const std::wstring held = kNote + L"\\Profile" + number;
        CreateKey(HKEY_CURRENT_USER, held + L"\\Added");
        for (const RegValue& value : change.held)
            SetRaw(HKEY_CURRENT_USER, held, value.name, value.type, value.data.data(),
                   static_cast<DWORD>(value.data.size()));
        for (const std::wstring& name : change.added)
            SetRaw(HKEY_CURRENT_USER, held + L"\\Added", name, REG_NONE, nullptr, 0);
    }
    SetDword(HKEY_CURRENT_USER, kNote, L"Pending", pending);
}

std::array<unsigned long long, kProfileCount> DigestsOf(const ProfileImages& images)
{
    return {DigestOf(images[0]), DigestOf(images[1]), DigestOf(images[2])};
}

enum class Form { Packed, Keyed };

const char* NameOf(Form form)
{
    return form == Form::Packed ? "the packed note" : "the keyed note of earlier versions";
}

void WriteNote(Form form, const std::array<ProfileChange, kProfileCount>& changes)
{
    if (form == Form::Packed)
        ASSERT_TRUE(WriteSaveNote(DigestsOf(BeforeImages()), changes));
    else
        WriteKeyedNote(BeforeImages(), changes);
}

// The save's writes to the profiles, one by one in its order.
const std::vector<std::function<void()>> kSteps = {
    [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today1", L"B"); },
    [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today2", L"C"); },
    [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today3", L"D"); },
    [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today4", L"E"); },
    [] { RegDeleteKeyValueW(HKEY_CURRENT_USER, DeviceProfilePath(1).c_str(), L"Today2"); },
    [] { CreateKey(HKEY_CURRENT_USER, DeviceProfilePath(2)); },
    [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(2), L"Today1", L"X"); },
};

// The profiles as a save left them when it was cut short after `steps` of
// its writes, with its note in form.
void SeedCutSave(size_t steps, Form form = Form::Packed)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
    StoreList(1, kBefore[0]);
    StoreList(2, kBefore[1]);
    WriteNote(form, Changes());
    for (size_t step = 0; step < steps; ++step)
        kSteps[step]();
}

class SaveNoteTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ClearBarProfiles();
        g_editProfiles = {};
    }

    // The profiles as a read sees them, and what it told.
    ProfileSet Read(StoreRead& read)
    {
        read = LoadBarProfiles();
        const ProfileSet profiles = g_barProfiles;
        ClearBarProfiles();
        return profiles;
    }
    ProfileSet Read()
    {
        StoreRead read;
        const ProfileSet profiles = Read(read);
        EXPECT_EQ(read.note, L"") << "nothing to tell";
        return profiles;
    }

    RegistrySandbox m_registry;
};

TEST_F(SaveNoteTest, ASaveCutShortAnywhereIsUndoneAndTheNoteGoes)
{
    for (const Form form : {Form::Packed, Form::Keyed})
        for (size_t steps = 0; steps <= kSteps.size(); ++steps) {
            SCOPED_TRACE(std::string(NameOf(form)) + ", cut after " + std::to_string(steps) +
                         " of " + std::to_string(kSteps.size()) + " writes");
            SeedCutSave(steps, form);
            StoreRead read;
            EXPECT_EQ(Read(read), kBefore);
            EXPECT_EQ(read.status, StoreStatus::Done);
            EXPECT_EQ(read.note, L"") << "a note of ours that fits is acted on without a word";
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote));
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, DeviceProfilePath(2)))
                << "the key the save made";
            EXPECT_EQ(Read(), kBefore) << "read again";
        }
}

// Each state that a note can be left in, seeded by hand, met by each read
// and each save: every one sees the three profiles whole, as they were before
// the note's save or as it saved them, and leaves no note behind.
TEST_F(SaveNoteTest, EachReadAndEachSaveSeesTheProfilesWholeWhateverTheNoteSays)
{
    const auto noPending = [] {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kNote.c_str(), L"Pending");
    };
    const auto otherShape = [] {
        SetString(HKEY_CURRENT_USER, kNote, L"Pending", L"1");
    };
    const struct {
        const char* what;
        Form form;
        size_t steps;  // of the save cut short
        std::function<void()> seed;
        ProfileSet whole;
        bool told;  // the reader tells the user of a note set aside
    } states[] = {
        {"cut before its first change", Form::Packed, 0, [] {}, kBefore, false},
        {"cut after some of its changes", Form::Packed, 3, [] {}, kBefore, false},
        {"cut after it created a key", Form::Packed, 6, [] {}, kBefore, false},
        {"cut after all its changes", Form::Packed, kSteps.size(), [] {}, kBefore, false},
        {"a leftover with nothing pending", Form::Packed, kSteps.size(), noPending, kAfter, false},
        {"a note of another shape than ours", Form::Packed, 0, otherShape, kBefore, true},
        {"an earlier version's save cut before its first change", Form::Keyed, 0, [] {}, kBefore,
         false},
        {"an earlier version's save cut after some of its changes", Form::Keyed, 3, [] {},
         kBefore, false},
        {"an earlier version's save cut after it created a key", Form::Keyed, 6, [] {}, kBefore,
         false},
        {"an earlier version's save cut after all its changes", Form::Keyed, kSteps.size(), [] {},
         kBefore, false},
        {"an earlier version's leftover with nothing pending", Form::Keyed, kSteps.size(),
         noPending, kAfter, false},
    };
    // What another save writes: each profile other than either version.
    const ProfileSet saved = {ProfileList{L"N"}, ProfileList{L"M", L"Keep"},
                              ProfileList{L"P"}};
    const struct {
        const char* what;
        // Runs it; answers what a read sees after it, given the profiles whole.
        std::function<ProfileSet(const ProfileSet& whole, bool told)> run;
    } accesses[] = {
        {"LoadBarProfiles",
         [](const ProfileSet& whole, bool told) {
             const StoreRead read = LoadBarProfiles();
             EXPECT_EQ(read.status, StoreStatus::Done);
             EXPECT_EQ(read.note, told ? SetAsideNoteText(true) : L"");
             EXPECT_EQ(g_barProfiles, whole);
             return whole;
         }},
        {"LoadEditProfiles",
         [](const ProfileSet& whole, bool told) {
             StoreStamp seen;
             const StoreRead read = LoadEditProfiles(seen);
             EXPECT_EQ(read.status, StoreStatus::Done);
             EXPECT_EQ(read.note, told ? SetAsideNoteText(true) : L"");
             EXPECT_EQ(g_editProfiles, whole);
             return whole;
         }},
        {"LoadEditProfile of each profile, under the lock",
         [](const ProfileSet& whole, bool) {
             const CProfileLock exclusive;
             EXPECT_TRUE(exclusive.IsHeld());
             for (int index = kProfileCount - 1; index >= 0; --index)
                 LoadEditProfile(index);
             EXPECT_EQ(g_editProfiles, whole);
             return whole;
         }},
        {"ReadStoredSwitches, under the lock",
         [](const ProfileSet& whole, bool) {
             const CProfileLock exclusive;
             EXPECT_TRUE(exclusive.IsHeld());
             EXPECT_EQ(ReadStoredSwitches(),
                       (std::array<AutoSwitch, kProfileCount>{
                           whole[0].autoSwitch, whole[1].autoSwitch, whole[2].autoSwitch}));
             return whole;
         }},
        {"SaveAllProfiles",
         [&saved](const ProfileSet&, bool) {
             EXPECT_TRUE(SaveAllProfiles(saved));
             return saved;
         }},
        {"SaveEditProfile of profile 2",
         [&saved](const ProfileSet& whole, bool) {
             g_editProfiles = saved;
             const CProfileLock exclusive;
             EXPECT_TRUE(SaveEditProfile(1));
             return ProfileSet{whole[0], saved[1], whole[2]};
         }},
        // No key digests even, so that every profile has changed since this
        // editor saw it: none is written, and before tells what was stored.
        {"SaveEditedProfiles over profiles changed since, none edited",
         [&saved](const ProfileSet& whole, bool) {
             StoreStamp seen;
             seen.digests.fill(2);
             StoredProfiles before;
             EXPECT_EQ(SaveEditedProfiles(saved, 0, seen, before), StoreStatus::Done);
             EXPECT_EQ(before.lists, whole);
             return whole;
         }},
    };
    for (const auto& state : states)
        for (const auto& access : accesses) {
            SCOPED_TRACE(std::string(state.what) + ", then " + access.what);
            SeedCutSave(state.steps, state.form);
            state.seed();
            g_editProfiles = {};
            const ProfileSet after = access.run(state.whole, state.told);
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote)) << "no note is left";
            EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, kSetAside), state.told);
            EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, DeviceProfilePath(2)), !after[2].empty())
                << "Profile3's key is there only when a save made it";
            EXPECT_EQ(Read(), after) << "read again";
        }
}

TEST_F(SaveNoteTest, ALeftoverWithNothingPendingGoesAndTheProfilesStayAsSaved)
{
    SeedCutSave(kSteps.size());
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, kNote.c_str(), L"Pending"), ERROR_SUCCESS);
    EXPECT_EQ(Read(), kAfter);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSetAside));
}

// A save of long profiles keeps its note in several values: cut after all
// its writes, it is undone whole; with one of those values gone, the note is
// set aside and nothing is put back from it.
TEST_F(SaveNoteTest, ALongSavesNoteInSeveralValuesCountsOnlyWhole)
{
    ProfileList before, after;
    for (int i = 0; i < 2000; ++i) {
        before.push_back(L"Before " + std::to_wstring(i));
        after.push_back(L"After " + std::to_wstring(i));
    }
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the note whole" : "a part of the note gone");
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
        StoreList(1, before);
        ProfileImages images;
        images[0].exists = true;
        for (size_t i = 0; i < before.size(); ++i)
            images[0].values.push_back(Item(static_cast<int>(i + 1), before[i]));
        std::ranges::sort(images[0].values, ByName);
        std::array<ProfileChange, kProfileCount> changes;
        changes[0] = ChangeOf(images[0], TargetImage(after, images[0]));
        ASSERT_TRUE(WriteSaveNote(DigestsOf(images), changes));
        const std::vector<std::wstring> parts = ValueNames(HKEY_CURRENT_USER, kNote);
        ASSERT_GT(parts.size(), 3u) << "Pending and more than two values of the run";
        if (whole)
            StoreList(1, after);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kNote.c_str(), L"Held2");

        StoreRead read;
        EXPECT_EQ(Read(read)[0], before);
        EXPECT_EQ(read.note, whole ? L"" : SetAsideNoteText(true));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote));
    }
}

// Notes that this program did not write, and a real note over profiles that
// another program has written since: none is acted on where it does not
// fit; it is set aside, whole, and told once; and reads and saves go on.
TEST_F(SaveNoteTest, ANoteThatDoesNotFitIsSetAsideAndToldOnce)
{
    const auto pending = [](DWORD value) { SetDword(HKEY_CURRENT_USER, kNote, L"Pending", value); };
    const auto emptyAdded = [](int count) {
        for (int number = 1; number <= count; ++number)
            CreateKey(HKEY_CURRENT_USER, kNote + L"\\Profile" + std::to_wstring(number) +
                                             L"\\Added");
    };
    // The packed note's first value with one byte changed by change.
    const auto changeRun = [](const std::function<void(std::vector<BYTE>&)>& change) {
        std::vector<BYTE> run = ReadTree(HKEY_CURRENT_USER, kNote).at(L"").at(L"Held").data;
        change(run);
        SetRaw(HKEY_CURRENT_USER, kNote, L"Held", REG_BINARY, run.data(),
               static_cast<DWORD>(run.size()));
    };
    const auto flagThree = [&] {
        pending(ReadValue(HKEY_CURRENT_USER, kNote, L"Pending").dword | 0x7);
    };
    const auto forOneProfile = [](Form form) {
        RegDeleteTreeW(HKEY_CURRENT_USER, kNote.c_str());
        auto changes = Changes();
        changes[1] = changes[2] = {};
        WriteNote(form, changes);
    };
    const struct {
        const char* what;
        Form form;
        size_t steps;  // of the real save cut short first; kSteps.size() + 1: none
        std::function<void()> seed;
        ProfileSet expected;
    } cases[] = {
        {"pending 0x701, empty Added keys", Form::Keyed, kSteps.size() + 1,
         [&] { pending(0x701); emptyAdded(3); }, kBefore},
        {"pending 0xFFFFFFFF, empty Added keys", Form::Keyed, kSteps.size() + 1,
         [&] { pending(0xFFFFFFFF); emptyAdded(3); }, kBefore},
        {"a pending profile that the note holds nothing for", Form::Keyed, kSteps.size() + 1,
         [&] { pending(0x2); }, kBefore},
        {"a packed note without its run", Form::Packed, kSteps.size() + 1,
         [&] { pending(0x10002); }, kBefore},
        {"a REG_SZ \"1\"", Form::Keyed, kSteps.size() + 1,
         [] { SetString(HKEY_CURRENT_USER, kNote, L"Pending", L"1"); }, kBefore},
        {"a keyed note for one profile flagged for three", Form::Keyed, 0,
         [&] { forOneProfile(Form::Keyed); flagThree(); }, kBefore},
        {"a packed note for one profile flagged for three", Form::Packed, 0,
         [&] { forOneProfile(Form::Packed); flagThree(); }, kBefore},
        {"a packed note flagged as keyed", Form::Packed, 0,
         [&] { pending(ReadValue(HKEY_CURRENT_USER, kNote, L"Pending").dword & 0xFFFF); },
         kBefore},
        {"a note without its checks", Form::Keyed, 2,
         [] {
             for (const wchar_t* check : {L"Check1", L"Check2", L"Check3"})
                 RegDeleteKeyValueW(HKEY_CURRENT_USER, kNote.c_str(), check);
         },
         {ProfileList{L"B", L"C", L"C"}, kBefore[1], kBefore[2]}},
        {"a check one digest short", Form::Keyed, 2,
         [] { SetRaw(HKEY_CURRENT_USER, kNote, L"Check1", REG_BINARY, "12345678", 8); },
         {ProfileList{L"B", L"C", L"C"}, kBefore[1], kBefore[2]}},
        {"a run with a byte changed", Form::Packed, 2,
         [&] { changeRun([](std::vector<BYTE>& run) { run.back() ^= 1; }); },
         {ProfileList{L"B", L"C", L"C"}, kBefore[1], kBefore[2]}},
        {"a run of another record's mark", Form::Packed, 2,
         [&] { changeRun([](std::vector<BYTE>& run) { run[0] ^= 1; }); },
         {ProfileList{L"B", L"C", L"C"}, kBefore[1], kBefore[2]}},
        {"a run one byte short", Form::Packed, 2,
         [&] { changeRun([](std::vector<BYTE>& run) { run.pop_back(); }); },
         {ProfileList{L"B", L"C", L"C"}, kBefore[1], kBefore[2]}},
        {"another program wrote a value that the save writes", Form::Packed, 2,
         [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today1", L"Script"); },
         {ProfileList{L"Script", L"C", L"C"}, kBefore[1], kBefore[2]}},
        {"another program wrote a value that the save does not write", Form::Packed, 6,
         [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(2), L"Foo", L"Script"); }, kBefore},
        {"another program wrote a value that an earlier version's save writes", Form::Keyed, 2,
         [] { SetString(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Today1", L"Script"); },
         {ProfileList{L"Script", L"C", L"C"}, kBefore[1], kBefore[2]}},
        // Profile 1 is left as the script made it, and the others, which
        // still hold what the save left, are put back.
        {"a registry script replaced Profile 1", Form::Packed, 5,
         [] {
             RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(0).c_str());
             StoreList(1, {L"S1", L"S2"});
         },
         {ProfileList{L"S1", L"S2"}, kBefore[1], kBefore[2]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.form)) + ": " + c.what);
        if (c.steps <= kSteps.size()) {
            SeedCutSave(c.steps, c.form);
        } else {
            RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quenlor");
            StoreList(1, kBefore[0]);
            StoreList(2, kBefore[1]);
        }
        c.seed();
        const RegistryTree note = ReadTree(HKEY_CURRENT_USER, kNote);

        StoreRead read;
        EXPECT_EQ(Read(read), c.expected);
        EXPECT_EQ(read.status, StoreStatus::Done);
        EXPECT_EQ(read.note, SetAsideNoteText(true));
        EXPECT_NE(read.note.find(L"HKEY_CURRENT_USER\\Software\\Quenlor\\Pivora\\Saving,"),
                  std::wstring::npos)
            << "the note is named";
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote));
        EXPECT_EQ(ReadTree(HKEY_CURRENT_USER, kSetAside), note) << "set aside whole";

        EXPECT_EQ(Read(), c.expected) << "told once";
        g_editProfiles = kAfter;
        EXPECT_TRUE(SaveAllProfiles()) << "a save after it";
        EXPECT_EQ(Read(), kAfter);
    }
}

// A note that waits for a profile that cannot be read changes nothing yet:
// the other profiles read as they were before its save, and once the profile
// can be read the save is undone.
TEST_F(SaveNoteTest, ANoteWaitsForAProfileThatRefusesToBeRead)
{
    SeedCutSave(5);
    {
        const UnreadableKey refusing(HKEY_CURRENT_USER, DeviceProfilePath(1));
        StoreRead read;
        const ProfileSet profiles = Read(read);
        EXPECT_EQ(read.status, StoreStatus::Unreadable);
        EXPECT_FALSE(read.Read(1));
        EXPECT_EQ(read.note, L"");
        EXPECT_EQ(profiles[0], kBefore[0]);
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kNote));
        g_editProfiles = kAfter;
        EXPECT_FALSE(SaveAllProfiles());
    }
    EXPECT_EQ(Read(), kBefore);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote));
}

// A note key that refuses to be read cannot be set aside either: every read
// says so and reads the profiles as they are, and saves fail, until the key
// can be read again.
TEST_F(SaveNoteTest, ANoteThatRefusesToBeReadNeverStopsAReadAndIsToldEachTime)
{
    StoreList(1, kBefore[0]);
    StoreList(2, kBefore[1]);
    SetDword(HKEY_CURRENT_USER, kNote, L"Pending", 0x701);
    {
        const UnreadableKey refusing(HKEY_CURRENT_USER, kNote);
        for (int read = 0; read < 2; ++read) {
            SCOPED_TRACE("read " + std::to_string(read + 1));
            StoreRead told;
            EXPECT_EQ(Read(told), kBefore);
            EXPECT_EQ(told.status, StoreStatus::Done);
            EXPECT_EQ(told.note, SetAsideNoteText(false));
        }
        g_editProfiles = kAfter;
        EXPECT_FALSE(SaveAllProfiles());
    }
    StoreRead read;
    EXPECT_EQ(Read(read), kBefore);
    EXPECT_EQ(read.note, SetAsideNoteText(true));
    EXPECT_TRUE(SaveAllProfiles());
    EXPECT_EQ(Read(), kAfter);
}

// A note, or a key in a note of the keyed form, that is a link to a key of
// another program's: it is set aside without going through the link, and
// what the link leads to is left as it was.
TEST_F(SaveNoteTest, ALinkInTheNoteIsNeverGoneThrough)
{
    const std::wstring item = L"Software\\Microsoft\\Today\\Items\\Date";
    SetDword(HKEY_LOCAL_MACHINE, item, L"Enabled", 1);
    SetDword(HKEY_LOCAL_MACHINE, item, L"Order", 2);
    CreateKey(HKEY_LOCAL_MACHINE, item + L"\\Sub");
    const RegistryTree target = ReadTree(HKEY_LOCAL_MACHINE, item);
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the note is a link"
                           : "the keyed note's Profile2 is a link");
        SeedCutSave(whole ? 0 : 2, whole ? Form::Packed : Form::Keyed);
        if (whole)
            RegDeleteTreeW(HKEY_CURRENT_USER, kNote.c_str());
        else
            RegDeleteTreeW(HKEY_CURRENT_USER, (kNote + L"\\Profile2").c_str());
        const RegistryLink link(HKEY_CURRENT_USER, whole ? kNote : kNote + L"\\Profile2",
                                HKEY_LOCAL_MACHINE, item);

        StoreRead read;
        const ProfileSet profiles = Read(read);
        EXPECT_EQ(read.note, SetAsideNoteText(true));
        EXPECT_EQ(profiles[1], kBefore[1]);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote));
        EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, item), target);
        g_editProfiles = kAfter;
        EXPECT_TRUE(SaveAllProfiles());
        EXPECT_EQ(Read(), kAfter);
        EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, item), target);
    }
}

} // namespace
