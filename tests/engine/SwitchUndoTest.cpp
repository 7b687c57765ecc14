// What a switch keeps for its undo: the stored form on its own, then switches
// and undos on the test's registry, with the record in each state that a
// switch cut short can leave it in, and in states no switch leaves.

#include "engine/SwitchUndo.h"
#include "engine/TodayItems.h"

#include "tests/support/RegistryTree.h"
#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

KeptValue Dword(DWORD value)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return {REG_DWORD, {bytes, bytes + sizeof value}};
}

KeptValue Text(const std::wstring& text)
{
    return {REG_SZ, Utf16Bytes(text + std::wstring(1, L'\0'))};
}

KeptScreen Items(int count)
{
    KeptScreen screen;
    for (int i = 0; i < count; ++i)
        screen.push_back({L"Item " + std::to_wstring(i), Dword(i % 2), Dword(i)});
    return screen;
}

std::vector<RegValue> AsRegValues(const std::vector<std::vector<BYTE>>& values)
{
    std::vector<RegValue> read;
    for (size_t place = 0; place < values.size(); ++place)
        read.push_back({KeptValueName(place), REG_BINARY, values[place]});
    return read;
}

TEST(KeptScreenTest, TheStoredFormHoldsTheScreenWholeInValuesOfBoundedSize)
{
    const struct {
        const char* what;
        KeptScreen screen;
        size_t values;
    } cases[] = {
        {"no items", {}, 1},
        {"both values", {{L"Calendar", Dword(1), Dword(2)}}, 1},
        {"no values", {{L"Notes", std::nullopt, std::nullopt}}, 1},
        {"only an order", {{L"Tasks", std::nullopt, Dword(0)}}, 1},
        {"values of other types and sizes",
         {{L"Inbox", Text(L"1"), KeptValue{REG_BINARY, {}}},
          {L"Date", KeptValue{REG_QWORD, std::vector<BYTE>(8, 0xAB)}, Text(L"first")}},
         1},
        {"the longest name", {{std::wstring(255, L'n'), Dword(1), std::nullopt}}, 1},
        {"a value longer than a stored value",
         {{L"Big", KeptValue{REG_BINARY, std::vector<BYTE>(10000, 7)}, Dword(1)}},
         3},
        {"a thousand items", Items(1000), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::vector<BYTE>> values = KeptScreenValues(c.screen);
        EXPECT_EQ(values.size(), c.values);
        for (const std::vector<BYTE>& value : values)
            EXPECT_LE(value.size(), kKeptValueBytes);
        const std::vector<RegValue> read = AsRegValues(values);
        EXPECT_EQ(KeptValueCount(read[0]), values.size());
        const std::optional<KeptScreen> screen = KeptScreenOf(read);
        ASSERT_TRUE(screen.has_value());
        EXPECT_EQ(*screen, c.screen);
    }
}

// A stored run whose head and checksum are right, for runs that no switch
// writes: the head is the mark "PVU1", the number of values, the run's length
// and its FNV-1a checksum.
std::vector<RegValue> ValuesOfRun(const std::vector<BYTE>& run)
{
    DWORD sum = 2166136261u;
    for (const BYTE byte : run)
        sum = (sum ^ byte) * 16777619u;
    const DWORD head[] = {0x31555650, 1, static_cast<DWORD>(run.size()), sum};
    std::vector<BYTE> first(reinterpret_cast<const BYTE*>(head),
                            reinterpret_cast<const BYTE*>(head) + sizeof head);
    first.insert(first.end(), run.begin(), run.end());
    return {{kUndoValue, REG_BINARY, first}};
}

template <typename Number>
void Append(std::vector<BYTE>& run, Number number)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    run.insert(run.end(), bytes, bytes + sizeof number);
}

// One item named "Date" that held a DWORD "Enabled", as a switch keeps it,
// with `held` for the flags of the values it held.
std::vector<BYTE> RunOfDate(DWORD count, BYTE held)
{
    std::vector<BYTE> run;
    Append(run, count);
    Append(run, WORD{4});
    for (const wchar_t c : std::wstring(L"Date"))
        Append(run, c);
    Append(run, held);
    Append(run, DWORD{REG_DWORD});
    Append(run, DWORD{4});
    Append(run, DWORD{1});
    return run;
}

TEST(KeptScreenTest, AnythingButWholeValuesOfOursHoldsNoScreen)
{
    const std::vector<RegValue> whole = AsRegValues(KeptScreenValues(Items(200)));
    ASSERT_EQ(whole.size(), 3u);
    ASSERT_TRUE(KeptScreenOf(whole).has_value());
    ASSERT_TRUE(KeptScreenOf(ValuesOfRun(RunOfDate(1, 1))).has_value()) << "the run by hand";
    using Change = std::function<void(std::vector<RegValue>&)>;
    const struct {
        const char* what;
        std::vector<RegValue> values;
        Change change;
    } cases[] = {
        {"none at all", {}, [](auto&) {}},
        {"the first as text", whole, [](auto& v) { v[0].type = REG_SZ; }},
        {"the first as a DWORD", whole,
         [](auto& v) { v[0] = {kUndoValue, REG_DWORD, {1, 0, 0, 0}}; }},
        {"the first empty", whole, [](auto& v) { v[0].data.clear(); }},
        {"the first cut inside its head", whole, [](auto& v) { v[0].data.resize(15); }},
        {"the first a byte short", whole, [](auto& v) { v[0].data.pop_back(); }},
        {"another mark", whole, [](auto& v) { v[0].data[0] ^= 1; }},
        {"another number of values", whole, [](auto& v) { v[0].data[4] = 2; }},
        {"another length", whole, [](auto& v) { v[0].data[8] ^= 1; }},
        {"a part missing", whole, [](auto& v) { v.pop_back(); }},
        {"a part more", whole, [](auto& v) { v.push_back(v.back()); }},
        {"a part as text", whole, [](auto& v) { v[1].type = REG_SZ; }},
        {"a part a byte short", whole, [](auto& v) { v[2].data.pop_back(); }},
        {"a part a byte longer", whole, [](auto& v) { v[2].data.push_back(0); }},
        {"a byte of a part changed", whole, [](auto& v) { v[1].data[100] ^= 0x40; }},
        {"a byte of the first changed", whole, [](auto& v) { v[0].data[200] ^= 0x40; }},
        {"a part of another record", whole,
         [](auto& v) {
             KeptScreen other = Items(200);
             for (KeptItem& item : other)
                 item.enabled = Dword(1);
             v[1] = AsRegValues(KeptScreenValues(other))[1];
         }},
        {"more items counted than held", ValuesOfRun(RunOfDate(2, 1)), [](auto&) {}},
        {"a byte after the last item", ValuesOfRun(RunOfDate(1, 1)),
         [](auto& v) {
             std::vector<BYTE> run = RunOfDate(1, 1);
             run.push_back(0);
             v = ValuesOfRun(run);
         }},
        {"a value said to be held that is not there", ValuesOfRun(RunOfDate(1, 3)), [](auto&) {}},
        {"a flag of no value", ValuesOfRun(RunOfDate(1, 5)), [](auto&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RegValue> values = c.values;
        c.change(values);
        EXPECT_FALSE(KeptScreenOf(values).has_value());
    }
    // Names that name no item, or one item twice, whole and checked as they are.
    const struct {
        const char* what;
        KeptScreen screen;
    } names[] = {
        {"an empty name", {{L"", Dword(1), std::nullopt}}},
        {"a backslash", {{L"Date\\Sub", Dword(1), std::nullopt}}},
        {"a zero", {{std::wstring(L"Da\0te", 5), Dword(1), std::nullopt}}},
        {"too long for a key", {{std::wstring(256, L'n'), Dword(1), std::nullopt}}},
        {"one item twice", {{L"Date", Dword(1), std::nullopt}, {L"DATE", Dword(0), std::nullopt}}},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(KeptScreenOf(AsRegValues(KeptScreenValues(c.screen))).has_value());
    }
}

const std::wstring kItems = kDeviceItemsKey;
const std::wstring kStore = kDeviceStoreKey;

class SwitchUndoTest : public ::testing::Test {
protected:
    // A Today screen set up by hand on the device's own page: items on that
    // no profile names, "Order" on some and not on others, an "Enabled" that
    // another program wrote as text, an item never switched.
    void SetUp() override
    {
        SeedDevice({{
            {L"Calendar", 1, 2},
            {L"Date", 1, 0},
            {L"Pocket MSN", 1, 1},
            {L"Tasks", 0, 3},
            {L"Weather", 1},
            {L"Notes", std::nullopt},
        }});
        SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Inbox"), L"Enabled", L"1");
        g_barProfiles[1] = ProfileList{L"Tasks", L"Notes"};
        g_barProfiles[1].keepsOrder = true;
    }
    void TearDown() override
    {
        for (ProfileList& list : g_barProfiles)
            list.clear();
    }

    static RegistryTree Screen() { return ReadTree(HKEY_LOCAL_MACHINE, kItems); }
    static RegistryTree Store() { return ReadTree(HKEY_CURRENT_USER, kStore); }

    RegistrySandbox m_registry;
};

// Every "Enabled" and "Order" comes back byte for byte, missing ones as
// missing; a second undo brings the profile back, and a third the screen
// set up by hand again.
TEST_F(SwitchUndoTest, AnUndoBringsBackTheScreenBeforeTheSwitchAndASecondGoesForward)
{
    const RegistryTree byHand = Screen();
    EXPECT_TRUE(SwitchToProfile(1).empty());
    const RegistryTree profile = Screen();
    ASSERT_NE(profile, byHand);
    EXPECT_EQ(ItemOrder(L"Tasks"), 0u);
    EXPECT_EQ(ItemOrder(L"Notes"), 1u);

    for (const RegistryTree* expected : {&byHand, &profile, &byHand}) {
        const SwitchOutcome outcome = UndoLastSwitch();
        EXPECT_TRUE(outcome.ran);
        EXPECT_FALSE(outcome.nothingToUndo);
        EXPECT_TRUE(outcome.refused.empty());
        EXPECT_EQ(Screen(), *expected);
    }
}

// Every way a switch comes goes through the one switch: a profile applied
// after a save is kept as the bar's is.
TEST_F(SwitchUndoTest, AProfileAppliedAfterASaveIsUndoneToo)
{
    const RegistryTree byHand = Screen();
    EXPECT_TRUE(ApplyExclusively(ProfileList{L"Date"}).ran);
    ASSERT_NE(Screen(), byHand);
    const SwitchOutcome outcome = UndoExclusively();
    EXPECT_TRUE(outcome.ran && !outcome.nothingToUndo);
    EXPECT_EQ(Screen(), byHand);
}

TEST_F(SwitchUndoTest, AnItemGoneSinceIsPassedOverAndOneInstalledSinceIsLeftAsItIs)
{
    RegistryTree expected = Screen();
    SwitchToProfile(1);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Weather").c_str());
    AddTodayItem(DeviceItem{L"Games", 1, 7});
    const SwitchOutcome outcome = UndoLastSwitch();
    EXPECT_TRUE(outcome.refused.empty());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Weather")))
        << "the undo made an item that is gone";
    expected.erase(L"Weather");
    expected[L"Games"] = ReadTree(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Games"))[L""];
    EXPECT_EQ(Screen(), expected);
    EXPECT_EQ(ItemEnabled(L"Games"), 1u);
    EXPECT_EQ(ItemOrder(L"Games"), 7u);
}

// A store that no switch has kept anything in (an older copy's) has nothing
// to undo: the undo says so, writes nothing and does not refresh.
TEST_F(SwitchUndoTest, WithNothingKeptTheUndoWritesNothing)
{
    StoreProfile(0, {L"Date"});
    const RegistryTree screen = Screen(), store = Store();
    for (const auto undo : {&UndoLastSwitch, &UndoExclusively}) {
        const SwitchOutcome outcome = undo();
        EXPECT_TRUE(outcome.ran);
        EXPECT_TRUE(outcome.nothingToUndo);
        EXPECT_EQ(Screen(), screen);
        EXPECT_EQ(Store(), store);
    }
}

// Whatever the record's values hold when they are not ours whole, the undo
// says there is nothing to undo and writes nothing: not to the items, not to
// the record.
TEST_F(SwitchUndoTest, AnOddRecordIsNothingToUndoAndChangesNothing)
{
    const std::wstring part2 = KeptValueName(1);
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"text", [] { SetString(HKEY_CURRENT_USER, kStore, kUndoValue, L"Calendar"); }},
        {"a DWORD", [] { SetDword(HKEY_CURRENT_USER, kStore, kUndoValue, 1); }},
        {"empty", [] { SetRaw(HKEY_CURRENT_USER, kStore, kUndoValue, REG_BINARY, nullptr, 0); }},
        {"a byte changed",
         [] {
             std::vector<BYTE> data = ReadTree(HKEY_CURRENT_USER, kStore)[L""][kUndoValue].data;
             data[20] ^= 1;
             SetRaw(HKEY_CURRENT_USER, kStore, kUndoValue, REG_BINARY, data.data(),
                    static_cast<DWORD>(data.size()));
         }},
        {"a part that is missing",
         [part2] { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kStore.c_str(), part2.c_str()); }},
        {"a part as text", [part2] { SetString(HKEY_CURRENT_USER, kStore, part2, L"x"); }},
    };
    // Enough items for a record of several values.
    for (int i = 0; i < 200; ++i)
        AddTodayItem(L"Extra " + std::to_wstring(i), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchToProfile(1);
        ASSERT_TRUE(ValueExists(HKEY_CURRENT_USER, kStore, part2)) << "a record of one value";
        c.spoil();
        const RegistryTree screen = Screen(), store = Store();
        const SwitchOutcome outcome = UndoExclusively();
        EXPECT_TRUE(outcome.nothingToUndo);
        EXPECT_EQ(Screen(), screen);
        EXPECT_EQ(Store(), store);
    }
}

// The screen of a tree of the Items key as a switch keeps it.
KeptScreen KeptOf(const RegistryTree& items)
{
    KeptScreen screen;
    for (const auto& [path, values] : items) {
        if (path.empty())
            continue;
        KeptItem item{path, std::nullopt, std::nullopt};
        if (const auto enabled = values.find(L"Enabled"); enabled != values.end())
            item.enabled = KeptValue{enabled->second.type, enabled->second.data};
        if (const auto order = values.find(L"Order"); order != values.end())
            item.order = KeptValue{order->second.type, order->second.data};
        screen.push_back(item);
    }
    return screen;
}

void StoreValues(const std::vector<std::vector<BYTE>>& values, size_t from)
{
    for (size_t place = from; place < values.size(); ++place)
        SetRaw(HKEY_CURRENT_USER, kStore, KeptValueName(place), REG_BINARY, values[place].data(),
               static_cast<DWORD>(values[place].size()));
}

// The record in each state that a switch cut short leaves, seeded by hand:
// the last record let go; the new one's parts written but not its first
// value; the new one whole before any item was written; some items written.
// Either there is nothing to undo and the screen is as the switch found it,
// or the undo brings that screen back.
TEST_F(SwitchUndoTest, ASwitchCutShortAnywhereLeavesTheScreenBeforeItToComeBack)
{
    for (int i = 0; i < 200; ++i)
        AddTodayItem(L"Extra " + std::to_wstring(i), i % 2);
    const RegistryTree byHand = Screen();
    const std::vector<std::vector<BYTE>> found = KeptScreenValues(KeptOf(byHand));
    ASSERT_GT(found.size(), 1u);
    // The record of an earlier switch, from another screen.
    KeptScreen earlier = KeptOf(byHand);
    for (KeptItem& item : earlier)
        item.enabled = Dword(1);
    const auto cutAfter = [&earlier](const std::function<void(const CKeptScreenStore&)>& steps) {
        StoreValues(KeptScreenValues(earlier), 0);
        const CKeptScreenStore store;
        steps(store);
    };
    const struct {
        const char* what;
        std::function<void()> cut;
        bool nothingToUndo;
    } cases[] = {
        {"the last record let go", [&] { cutAfter([](const CKeptScreenStore&) {}); }, true},
        {"the new parts written, not the first value",
         [&] { cutAfter([&found](const CKeptScreenStore&) { StoreValues(found, 1); }); }, true},
        {"the new record whole, no item written yet",
         [&] { cutAfter([&](const CKeptScreenStore& store) { store.Keep(KeptOf(byHand)); }); },
         false},
        {"some items written",
         [&] {
             cutAfter([&](const CKeptScreenStore& store) {
                 store.Keep(KeptOf(byHand));
                 for (const wchar_t* item : {L"Calendar", L"Date", L"Extra 1", L"Extra 10"})
                     SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(item), L"Enabled", 0);
                 SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Notes"), L"Order", 0);
             });
             ASSERT_NE(Screen(), byHand);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.cut();
        const SwitchOutcome outcome = UndoLastSwitch();
        EXPECT_EQ(outcome.nothingToUndo, c.nothingToUndo);
        EXPECT_TRUE(outcome.refused.empty());
        EXPECT_EQ(Screen(), byHand);
    }
}

// A switch of a thousand items keeps them in a few values, and a shorter
// record lets the longer one's parts go.
TEST_F(SwitchUndoTest, AThousandItemsAreKeptInAFewValues)
{
    for (int i = 0; i < 1000; ++i)
        AddTodayItem(L"Item " + std::to_wstring(i), 1);
    SwitchToProfile(1);
    const size_t many = ValueNames(HKEY_CURRENT_USER, kStore).size();
    EXPECT_GT(many, 1u);
    EXPECT_LE(many, 20u);
    for (int i = 0; i < 1000; ++i)
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Item " + std::to_wstring(i)).c_str());
    SwitchToProfile(1);
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, kStore), std::vector<std::wstring>{kUndoValue});
}

// A store that takes no writes keeps nothing, and the switch goes on as it
// always did; the undo then has nothing to undo.
TEST_F(SwitchUndoTest, AStoreThatTakesNoWritesStillSwitches)
{
    m_registry.BreakUserRoot();
    EXPECT_TRUE(SwitchToProfile(1).empty());
    EXPECT_EQ(ItemEnabled(L"Tasks"), 1u);
    EXPECT_EQ(ItemEnabled(L"Calendar"), 0u);
    const RegistryTree switched = Screen();
    EXPECT_TRUE(UndoLastSwitch().nothingToUndo);
    EXPECT_EQ(Screen(), switched);
}

} // namespace
