#pragma once
// A profile key as the store reads it: its values whole, found by name as the
// registry finds them, a digest of them all, and what a save changes in them.
// The store and the note that it keeps beside the profiles share these.

#include "engine/Profiles.h"
#include "platform/Registry.h"

#include <array>
#include <string>
#include <vector>

using Values = std::vector<RegValue>;

// The registry ignores the case of value names: "today1" and "Today1" are
// one value, which keeps the spelling that it was made with.
bool ByName(const RegValue& a, const RegValue& b);
// The value of that name in values sorted ByName, or null.
const RegValue* FindValue(const Values& sorted, const std::wstring& name);

// A profile key as read: its values (in no particular order), or no key at all.
struct ProfileImage {
    bool exists = false;
    Values values;
};

using ProfileImages = std::array<ProfileImage, kProfileCount>;

// Every value of key, in the registry's order; false when one cannot be read.
bool ReadValues(const CRegKey& key, Values& values);

// Sets each of values in key; false at the first that is refused.
bool WriteValues(const CRegKey& key, const Values& values);

// A digest of everything a profile key holds: 0 for no key, never 0 for a key.
unsigned long long DigestOf(const ProfileImage& image);
// The digest of a key holding value alone; of each of values so, in order.
unsigned long long DigestOfValue(const RegValue& value);
std::vector<unsigned long long> DigestsOfValues(const Values& values);

// What a save changes in one profile key: the values it sets and the names it
// deletes, each in the order of their names, and for the note beside the
// profiles the values that it changes or deletes, as they were, and the names
// that it adds.
struct ProfileChange {
    bool createsKey = false;
    Values sets;
    std::vector<std::wstring> deletes;
    Values held;
    std::vector<std::wstring> added;

    bool Empty() const { return !createsKey && sets.empty() && deletes.empty(); }
};
