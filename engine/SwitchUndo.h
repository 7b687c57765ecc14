#pragma once
// What a switch keeps so that it can be undone: each Today item's "Enabled"
// and "Order" as the switch found them, a missing value as missing, stored
// beside the profiles below HKEY_CURRENT_USER:
//   <g_appKey>, REG_BINARY kUndoValue, and for a long screen kUndoValue2,
//   kUndoValue3, ... after it,
// each at most kKeptValueBytes (engine/ValueRun.h), so that a switch of a
// thousand items writes a few values, not one per item. Only this program reads them; older copies read past them.
//
// The first value names how many follow and holds a checksum of them all. A
// switch lets it go before it reads anything and writes it last, after the
// others: a switch cut short before then leaves nothing to undo (and the
// Today screen as it was), and one cut short after it leaves the screen it
// found kept whole. Whatever else the values hold (another type, another
// size, a part missing or changed) is nothing to undo, and nothing is written
// for it.

#include "engine/Profiles.h"
#include "engine/ValueRun.h"
#include "platform/Registry.h"

#include <optional>
#include <span>
#include <vector>

extern const wchar_t kUndoValue[];

// One value of an item as a switch found it: its type and all of its data.
struct KeptValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    bool operator==(const KeptValue&) const = default;
};

// One item as a switch found it; nothing for a value that it did not hold.
struct KeptItem {
    TodayItemName name;
    std::optional<KeptValue> enabled;
    std::optional<KeptValue> order;
    bool operator==(const KeptItem&) const = default;
};

// The items a switch was about to change, in the order it found them.
using KeptScreen = std::vector<KeptItem>;

// The stored form: the values that hold screen, the first one first, each
// at most kKeptValueBytes.
std::vector<std::vector<BYTE>> KeptScreenValues(const KeptScreen& screen);
// How many values the first one says the screen takes, itself included; 0
// when it is not a first value of this program's.
size_t KeptValueCount(const RegValue& first);
// The screen that these values hold, the first one first; nothing when they
// are not whole values of this program's: another type or size, a part
// changed, a name that names no item, a name given twice, any byte more or
// less than the screen takes.
std::optional<KeptScreen> KeptScreenOf(std::span<const RegValue> values);

// The name of the value at place (0 for kUndoValue) of a kept screen.
std::wstring KeptValueName(size_t place);

// The screen before the last switch, as the store keeps it; nothing when no
// switch kept one, or when its values are not whole values of this
// program's (KeptScreenOf): either way there is nothing to undo.
std::optional<KeptScreen> ReadKeptScreen();

// The place of a switch's record, held open for the switch: on construction
// it lets the record of the last switch go, so that from then until Keep a
// switch cut short leaves nothing to undo.
class CKeptScreenStore {
public:
    CKeptScreenStore();
    // Writes screen as the one to undo to, the first value last, and lets a
    // part of a longer record go. False when it could not be written: then
    // nothing is left to undo.
    bool Keep(const KeptScreen& screen) const;

private:
    CRegKey m_root;
};
