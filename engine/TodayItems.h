#pragma once
// The Today item registry: the subkeys of "Software\Microsoft\Today\Items"
// under HKEY_LOCAL_MACHINE. This is the program's only writer of that key,
// and it writes nothing there but the items' "Enabled" values, and their
// "Order" values for a profile that keeps an order; an undo puts both back as
// the last switch found them, a value that was missing by deleting it. No
// operation shows a message: a key that cannot be opened is passed over, and
// a switch answers the items that refused its writes, for the caller to tell
// the user.

#include "engine/Profiles.h"
#include "engine/SwitchOutcome.h"

#include <optional>
#include <string>
#include <vector>

class CSwitchRequest;

extern const wchar_t kTodayItemsKey[];

// Sets the item's "Enabled" to 1 or 0 and flushes it. An item that does not
// exist is passed over, and so is a name that is empty or holds a backslash:
// such a name names no item, and nothing below an item key is ever written.
// False when the item is there but refused the write (its key may not be
// written, or the value could not be set).
bool SetTodayItemEnabled(const TodayItemName& name, bool enable);
// Clears "Enabled" on every item; all names are read before the first write,
// so the writes never disturb the enumeration. Answers the items that
// refused, in the order of the enumeration.
std::vector<TodayItemName> DisableAllTodayItems();
// Enables every item that the bar's profile at index names and that exists;
// for a profile that keeps an order, also writes "Order" 0, 1, 2, ... on
// those items, in the order of its names. Any other "Order" stays as it is.
// Answers the names whose items refused, in the profile's order.
std::vector<TodayItemName> EnableProfileItems(int index);
// The same for any profile.
std::vector<TodayItemName> EnableItemsOf(const ProfileList& profile);
// Enables the items of the bar's profile at index (0..2; any other index
// changes nothing), then disables every other item: an item on before and in
// the profile is never off meanwhile. Answers the items that refused a write
// and so are not as the profile says, each once by its key's name; none when
// the switch left every item as the profile says.
std::vector<TodayItemName> SwitchToProfile(int index);
// The same for profile: a switch to it, with the same answer.
std::vector<TodayItemName> ApplyProfile(const ProfileList& profile);

// ApplyProfile and RefreshTodayScreen under the lock of the profiles
// (CProfileLock), so that switches of every process run one after another,
// each with its own refresh; unless a switch was asked after this request,
// which then decides the Today screen alone.
SwitchOutcome ApplyExclusively(const ProfileList& profile, const CSwitchRequest& request);
// The same, asked now (the profile that Settings has just saved).
SwitchOutcome ApplyExclusively(const ProfileList& profile);
// The same for the bar's profile at index (0..2), as SwitchToProfile switches
// to it; any other index switches nothing and answers that nothing ran.
SwitchOutcome SwitchExclusively(int index, const CSwitchRequest& request);
// Every switch (ApplyProfile, and so SwitchToProfile and the exclusive
// switches) first keeps each item's "Enabled" and "Order" as it finds them
// (SwitchUndo.h). UndoLastSwitch brings them back, as a switch of its own:
// an item gone since is passed over, one installed since is left as it is,
// and a second undo goes forward again. With nothing kept, or nothing kept
// whole, it writes nothing and answers nothingToUndo. Answers the items that
// refused its writes.
SwitchOutcome UndoLastSwitch();
// UndoLastSwitch and, when it had something to undo, RefreshTodayScreen,
// under the lock of the profiles, as ApplyExclusively runs a switch: unless
// a switch was asked after this request.
SwitchOutcome UndoExclusively(const CSwitchRequest& request);
// The same, asked now.
SwitchOutcome UndoExclusively();
// What a start reads of one Today item, in one open of its key below the
// open Items key.
struct TodayItem {
    TodayItemName name;
    // Its key could be opened: what was asked of it below was read.
    bool readable = false;
    // "Enabled" holds the DWORD 1: the Today screen shows it.
    bool enabled = false;
    // Its "Order", when it holds four bytes.
    std::optional<unsigned long> order;
    // The editor offers it: not excluded, and with its library present or
    // none named.
    bool offered = false;
};
// What to read of each item, beside its name.
enum TodayItemFacts : unsigned {
    kItemEnabled = 1,
    kItemOrder = 2,
    kItemOffered = 4,
};
// Every item of the Items key in the order of its enumeration, with the
// facts asked for; none when the Items key cannot be opened. One enumeration,
// and one open of each item's key (none when only the names are asked for).
std::vector<TodayItem> ReadTodayItems(unsigned facts);
// The facts that FindActiveProfile needs of the items for these profiles.
unsigned ActiveProfileFacts(const ProfileSet& profiles);

// The bar's profile (0..2) whose switch would leave exactly the enabled
// items enabled: the installed items that it names (by CompareNames) are
// those whose "Enabled" is 1. The first such profile, or -1 when none is.
// For a profile that keeps an order, its items must also hold "Order" 0, 1,
// 2, ... in its order, as a switch to it writes them; such a profile comes
// before one without an order that names the same items, since it says more
// of what the Today screen shows.
int FindActiveProfile();
// The same among the given profiles.
int FindActiveProfile(const ProfileSet& profiles);
// The same over items read with at least ActiveProfileFacts(profiles).
int FindActiveProfile(const ProfileSet& profiles, const std::vector<TodayItem>& items);
// The items that the Today screen shows now (their "Enabled" is 1), in the
// order it shows them: by their "Order" values, items without one after
// those with one, then by name.
ProfileList ShownTodayItems();
// Appends to g_itemCatalogue, in enumeration order, every item that the
// editor offers: not excluded, and with its library present or none named.
void BuildItemCatalogue();
// The same from items read with kItemOffered.
void BuildItemCatalogue(const std::vector<TodayItem>& items);
