// The whole program over keys that other programs made or changed: a note of
// an unfinished save that Pivora did not write, profile and item keys that
// are registry links to other keys, and a mark of the wrong type. What the
// user sees (the messages, the exit codes, the Today screen) and what the
// keys hold afterwards.

#include "tests/support/ProgramRun.h"

#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::wstring kNote = std::wstring(kDeviceStoreKey) + L"\\Saving";
const wchar_t kSetAside[] =
    L"The note of an unfinished save, HKEY_CURRENT_USER\\Software\\Quenlor\\Pivora\\Saving, "
    L"does not fit the profiles as they are. It was set aside as Saving.SetAside, and each "
    L"profile that it does not fit was left as it is.";
const wchar_t kNotMoved[] =
    L"The note of an unfinished save, HKEY_CURRENT_USER\\Software\\Quenlor\\Pivora\\Saving, "
    L"does not fit the profiles as they are, and it cannot be moved. The profiles were left as "
    L"they are, and they cannot be saved until it is removed.";

// Calendar is on; each profile names one item.
const DeviceSeed kDevice = {
    {{L"Calendar", 1, 1}, {L"Date", 0, 0}, {L"Tasks", 0, 2}},
    {{L"Calendar"}, {L"Date"}, {L"Tasks"}},
};

std::vector<std::optional<DWORD>> Enabled()
{
    std::vector<std::optional<DWORD>> values;
    for (const DeviceItem& item : kDevice.items)
        values.push_back(ItemEnabled(item.name));
    return values;
}

std::vector<ProfileNames> StoredProfiles()
{
    return {StoredProfile(0), StoredProfile(1), StoredProfile(2)};
}

class HostileStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SeedFreshDevice(kDevice); }

    SavedDevice m_device;
};

// A note that this program did not write changes no profile and stops no
// start: the first start that meets it says so, once, sets it aside and
// switches as ever; the next start says nothing.
TEST_F(HostileStoreTest, ANoteThatDoesNotFitIsToldOnceAndDestroysNothing)
{
    const auto emptyAdded = [] {
        for (int number = 1; number <= 3; ++number)
            CreateKey(HKEY_CURRENT_USER, kNote + L"\\Profile" + std::to_wstring(number) +
                                             L"\\Added");
    };
    const struct {
        const char* what;
        std::function<void()> seed;
    } cases[] = {
        {"pending 0x701, empty Added keys",
         [&] { SetDword(HKEY_CURRENT_USER, kNote, L"Pending", 0x701); emptyAdded(); }},
        {"pending 0xFFFFFFFF, empty Added keys",
         [&] { SetDword(HKEY_CURRENT_USER, kNote, L"Pending", 0xFFFFFFFF); emptyAdded(); }},
        {"a pending profile that the note holds nothing for",
         [] { SetDword(HKEY_CURRENT_USER, kNote, L"Pending", 0x2); }},
        {"a REG_SZ \"1\"", [] { SetString(HKEY_CURRENT_USER, kNote, L"Pending", L"1"); }},
        {"a note for one profile flagged for three",
         [] {
             SetDword(HKEY_CURRENT_USER, kNote, L"Pending", 0x7);
             SetString(HKEY_CURRENT_USER, kNote + L"\\Profile1", L"Today1", L"Tasks");
             CreateKey(HKEY_CURRENT_USER, kNote + L"\\Profile1\\Added");
         }},
    };
    for (const auto& c : cases) {
        for (const wchar_t* arguments : {L"-p3", L"-p0"}) {
            SCOPED_TRACE(std::string(c.what) + ", then " +
                         testing::PrintToString(std::wstring(arguments)));
            SeedFreshDevice(kDevice);
            c.seed();
            const ProgramOutcome first = RunToEnd(arguments);
            ASSERT_FALSE(first.told.empty()) << "the user was not told";
            EXPECT_EQ(first.told.front(), kSetAside);
            EXPECT_EQ(first.exitCode, 0u);
            EXPECT_EQ(StoredProfiles(), kDevice.profiles);
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNote));

            const ProgramOutcome next = RunToEnd(L"-p1");
            EXPECT_EQ(next.told, std::vector<std::wstring>{}) << "told once";
            EXPECT_EQ(next.exitCode, 0u);
            EXPECT_EQ(Enabled(), (std::vector<std::optional<DWORD>>{1, 0, 0}));
            EXPECT_EQ(StoredProfiles(), kDevice.profiles);
        }
    }
}

// A note key that refuses to be read cannot be set aside: every start says
// so and goes on with the profiles as they are.
TEST_F(HostileStoreTest, ANoteThatRefusesToBeReadStopsNoStart)
{
    SetDword(HKEY_CURRENT_USER, kNote, L"Pending", 0x701);
    const UnreadableKey refusing(HKEY_CURRENT_USER, kNote);
    for (const wchar_t* arguments : {L"-p3", L"-p2"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(arguments)));
        const ProgramOutcome run = RunToEnd(arguments);
        EXPECT_EQ(run.told, std::vector<std::wstring>{kNotMoved});
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(StoredProfiles(), kDevice.profiles);
    }
    EXPECT_EQ(Enabled(), (std::vector<std::optional<DWORD>>{0, 1, 0}));
}

// Profile 2 a link to the Date item's key, Profile 3 a link to another key
// of the user's: neither is read as a profile, nothing is switched from them
// and nothing is written through them; Settings does not open over them.
// Profile 1 switches as ever.
TEST_F(HostileStoreTest, AProfileKeyThatIsALinkIsRefusedAndTold)
{
    const std::wstring other = L"Software\\PivoraTest\\Other";
    const SavedKey otherSaved(HKEY_CURRENT_USER, other);
    SetString(HKEY_CURRENT_USER, other, L"Today1", L"Tasks");
    SetDword(HKEY_CURRENT_USER, other, L"Kept", 7);
    const StoredValue otherToday = ReadValue(HKEY_CURRENT_USER, other, L"Today1");
    RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(1).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(2).c_str());
    const RegistryLink second(HKEY_CURRENT_USER, DeviceProfilePath(1), HKEY_LOCAL_MACHINE,
                              DeviceItemPath(L"Date"));
    const RegistryLink third(HKEY_CURRENT_USER, DeviceProfilePath(2), HKEY_CURRENT_USER, other);
    const struct {
        const wchar_t* arguments;
        std::vector<std::wstring> told;
        DWORD exitCode;
        std::vector<std::optional<DWORD>> enabled;
    } cases[] = {
        {L"-p2", {L"Profile 2 cannot be read. Nothing was changed."}, 1, {1, 0, 0}},
        {L"-p3", {L"Profile 3 cannot be read. Nothing was changed."}, 1, {1, 0, 0}},
        {L"-p0", {L"Profile 2 cannot be read. Nothing was changed."}, 0, {1, 0, 0}},
        {L"-p1", {}, 0, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.arguments)));
        const ProgramOutcome run = RunToEnd(c.arguments);
        EXPECT_EQ(run.told, c.told);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(Enabled(), c.enabled);
        EXPECT_EQ(ItemOrder(L"Date"), std::optional<DWORD>(0)) << "the Date item's Order";
        EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Date")),
                  (std::vector<std::wstring>{L"Enabled", L"Order"}));
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, other, L"Today1").text, otherToday.text);
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, other, L"Kept").dword, 7u);
        EXPECT_EQ(StoredProfile(0), ProfileNames{L"Calendar"});
    }
}

// Settings open while another program makes Profile 2 a link to the Date
// item's key and Profile 3 one to another key of the user's: the save fails
// and says so, and writes nothing through either link.
TEST_F(HostileStoreTest, ASaveOverProfilesMadeLinksMeanwhileWritesNothingThroughThem)
{
    const std::wstring other = L"Software\\PivoraTest\\Other";
    const SavedKey otherSaved(HKEY_CURRENT_USER, other);
    SetString(HKEY_CURRENT_USER, other, L"Today1", L"Tasks");
    SetDword(HKEY_CURRENT_USER, other, L"Kept", 7);
    Process settings(PivoraCommandLine(L"-p0"));
    settings.Resume();
    const HWND dialog = WaitForProcessWindow(settings.Id(), L"Settings");
    ASSERT_NE(dialog, nullptr) << "Settings did not open";
    RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(1).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, DeviceProfilePath(2).c_str());
    const RegistryLink second(HKEY_CURRENT_USER, DeviceProfilePath(1), HKEY_LOCAL_MACHINE,
                              DeviceItemPath(L"Date"));
    const RegistryLink third(HKEY_CURRENT_USER, DeviceProfilePath(2), HKEY_CURRENT_USER, other);

    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_SAVE_SETTINGS, 0), 0);
    const HWND box = WaitForProcessMessageBox(settings.Id());
    ASSERT_NE(box, nullptr) << "the save said nothing";
    EXPECT_EQ(AnswerMessageBox(box).text, L"Error saving profiles.");
    ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "pivora.exe -p0 did not end";

    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Date")),
              (std::vector<std::wstring>{L"Enabled", L"Order"}));
    EXPECT_EQ(ItemOrder(L"Date"), std::optional<DWORD>(0));
    EXPECT_EQ(ItemEnabled(L"Date"), std::optional<DWORD>(0));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, other, L"Today1").text, L"Tasks");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, other, L"Kept").dword, 7u);
    EXPECT_EQ(StoredProfile(0), ProfileNames{L"Calendar"});
}

// An item key that is a link to another key: a switch writes nothing through
// it and says that it could not change it.
TEST_F(HostileStoreTest, AnItemKeyThatIsALinkIsNeverSwitched)
{
    const std::wstring other = L"Software\\PivoraTest\\Other";
    const SavedKey otherSaved(HKEY_CURRENT_USER, other);
    SetDword(HKEY_CURRENT_USER, other, L"Enabled", 1);
    const RegistryLink link(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Linked"), HKEY_CURRENT_USER,
                            other);
    const ProgramOutcome run = RunToEnd(L"-p2");
    EXPECT_EQ(run.told,
              std::vector<std::wstring>{L"These Today items could not be changed: Linked."});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(Enabled(), (std::vector<std::optional<DWORD>>{0, 1, 0}));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, other, L"Enabled").dword, 1u);
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, other), std::vector<std::wstring>{L"Enabled"});
}

// Only a REG_DWORD of four bytes holding 1 marks a profile as one that keeps
// an order: with any other type, the same four bytes included, a switch to it
// writes no "Order".
TEST_F(HostileStoreTest, OnlyADwordOneMarksAProfileThatKeepsAnOrder)
{
    const struct {
        const char* what;
        DWORD type;
        bool keepsOrder;
    } cases[] = {
        {"REG_DWORD", REG_DWORD, true},
        {"REG_BINARY", REG_BINARY, false},
        {"REG_SZ", REG_SZ, false},
        {"REG_NONE", REG_NONE, false},
        {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, false},
    };
    const BYTE one[] = {1, 0, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        StoreProfile(0, {L"Tasks", L"Date"});
        SetRaw(HKEY_CURRENT_USER, DeviceProfilePath(0), L"KeepsOrder", c.type, one, sizeof one);
        const ProgramOutcome run = RunToEnd(L"-p1");
        EXPECT_EQ(run.told, std::vector<std::wstring>{});
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(Enabled(), (std::vector<std::optional<DWORD>>{0, 1, 1}));
        EXPECT_EQ(ItemOrder(L"Tasks"), std::optional<DWORD>(c.keepsOrder ? 0 : 2));
        EXPECT_EQ(ItemOrder(L"Date"), std::optional<DWORD>(c.keepsOrder ? 1 : 0));
        EXPECT_EQ(ItemOrder(L"Calendar"), std::optional<DWORD>(1));
    }
}

} // namespace
