#include "engine/SwitchUndo.h"

#include "engine/ValueRun.h"
#include "platform/NamedLock.h"
#include "platform/StableOrder.h"

#include <windows.h>

const wchar_t kUndoValue[] = L"UndoSwitch";

namespace {

// The kept screen as one run of bytes, kept in values of its own
// (engine/ValueRun.h), marked kHeadMark:
//   DWORD the number of items; then for each item
//   WORD the length of its name in characters, the name's characters,
//   BYTE which values it held (kHeldEnabled, kHeldOrder), and for each of
//   them, "Enabled" first: DWORD type, DWORD size in bytes, the data.
constexpr DWORD kHeadMark = 0x31555650;  // "PVU1"
constexpr BYTE kHeldEnabled = 1;
constexpr BYTE kHeldOrder = 2;

std::vector<BYTE> RunOf(const KeptScreen& screen)
{
    std::vector<BYTE> run;
    Append(run, static_cast<DWORD>(screen.size()));
    for (const KeptItem& item : screen) {
        AppendText(run, item.name);
        Append(run, static_cast<BYTE>((item.enabled ? kHeldEnabled : 0) |
                                      (item.order ? kHeldOrder : 0)));
        for (const std::optional<KeptValue>* value : {&item.enabled, &item.order})
            if (*value)
                AppendData(run, (*value)->type, (*value)->data);
    }
    return run;
}

bool TakeValue(RunReader& reader, std::optional<KeptValue>& value)
{
    value.emplace();
    return reader.TakeData(value->type, value->data);
}

// A name that a switch can have kept: one item's, as the Items key names it.
bool IsKeptName(const std::wstring& name)
{
    return !name.empty() && name.size() <= CRegKey::kLongestKeyName &&
           name.find_first_of(std::wstring(L"\\\0", 2)) == std::wstring::npos;
}

// True when two items of screen have the same name (CompareNames): found by
// the program's one sort, as every other list's order is, not by an ordered
// tree that would link the library's tree code for this one use.
bool NamesTwice(const KeptScreen& screen)
{
    const std::vector<size_t> order =
        StableOrderOf(screen, [](const KeptItem& a, const KeptItem& b) {
            return CompareNames(a.name, b.name) < 0;
        });
    for (size_t at = 1; at < order.size(); ++at)
        if (CompareNames(screen[order[at - 1]].name, screen[order[at]].name) == 0)
            return true;
    return false;
}

std::optional<KeptScreen> ScreenOfRun(std::span<const BYTE> run)
{
    RunReader reader(run);
    DWORD count = 0;
    if (!reader.Take(count))
        return std::nullopt;
    KeptScreen screen;
    for (DWORD at = 0; at < count; ++at) {
        // Every item takes three bytes at least: no count can outrun the data.
        KeptItem item;
        BYTE held = 0;
        if (!reader.TakeText(item.name) || !IsKeptName(item.name) || !reader.Take(held) ||
            (held & ~(kHeldEnabled | kHeldOrder)) != 0 ||
            ((held & kHeldEnabled) && !TakeValue(reader, item.enabled)) ||
            ((held & kHeldOrder) && !TakeValue(reader, item.order)))
            return std::nullopt;
        screen.push_back(std::move(item));
    }
    if (!reader.AtEnd() || NamesTwice(screen))
        return std::nullopt;
    return screen;
}

} // namespace

std::vector<std::vector<BYTE>> KeptScreenValues(const KeptScreen& screen)
{
    return ValuesOfRun(kHeadMark, RunOf(screen));
}

size_t KeptValueCount(const RegValue& first)
{
    return RunValueCount(kHeadMark, first);
}

std::optional<KeptScreen> KeptScreenOf(std::span<const RegValue> values)
{
    const std::optional<std::vector<BYTE>> run = RunOfValues(kHeadMark, values);
    return run ? ScreenOfRun(*run) : std::nullopt;
}

std::wstring KeptValueName(size_t place)
{
    return RunValueName(kUndoValue, place);
}

std::optional<KeptScreen> ReadKeptScreen()
{
    CRegKey root;
    if (root.Open(HKEY_CURRENT_USER, g_appKey, KeyAccess::Read) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<RegValue> values(1);
    if (root.QueryValue(kUndoValue, values[0]) != ERROR_SUCCESS)
        return std::nullopt;
    const size_t count = KeptValueCount(values[0]);
    for (size_t place = 1; place < count; ++place) {
        NoteLockProgress();
        if (root.QueryValue(KeptValueName(place), values.emplace_back()) != ERROR_SUCCESS)
            return std::nullopt;
    }
    return KeptScreenOf(values);
}

CKeptScreenStore::CKeptScreenStore()
{
    if (m_root.Create(HKEY_CURRENT_USER, g_appKey) == ERROR_SUCCESS)
        m_root.DeleteValue(kUndoValue);
}

bool CKeptScreenStore::Keep(const KeptScreen& screen) const
{
    const std::vector<std::vector<BYTE>> values = KeptScreenValues(screen);
    for (size_t place = values.size(); place-- > 0;) {
        NoteLockProgress();
        const std::vector<BYTE>& data = values[place];
        if (m_root.SetValue(KeptValueName(place), REG_BINARY, data.data(),
                            static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
            return false;
    }
    // The parts of a longer record before it mean nothing now.
    for (size_t place = values.size(); m_root.DeleteValue(KeptValueName(place)) == ERROR_SUCCESS;
         ++place)
        NoteLockProgress();
    return true;
}
