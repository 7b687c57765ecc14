#include "engine/TodayItems.h"

#include "engine/ProfileLock.h"
#include "engine/SwitchRequest.h"
#include "engine/SwitchUndo.h"
#include "engine/TodayRefresh.h"
#include "platform/Files.h"
#include "platform/NamedLock.h"
#include "platform/Registry.h"
#include "platform/StableOrder.h"
#include "platform/Text.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

const wchar_t kTodayItemsKey[] = L"Software\\Microsoft\\Today\\Items";

namespace {

// Items that the editor never offers, whatever their keys hold. The quotes
// are part of the second name.
const wchar_t* const kExcludedItems[] = {L"Pocket MSN", L"\"Internet Calling\""};

bool IsExcluded(const TodayItemName& name)
{
    for (const wchar_t* excluded : kExcludedItems)
        if (CompareNames(name, excluded) == 0)
            return true;
    return false;
}

// An item is one direct subkey of the Items key. A name that holds a
// backslash would reach a key below an item (or the Items key itself, for an
// empty name) and names no item; nor does one longer than a key's name can
// be, which the registry would refuse rather than not find.
bool IsItemName(const TodayItemName& name)
{
    return !name.empty() && name.size() <= CRegKey::kLongestKeyName &&
           name.find(L'\\') == std::wstring::npos;
}

std::wstring ItemKeyPath(const TodayItemName& name)
{
    return Joined({kTodayItemsKey, L"\\", name});
}

// The names of all items, or none when the Items key cannot be opened. The key
// is closed before the caller touches any item.
ProfileList ReadItemNames()
{
    ProfileList names;
    for (TodayItem& item : ReadTodayItems(0))
        names.push_back(std::move(item.name));
    return names;
}

// An item is offered when it is not excluded and names no library, or when
// its library exists. A library named without a folder lives in \Windows\.
bool IsOffered(const TodayItemName& name, const CRegKey& item)
{
    if (IsExcluded(name))
        return false;
    std::wstring library;
    if (!ReadStringValue(item, L"Dll", library))
        return true;
    if (library.find(L'\\') == std::wstring::npos)
        library.insert(0, L"\\Windows\\");
    return FileExists(library);
}

// Whether the Today screen shows the item: its "Enabled" holds the DWORD 1.
// Nothing when its key cannot be read.
std::optional<bool> ReadEnabled(const TodayItemName& name)
{
    CRegKey item;
    if (item.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name), KeyAccess::Read) != ERROR_SUCCESS)
        return std::nullopt;
    return ReadDwordValue(item, L"Enabled") == 1u;
}

// What a write to an item came to.
enum class ItemWrite {
    Written,
    Absent,   // no such item, or a name that names none: nothing to write
    Refused,  // the item is there, but its key or its "Enabled" refused the write
};

// Writes the item's "Enabled", and its "Order" when one is given, and flushes
// the item: one open and one flush for both.
ItemWrite WriteTodayItem(const TodayItemName& name, bool enable, const DWORD* order)
{
    NoteLockProgress();
    if (!IsItemName(name))
        return ItemWrite::Absent;
    CRegKey item;
    const LONG opened = item.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name), KeyAccess::Write);
    if (opened == ERROR_FILE_NOT_FOUND)
        return ItemWrite::Absent;
    if (opened != ERROR_SUCCESS || item.SetDword(L"Enabled", enable ? 1 : 0) != ERROR_SUCCESS)
        return ItemWrite::Refused;
    if (order)
        item.SetDword(L"Order", *order);
    item.Flush();
    return ItemWrite::Written;
}

// The item's "Enabled" and "Order" as its open key holds them now: what a
// switch keeps for its undo.
KeptItem KeptItemOf(const CRegKey& item, const TodayItemName& name)
{
    KeptItem kept{name, std::nullopt, std::nullopt};
    RegValue value;
    if (item.QueryValue(L"Enabled", value) == ERROR_SUCCESS)
        kept.enabled = KeptValue{value.type, std::move(value.data)};
    if (item.QueryValue(L"Order", value) == ERROR_SUCCESS)
        kept.order = KeptValue{value.type, std::move(value.data)};
    return kept;
}

// The item as it is now, into kept. Answers how its key's opening went.
LONG ReadKeptItem(const TodayItemName& name, KeptItem& kept)
{
    NoteLockProgress();
    CRegKey item;
    const LONG opened = IsItemName(name)
                            ? item.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name), KeyAccess::Read)
                            : ERROR_FILE_NOT_FOUND;
    if (opened == ERROR_SUCCESS)
        kept = KeptItemOf(item, name);
    return opened;
}

// An item as a switch opens it, for writing, once: its values are read
// through the key to be kept, and then written through it.
struct SwitchedItem {
    TodayItemName name;
    LONG opened = ERROR_FILE_NOT_FOUND;
    CRegKey key;
};

// Opens every item for its write and appends to kept each one that opened,
// as it is: the switch keeps the screen before it writes anything.
std::vector<SwitchedItem> OpenItemsToSwitch(const ProfileList& names, KeptScreen& kept)
{
    std::vector<SwitchedItem> items;
    items.reserve(names.size());
    for (const TodayItemName& name : names) {
        NoteLockProgress();
        SwitchedItem& item = items.emplace_back();
        item.name = name;
        if (!IsItemName(name))
            continue;
        item.opened = item.key.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name), KeyAccess::Write);
        if (item.opened == ERROR_SUCCESS)
            kept.push_back(KeptItemOf(item.key, name));
    }
    return items;
}

// Clears the item's "Enabled" through the key it was opened with, then
// flushes and closes it, as SetTodayItemEnabled does by its name: false when
// the item is there but refused.
bool DisableOpenItem(SwitchedItem& item)
{
    NoteLockProgress();
    if (item.opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (item.opened != ERROR_SUCCESS || item.key.SetDword(L"Enabled", 0) != ERROR_SUCCESS)
        return false;
    item.key.Flush();
    item.key.Close();
    return true;
}

// Sets the item's value as it was kept, or deletes it when the item held none.
bool RestoreValue(const CRegKey& item, const wchar_t* name, const std::optional<KeptValue>& kept)
{
    if (!kept) {
        const LONG deleted = item.DeleteValue(name);
        return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
    }
    return item.SetValue(name, kept->type, kept->data.data(),
                         static_cast<DWORD>(kept->data.size())) == ERROR_SUCCESS;
}

// Puts the item's "Enabled" and "Order" back as they were kept, with one
// open and one flush.
ItemWrite RestoreTodayItem(const KeptItem& kept)
{
    NoteLockProgress();
    CRegKey item;
    const LONG opened = item.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(kept.name), KeyAccess::Write);
    if (opened == ERROR_FILE_NOT_FOUND)
        return ItemWrite::Absent;
    if (opened != ERROR_SUCCESS || !RestoreValue(item, L"Enabled", kept.enabled) ||
        !RestoreValue(item, L"Order", kept.order))
        return ItemWrite::Refused;
    item.Flush();
    return ItemWrite::Written;
}

// Names in the order of CompareNames: whether a sorted list names an item is
// then a binary search, in the sense that the program compares names everywhere.
struct NameLess {
    bool operator()(const TodayItemName& a, const TodayItemName& b) const
    {
        return CompareNames(a, b) < 0;
    }
};

ProfileList SortedNames(ProfileList names)
{
    StableSort(names, NameLess{});
    return names;
}

bool Names(const ProfileList& sortedNames, const TodayItemName& item)
{
    return std::ranges::binary_search(sortedNames, item, NameLess{});
}

// Tells the first meeting of each of a list's names (by CompareNames) from
// the later ones.
class FirstMeetings {
public:
    explicit FirstMeetings(const ProfileList& names)
        : m_names(SortedNames(names)), m_met(m_names.size())
    {
    }
    // True the first time name is met; a name the list does not hold is
    // never met.
    bool Meet(const TodayItemName& name)
    {
        const auto at = std::ranges::lower_bound(m_names, name, NameLess{});
        if (at == m_names.end() || CompareNames(*at, name) != 0)
            return false;
        const auto index = static_cast<size_t>(at - m_names.begin());
        const bool first = !m_met[index];
        m_met[index] = true;
        return first;
    }

private:
    ProfileList m_names;
    std::vector<bool> m_met;
};

// Whether a switch to the profile would leave every "Order" as it is: the
// items that it names and that exist hold 0, 1, 2, ... at their first
// names, in its order.
bool HoldsItsOrder(const ProfileList& profile, const std::vector<TodayItem>& items)
{
    std::vector<TodayItem> byName;
    for (const TodayItem& item : items)
        if (item.readable)
            byName.push_back(item);
    StableSort(byName, [](const TodayItem& a, const TodayItem& b) { return NameLess{}(a.name, b.name); });
    FirstMeetings placed(profile);
    DWORD next = 0;
    for (const TodayItemName& name : profile) {
        const auto item = std::ranges::lower_bound(byName, name, NameLess{}, &TodayItem::name);
        if (!IsItemName(name) || item == byName.end() || CompareNames(item->name, name) != 0 ||
            !placed.Meet(name))
            continue;
        if (item->order != next)
            return false;
        ++next;
    }
    return true;
}

// Of the items that refused a write during a switch to the profile whose
// names are sortedNames, those that are not as it says all the same, each
// once, in the order of their refusal: one that refused to go on but was on
// already is as the profile says, and one whose key cannot even be read is
// not known to be.
std::vector<TodayItemName> ItemsNotAsProfiled(const std::vector<TodayItemName>& refused,
                                              const ProfileList& sortedNames)
{
    FirstMeetings seen(refused);
    std::vector<TodayItemName> unchanged;
    for (const TodayItemName& item : refused) {
        NoteLockProgress();
        if (seen.Meet(item) && ReadEnabled(item) != Names(sortedNames, item))
            unchanged.push_back(item);
    }
    return unchanged;
}

} // namespace

bool SetTodayItemEnabled(const TodayItemName& name, bool enable)
{
    return WriteTodayItem(name, enable, nullptr) != ItemWrite::Refused;
}

std::vector<TodayItemName> DisableAllTodayItems()
{
    std::vector<TodayItemName> refused;
    for (const TodayItemName& name : ReadItemNames())
        if (!SetTodayItemEnabled(name, false))
            refused.push_back(name);
    return refused;
}

std::vector<TodayItemName> EnableProfileItems(int index)
{
    if (!IsProfileIndex(index))
        return {};
    return EnableItemsOf(g_barProfiles[index]);
}

// A profile that keeps an order numbers its items as it enables them: each
// item that exists, at its first name, takes the next "Order" from 0, so an
// item that is gone leaves no gap. A name given again is only enabled again.
std::vector<TodayItemName> EnableItemsOf(const ProfileList& profile)
{
    std::vector<TodayItemName> refused;
    FirstMeetings ordered(profile.keepsOrder ? profile : ProfileList{});
    DWORD order = 0;
    for (const TodayItemName& name : profile) {
        // An item's first name is its place, whatever the write came to: a
        // name that names no item, or one that refused, names none later.
        const bool first = profile.keepsOrder && ordered.Meet(name);
        const ItemWrite write = WriteTodayItem(name, true, first ? &order : nullptr);
        if (write == ItemWrite::Refused)
            refused.push_back(name);
        else if (write == ItemWrite::Written && first)
            ++order;
    }
    return refused;
}

std::vector<TodayItemName> SwitchToProfile(int index)
{
    if (!IsProfileIndex(index))
        return {};
    return ApplyProfile(g_barProfiles[index]);
}

// The profile's items go on first, then every other item off, each written
// once: an item that both the Today screen and the profile show stays on
// throughout, so that a switch cut short (the program killed, the device's
// power gone) leaves at least those on. The items that refused are answered
// by their keys' names, in the order of the enumeration; a name that refused
// and names no item that the enumeration found comes after them. Before it
// writes anything, the switch keeps every item as it finds it: the record of
// the last switch goes first, and the new one is whole before the first
// write. The other items go off through the keys their values were read with.
std::vector<TodayItemName> ApplyProfile(const ProfileList& profile)
{
    const CKeptScreenStore undo;
    KeptScreen kept;
    std::vector<SwitchedItem> items = OpenItemsToSwitch(ReadItemNames(), kept);
    undo.Keep(kept);
    const ProfileList named = SortedNames(profile);
    const ProfileList refusedOn = SortedNames(EnableItemsOf(profile));
    std::vector<TodayItemName> refused;
    for (SwitchedItem& item : items) {
        const bool refusedItsWrite =
            Names(named, item.name) ? Names(refusedOn, item.name) : !DisableOpenItem(item);
        if (refusedItsWrite)
            refused.push_back(item.name);
    }
    if (!refusedOn.empty()) {
        ProfileList enumerated;
        for (const SwitchedItem& item : items)
            enumerated.push_back(item.name);
        enumerated = SortedNames(std::move(enumerated));
        for (const TodayItemName& name : refusedOn)
            if (!Names(enumerated, name))
                refused.push_back(name);
    }
    return ItemsNotAsProfiled(refused, named);
}

namespace {

// The one body of every switch: doSwitch under the lock, which completes the
// outcome, then the refresh, unless it found nothing to undo; none when the
// lock could not be had, or when a switch asked after request has run already
// or waits its turn: that one decides the Today screen.
template <class Switch>
SwitchOutcome SwitchUnderLock(const CSwitchRequest& request, Switch doSwitch)
{
    const CProfileLock exclusive;
    SwitchOutcome outcome;
    outcome.ran = exclusive.IsHeld();
    if (!outcome.ran || !request.IsLatest())
        return outcome;
    doSwitch(outcome);
    if (!outcome.nothingToUndo)
        RefreshTodayScreen();
    return outcome;
}

} // namespace

SwitchOutcome ApplyExclusively(const ProfileList& profile, const CSwitchRequest& request)
{
    return SwitchUnderLock(request, [&profile](SwitchOutcome& outcome) {
        outcome.refused = ApplyProfile(profile);
    });
}

SwitchOutcome ApplyExclusively(const ProfileList& profile)
{
    const CSwitchRequest request(SwitchAsked::Now);
    return ApplyExclusively(profile, request);
}

SwitchOutcome SwitchExclusively(int index, const CSwitchRequest& request)
{
    if (!IsProfileIndex(index))
        return {};
    return ApplyExclusively(g_barProfiles[index], request);
}

// The undo keeps the items it is about to change as they are now, so that a
// second undo goes forward again, then writes only those that differ from
// what was kept: an item on before and after stays on throughout.
SwitchOutcome UndoLastSwitch()
{
    SwitchOutcome outcome;
    outcome.ran = true;
    const std::optional<KeptScreen> last = ReadKeptScreen();
    if (!last) {
        outcome.nothingToUndo = true;
        return outcome;
    }
    const CKeptScreenStore undo;
    KeptScreen now;
    std::vector<const KeptItem*> changed;
    for (const KeptItem& kept : *last) {
        KeptItem current;
        const LONG read = ReadKeptItem(kept.name, current);
        if (read == ERROR_FILE_NOT_FOUND)
            continue;
        if (read != ERROR_SUCCESS) {
            outcome.refused.push_back(kept.name);
            continue;
        }
        if (current != kept)
            changed.push_back(&kept);
        now.push_back(std::move(current));
    }
    undo.Keep(now);
    for (const KeptItem* kept : changed)
        if (RestoreTodayItem(*kept) == ItemWrite::Refused)
            outcome.refused.push_back(kept->name);
    return outcome;
}

SwitchOutcome UndoExclusively(const CSwitchRequest& request)
{
    return SwitchUnderLock(request, [](SwitchOutcome& outcome) { outcome = UndoLastSwitch(); });
}

SwitchOutcome UndoExclusively()
{
    const CSwitchRequest request(SwitchAsked::Now);
    return UndoExclusively(request);
}

int FindActiveProfile()
{
    return FindActiveProfile(g_barProfiles);
}

int FindActiveProfile(const ProfileSet& profiles)
{
    return FindActiveProfile(profiles, ReadTodayItems(ActiveProfileFacts(profiles)));
}

unsigned ActiveProfileFacts(const ProfileSet& profiles)
{
    const bool anyOrder = std::ranges::any_of(
        profiles, [](const ProfileList& profile) { return profile.keepsOrder; });
    return anyOrder ? kItemEnabled | kItemOrder : kItemEnabled;
}

// An item whose key cannot be read counts as not enabled, and as not there
// for the order.
int FindActiveProfile(const ProfileSet& profiles, const std::vector<TodayItem>& items)
{
    int active = -1;
    for (int index = 0; index < kProfileCount; ++index) {
        const ProfileList& profile = profiles[index];
        const ProfileList names = SortedNames(profile);
        const bool matches = std::ranges::all_of(items, [&names](const TodayItem& item) {
            return Names(names, item.name) == item.enabled;
        });
        if (!matches || (profile.keepsOrder && !HoldsItsOrder(profile, items)))
            continue;
        if (profile.keepsOrder)
            return index;
        if (active < 0)
            active = index;
    }
    return active;
}

// The Today screen's own order: items with an "Order" by that value, then
// those without one, and names (CompareNames) between equals.
ProfileList ShownTodayItems()
{
    std::vector<TodayItem> shown = ReadTodayItems(kItemEnabled | kItemOrder);
    std::erase_if(shown, [](const TodayItem& item) { return !item.enabled; });
    StableSort(shown, [](const TodayItem& a, const TodayItem& b) {
        if (a.order.has_value() != b.order.has_value())
            return a.order.has_value();
        if (a.order != b.order)
            return *a.order < *b.order;
        return CompareNames(a.name, b.name) < 0;
    });
    ProfileList names;
    for (TodayItem& item : shown)
        names.push_back(std::move(item.name));
    return names;
}

void BuildItemCatalogue()
{
    BuildItemCatalogue(ReadTodayItems(kItemOffered));
}

void BuildItemCatalogue(const std::vector<TodayItem>& items)
{
    for (const TodayItem& item : items)
        if (item.offered)
            g_itemCatalogue.push_back(item.name);
}

// The item keys are opened below the open Items key, during its enumeration:
// reading changes nothing that the enumeration walks.
std::vector<TodayItem> ReadTodayItems(unsigned facts)
{
    std::vector<TodayItem> items;
    CRegKey list;
    if (list.Open(HKEY_LOCAL_MACHINE, kTodayItemsKey, KeyAccess::Read) != ERROR_SUCCESS)
        return items;
    TodayItem item;
    for (DWORD index = 0; list.EnumSubkey(index, item.name) == ERROR_SUCCESS; ++index) {
        NoteLockProgress();
        CRegKey key;
        item.readable = facts != 0 && key.Open(list, item.name, KeyAccess::Read) == ERROR_SUCCESS;
        item.enabled =
            item.readable && (facts & kItemEnabled) && ReadDwordValue(key, L"Enabled") == 1u;
        item.order =
            item.readable && (facts & kItemOrder) ? ReadDwordValue(key, L"Order") : std::nullopt;
        item.offered = item.readable && (facts & kItemOffered) && IsOffered(item.name, key);
        items.push_back(item);
    }
    return items;
}
