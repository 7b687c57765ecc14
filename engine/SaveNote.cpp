#include "engine/SaveNote.h"

#include "engine/ProfileLock.h"
#include "engine/ValueRun.h"
#include "platform/Decimal.h"
#include "platform/StableOrder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

const wchar_t kNoteName[] = L"Saving";
const wchar_t kSetAsideName[] = L"Saving.SetAside";
const wchar_t kPendingValue[] = L"Pending";
const wchar_t kAddedName[] = L"Added";
const wchar_t kHeldValue[] = L"Held";
constexpr DWORD kHadNoKeyShift = 8;
constexpr DWORD kProfileBits = (1u << kProfileCount) - 1;
constexpr DWORD kPackedBit = 1u << 16;
constexpr DWORD kNoteMark = 0x31535650;  // "PVS1"

using Digest = unsigned long long;

std::wstring NotePath()
{
    return g_appKey + L"\\" + kNoteName;
}

std::wstring ProfileName(int index)
{
    return L"Profile" + DecimalText(index + 1);
}

std::wstring CheckName(int index)
{
    return L"Check" + DecimalText(index + 1);
}

// A value's digest as that of a key holding it alone; 0 for no value.
Digest DigestOrNone(const RegValue* value)
{
    return value ? DigestOfValue(*value) : 0;
}

// A value that the save writes or deletes: its name, and the value as it was
// (null when the save adds it).
struct Touched {
    std::wstring name;
    const RegValue* old = nullptr;
};

// A save that was cut short, as its note tells.
struct Note {
    DWORD pending = 0;
    std::array<Values, kProfileCount> held;  // sorted ByName
    std::array<std::vector<std::wstring>, kProfileCount> added;
    std::array<std::vector<Digest>, kProfileCount> check;
    // The values that the save writes or deletes in each profile, in the
    // order of their names: the order of the digests in its check.
    std::array<std::vector<Touched>, kProfileCount> touched;

    bool Changes(int index) const { return pending & (1u << index); }
    bool HadNoKey(int index) const { return pending & (1u << (index + kHadNoKeyShift)); }
};

bool TouchedLess(const Touched& a, const Touched& b)
{
    return CompareNames(a.name, b.name) < 0;
}

std::vector<Touched> TouchedBy(const Values& held, const std::vector<std::wstring>& added)
{
    std::vector<Touched> touched;
    for (const RegValue& value : held)
        touched.push_back({value.name, &value});
    for (const std::wstring& name : added)
        touched.push_back({name, nullptr});
    StableSort(touched, TouchedLess);
    return touched;
}

bool Touches(const std::vector<Touched>& touched, const std::wstring& name)
{
    return std::ranges::binary_search(touched, Touched{name}, TouchedLess);
}

// Whether the parts of the note for profile index agree: each name once, a
// digest for each and one for the key, and a profile that had no key held
// nothing before.
bool Agrees(const Note& note, int index)
{
    const std::vector<Touched>& touched = note.touched[index];
    const bool once = std::ranges::adjacent_find(touched, [](const Touched& a, const Touched& b) {
                          return CompareNames(a.name, b.name) == 0;
                      }) == touched.end();
    const std::vector<Digest>& check = note.check[index];
    return once && check.size() == touched.size() + 1 &&
           (note.HadNoKey(index) ? note.held[index].empty() && check[0] == 0 : check[0] != 0);
}

bool ReadNames(const CRegKey& key, std::vector<std::wstring>& names)
{
    std::wstring name;
    LONG status = ERROR_SUCCESS;
    for (DWORD at = 0; (status = key.EnumValue(at, name)) == ERROR_SUCCESS; ++at) {
        NoteLockProgress();
        names.push_back(name);
    }
    return status == ERROR_NO_MORE_ITEMS;
}

bool ReadDigests(const RegValue* value, std::vector<Digest>& digests)
{
    if (!value || value->type != REG_BINARY || value->data.size() % sizeof(Digest) != 0)
        return false;
    digests.resize(value->data.size() / sizeof(Digest));
    std::memcpy(digests.data(), value->data.data(), value->data.size());
    return true;
}

enum class NoteRead { None, Leftover, Whole, Unfit };

// The parts of a packed note for each profile it changes, from its run.
bool ReadPackedParts(const Values& values, Note& note)
{
    const RegValue* first = FindValue(values, kHeldValue);
    if (!first)
        return false;
    std::vector<RegValue> parts{*first};
    for (size_t place = 1, count = RunValueCount(kNoteMark, *first); place < count; ++place) {
        const RegValue* part = FindValue(values, RunValueName(kHeldValue, place));
        if (!part)
            return false;
        parts.push_back(*part);
    }
    const std::optional<std::vector<BYTE>> run = RunOfValues(kNoteMark, parts);
    if (!run)
        return false;
    RunReader reader(*run);
    for (int index = 0; index < kProfileCount; ++index) {
        if (!note.Changes(index))
            continue;
        // Each part takes a few bytes at least: no count can outrun the run.
        DWORD count = 0;
        if (!reader.Take(count))
            return false;
        for (DWORD at = 0; at < count; ++at) {
            RegValue& value = note.held[index].emplace_back();
            if (!reader.TakeText(value.name) || !reader.TakeData(value.type, value.data))
                return false;
        }
        if (!reader.Take(count))
            return false;
        for (DWORD at = 0; at < count; ++at)
            if (!reader.TakeText(note.added[index].emplace_back()))
                return false;
        if (!reader.Take(count) || count > reader.Left() / sizeof(Digest))
            return false;
        note.check[index].resize(count);
        if (!reader.Take(note.check[index].data(), count * sizeof(Digest)))
            return false;
    }
    return reader.AtEnd();
}

// The parts of a note of the keyed form, which the program's previous
// versions wrote, for each profile it changes: each of its keys opened from
// the one above it, so that no link among them is gone through.
bool ReadKeyedParts(const CRegKey& key, const Values& values, Note& note)
{
    for (int index = 0; index < kProfileCount; ++index) {
        if (!note.Changes(index))
            continue;
        CRegKey held, added;
        if (!ReadDigests(FindValue(values, CheckName(index)), note.check[index]) ||
            held.Open(key, ProfileName(index), KeyAccess::Read) != ERROR_SUCCESS ||
            !ReadValues(held, note.held[index]) ||
            added.Open(held, kAddedName, KeyAccess::Read) != ERROR_SUCCESS ||
            !ReadNames(added, note.added[index]))
            return false;
    }
    return true;
}

// Reads the note. A note is whole when it has every part that its "Pending"
// names, of the shape that a save writes.
NoteRead ReadNote(Note& note)
{
    note = {};
    CRegKey key;
    const LONG status = key.Open(HKEY_CURRENT_USER, NotePath(), KeyAccess::Read);
    if (status == ERROR_FILE_NOT_FOUND)
        return NoteRead::None;
    Values values;
    if (status != ERROR_SUCCESS || !ReadValues(key, values))
        return NoteRead::Unfit;
    StableSort(values, ByName);
    const RegValue* pending = FindValue(values, kPendingValue);
    if (!pending)
        return NoteRead::Leftover;
    if (pending->type != REG_DWORD || pending->data.size() != sizeof note.pending)
        return NoteRead::Unfit;
    std::memcpy(&note.pending, pending->data.data(), sizeof note.pending);
    const DWORD flags = note.pending & ~kPackedBit;
    const DWORD changes = flags & kProfileBits;
    const DWORD hadNoKey = flags >> kHadNoKeyShift;
    if (changes == 0 || (hadNoKey & ~changes) != 0 ||
        flags != (changes | hadNoKey << kHadNoKeyShift))
        return NoteRead::Unfit;
    if (!((note.pending & kPackedBit) ? ReadPackedParts(values, note)
                                      : ReadKeyedParts(key, values, note)))
        return NoteRead::Unfit;
    for (int index = 0; index < kProfileCount; ++index) {
        if (!note.Changes(index))
            continue;
        StableSort(note.held[index], ByName);
        note.touched[index] = TouchedBy(note.held[index], note.added[index]);
        if (!Agrees(note, index))
            return NoteRead::Unfit;
    }
    return NoteRead::Whole;
}

// The profile as it was before the note's save: what it holds now, less the
// values that the save added, with the values that it changed or deleted as
// they were.
ProfileImage ImageBefore(const Note& note, int index, ProfileImage now)
{
    if (note.HadNoKey(index))
        return {};
    const Values& held = note.held[index];
    const std::vector<Touched>& touched = note.touched[index];
    std::erase_if(now.values,
                  [&touched](const RegValue& value) { return Touches(touched, value.name); });
    now.values.insert(now.values.end(), held.begin(), held.end());
    now.exists = true;
    StableSort(now.values, ByName);
    return now;
}

// Whether profile index holds what the note's save left in it, wherever the
// save was cut: each value that it writes or deletes as it was or as the save
// writes it, and nothing else changed since the save began.
bool Fits(const Note& note, int index, const ProfileImage& now)
{
    Values current = now.values;
    StableSort(current, ByName);
    const std::vector<Touched>& touched = note.touched[index];
    const std::vector<Digest>& check = note.check[index];
    for (size_t at = 0; at < touched.size(); ++at) {
        NoteLockProgress();
        const RegValue* value = FindValue(current, touched[at].name);
        const RegValue* old = touched[at].old;
        const bool asBefore =
            old ? value && value->type == old->type && value->data == old->data : !value;
        if (!asBefore && DigestOrNone(value) != check[at + 1])
            return false;
    }
    if (note.HadNoKey(index))
        return std::ranges::all_of(
            current, [&touched](const RegValue& value) { return Touches(touched, value.name); });
    return now.exists && DigestOf(ImageBefore(note, index, now)) == check[0];
}

// The check of a change to a profile whose key digests as before: see the
// note's form.
std::vector<Digest> CheckOf(Digest before, const ProfileChange& change)
{
    // The values set and the names deleted, each in the order of their
    // names, taken together in that order.
    const std::vector<Digest> sets = DigestsOfValues(change.sets);
    std::vector<Digest> check{before};
    size_t deleted = 0;
    for (size_t at = 0; at < sets.size(); ++at) {
        for (; deleted < change.deletes.size() &&
               CompareNames(change.deletes[deleted], change.sets[at].name) < 0;
             ++deleted)
            check.push_back(0);
        check.push_back(sets[at]);
    }
    check.resize(check.size() + change.deletes.size() - deleted, 0);
    return check;
}

// Copies every value and every subkey below from into to, links left out.
// (The registry's own rename would do without a copy, but Wine's leaves the
// server's tree of keys broken.)
bool CopyTree(const CRegKey& from, const CRegKey& to)
{
    Values values;
    if (!ReadValues(from, values) || !WriteValues(to, values))
        return false;
    std::wstring name;
    LONG status = ERROR_SUCCESS;
    for (DWORD at = 0; (status = from.EnumSubkey(at, name)) == ERROR_SUCCESS; ++at) {
        CRegKey child, copy;
        const LONG opened = child.Open(from, name, KeyAccess::Read);
        if (opened == kKeyIsLink)
            continue;
        if (opened != ERROR_SUCCESS || copy.Create(to, name) != ERROR_SUCCESS ||
            !CopyTree(child, copy))
            return false;
    }
    return status == ERROR_NO_MORE_ITEMS;
}

bool Gone(LONG status)
{
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace

SaveNoteFinding FindSaveNote(const ProfileImages& now,
                             const std::array<bool, kProfileCount>& refused)
{
    SaveNoteFinding finding;
    Note note;
    switch (ReadNote(note)) {
    case NoteRead::None:
        return finding;
    case NoteRead::Leftover:
        // It goes when it can; one that cannot go is set aside.
        if (!Gone(DeleteKeyTree(HKEY_CURRENT_USER, NotePath())))
            finding.state = SaveNoteFinding::State::Unfit;
        return finding;
    case NoteRead::Unfit:
        finding.state = SaveNoteFinding::State::Unfit;
        return finding;
    case NoteRead::Whole:
        break;
    }
    finding.state = SaveNoteFinding::State::Pending;
    bool unfit = false, unknown = false;
    for (int index = 0; index < kProfileCount; ++index) {
        if (!note.Changes(index))
            continue;
        if (refused[index])
            unknown = true;
        else if (Fits(note, index, now[index]))
            finding.before[index] = ImageBefore(note, index, now[index]);
        else
            unfit = true;
    }
    // A profile that cannot be read may yet fit: the note waits for it.
    if (unknown)
        finding.state = SaveNoteFinding::State::Unknown;
    else if (unfit)
        finding.state = SaveNoteFinding::State::Unfit;
    return finding;
}

bool WriteSaveNote(const std::array<unsigned long long, kProfileCount>& before,
                   const std::array<ProfileChange, kProfileCount>& changes)
{
    DWORD pending = kPackedBit;
    std::vector<BYTE> run;
    for (int index = 0; index < kProfileCount; ++index) {
        const ProfileChange& change = changes[index];
        if (change.Empty())
            continue;
        pending |= 1u << index;
        if (change.createsKey)
            pending |= 1u << (index + kHadNoKeyShift);
        Append(run, static_cast<DWORD>(change.held.size()));
        for (const RegValue& value : change.held) {
            if (!AppendText(run, value.name))
                return false;
            AppendData(run, value.type, value.data);
        }
        Append(run, static_cast<DWORD>(change.added.size()));
        for (const std::wstring& name : change.added)
            if (!AppendText(run, name))
                return false;
        const std::vector<Digest> check = CheckOf(before[index], change);
        Append(run, static_cast<DWORD>(check.size()));
        const auto* digests = reinterpret_cast<const BYTE*>(check.data());
        run.insert(run.end(), digests, digests + check.size() * sizeof(Digest));
    }

    if (!Gone(DeleteKeyTree(HKEY_CURRENT_USER, NotePath())))
        return false;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, NotePath()) != ERROR_SUCCESS)
        return false;
    bool written = true;
    const std::vector<std::vector<BYTE>> parts = ValuesOfRun(kNoteMark, run);
    for (size_t place = 0; written && place < parts.size(); ++place) {
        NoteLockProgress();
        written = key.SetValue(RunValueName(kHeldValue, place), REG_BINARY, parts[place].data(),
                               static_cast<DWORD>(parts[place].size())) == ERROR_SUCCESS;
    }
    if (written && key.SetDword(kPendingValue, pending) == ERROR_SUCCESS)
        return true;
    key.Close();
    DeleteKeyTree(HKEY_CURRENT_USER, NotePath());
    return false;
}

bool SaveNoteIsThere()
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, NotePath(), KeyAccess::Read) != ERROR_FILE_NOT_FOUND;
}

bool EndSaveNote()
{
    CRegKey key;
    const LONG opened = key.Open(HKEY_CURRENT_USER, NotePath(), KeyAccess::Write);
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS || !Gone(key.DeleteValue(kPendingValue)))
        return false;
    key.Close();
    // Without "Pending" the rest means nothing; the next reader takes what
    // cannot go now.
    DeleteKeyTree(HKEY_CURRENT_USER, NotePath());
    return true;
}

bool SetSaveNoteAside()
{
    const std::wstring aside = g_appKey + L"\\" + kSetAsideName;
    if (!Gone(DeleteKeyTree(HKEY_CURRENT_USER, aside)))
        return false;
    // A note that is a link is no note: it goes, and what it leads to stays.
    CRegKey note, copy;
    const LONG opened = note.Open(HKEY_CURRENT_USER, NotePath(), KeyAccess::Read);
    if (opened == ERROR_SUCCESS &&
        (copy.Create(HKEY_CURRENT_USER, aside) != ERROR_SUCCESS ||
         !CopyTree(note, copy))) {
        copy.Close();
        DeleteKeyTree(HKEY_CURRENT_USER, aside);
        return false;
    }
    note.Close();
    return (opened == ERROR_SUCCESS || opened == kKeyIsLink) &&
           Gone(DeleteKeyTree(HKEY_CURRENT_USER, NotePath()));
}

std::wstring SetAsideNoteText(bool setAside)
{
    const std::wstring note = L"The note of an unfinished save, HKEY_CURRENT_USER\\" + NotePath() +
                              L", does not fit the profiles as they are";
    if (setAside)
        return note + L". It was set aside as " + kSetAsideName +
               L", and each profile that it does not fit was left as it is.";
    return note + L", and it cannot be moved. The profiles were left as they are, and they "
                  L"cannot be saved until it is removed.";
}
