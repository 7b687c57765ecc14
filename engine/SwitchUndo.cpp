#include "engine/SwitchUndo.h"

#include "platform/Decimal.h"
#include "platform/NamedLock.h"
#include "platform/StableOrder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

const wchar_t kUndoValue[] = L"UndoSwitch";

namespace {

// The kept screen as one run of bytes, cut into values of kKeptValueBytes:
//   DWORD the number of items; then for each item
//   WORD the length of its name in characters, the name's characters,
//   BYTE which values it held (kHeldEnabled, kHeldOrder), and for each of
//   them, "Enabled" first: DWORD type, DWORD size in bytes, the data.
// The first value starts with a head: kHeadMark, the number of values, the
// length of the run and its checksum, each a DWORD.
constexpr DWORD kHeadMark = 0x31555650;  // "PVU1"
constexpr size_t kHeadBytes = 4 * sizeof(DWORD);
constexpr size_t kFirstRunBytes = kKeptValueBytes - kHeadBytes;
constexpr BYTE kHeldEnabled = 1;
constexpr BYTE kHeldOrder = 2;

// FNV-1a: a part that was changed, or that belongs to another record, does
// not add up.
DWORD ChecksumOf(std::span<const BYTE> run)
{
    DWORD sum = 2166136261u;
    for (const BYTE byte : run)
        sum = (sum ^ byte) * 16777619u;
    return sum;
}

template <typename Number>
void Append(std::vector<BYTE>& run, Number number)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    run.insert(run.end(), bytes, bytes + sizeof number);
}

void AppendValue(std::vector<BYTE>& run, const KeptValue& value)
{
    Append(run, value.type);
    Append(run, static_cast<DWORD>(value.data.size()));
    run.insert(run.end(), value.data.begin(), value.data.end());
}

std::vector<BYTE> RunOf(const KeptScreen& screen)
{
    std::vector<BYTE> run;
    Append(run, static_cast<DWORD>(screen.size()));
    for (const KeptItem& item : screen) {
        Append(run, static_cast<WORD>(item.name.size()));
        const auto* name = reinterpret_cast<const BYTE*>(item.name.data());
        run.insert(run.end(), name, name + item.name.size() * sizeof(wchar_t));
        Append(run, static_cast<BYTE>((item.enabled ? kHeldEnabled : 0) |
                                      (item.order ? kHeldOrder : 0)));
        for (const std::optional<KeptValue>* value : {&item.enabled, &item.order})
            if (*value)
                AppendValue(run, **value);
    }
    return run;
}

// Reads a run from its start, never past its end.
class RunReader {
public:
    explicit RunReader(std::span<const BYTE> run) : m_run(run) {}

    bool Take(void* into, size_t bytes)
    {
        if (bytes > m_run.size() - m_at)
            return false;
        std::memcpy(into, m_run.data() + m_at, bytes);
        m_at += bytes;
        return true;
    }
    template <typename Number>
    bool Take(Number& number)
    {
        return Take(&number, sizeof number);
    }
    bool AtEnd() const { return m_at == m_run.size(); }
    size_t Left() const { return m_run.size() - m_at; }

private:
    std::span<const BYTE> m_run;
    size_t m_at = 0;
};

bool TakeValue(RunReader& reader, std::optional<KeptValue>& value)
{
    value.emplace();
    DWORD bytes = 0;
    if (!reader.Take(value->type) || !reader.Take(bytes) || bytes > reader.Left())
        return false;
    value->data.resize(bytes);
    return reader.Take(value->data.data(), bytes);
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
        WORD length = 0;
        if (!reader.Take(length) || length * sizeof(wchar_t) > reader.Left())
            return std::nullopt;
        KeptItem item;
        item.name.resize(length);
        BYTE held = 0;
        if (!reader.Take(item.name.data(), length * sizeof(wchar_t)) || !IsKeptName(item.name) ||
            !reader.Take(held) || (held & ~(kHeldEnabled | kHeldOrder)) != 0 ||
            ((held & kHeldEnabled) && !TakeValue(reader, item.enabled)) ||
            ((held & kHeldOrder) && !TakeValue(reader, item.order)))
            return std::nullopt;
        screen.push_back(std::move(item));
    }
    if (!reader.AtEnd() || NamesTwice(screen))
        return std::nullopt;
    return screen;
}

// The number of values that a run of this length takes, the first included.
unsigned long long ValuesFor(unsigned long long runBytes)
{
    return runBytes <= kFirstRunBytes
               ? 1
               : 1 + (runBytes - kFirstRunBytes + kKeptValueBytes - 1) / kKeptValueBytes;
}

// The head of a first value of ours.
struct Head {
    DWORD mark = 0;
    DWORD values = 0;
    DWORD runBytes = 0;
    DWORD checksum = 0;
};

std::optional<Head> HeadOf(const RegValue& first)
{
    Head head;
    if (first.type != REG_BINARY || first.data.size() < kHeadBytes)
        return std::nullopt;
    std::memcpy(&head, first.data.data(), kHeadBytes);
    if (head.mark != kHeadMark || head.values != ValuesFor(head.runBytes) ||
        first.data.size() != kHeadBytes + std::min<size_t>(head.runBytes, kFirstRunBytes))
        return std::nullopt;
    return head;
}

} // namespace

std::vector<std::vector<BYTE>> KeptScreenValues(const KeptScreen& screen)
{
    const std::vector<BYTE> run = RunOf(screen);
    const Head head{kHeadMark, static_cast<DWORD>(ValuesFor(run.size())),
                    static_cast<DWORD>(run.size()), ChecksumOf(run)};
    std::vector<std::vector<BYTE>> values(head.values);
    const auto* headBytes = reinterpret_cast<const BYTE*>(&head);
    values[0].assign(headBytes, headBytes + kHeadBytes);
    size_t at = std::min(run.size(), kFirstRunBytes);
    values[0].insert(values[0].end(), run.begin(), run.begin() + static_cast<ptrdiff_t>(at));
    for (size_t place = 1; place < values.size(); ++place) {
        const size_t bytes = std::min(run.size() - at, kKeptValueBytes);
        values[place].assign(run.begin() + static_cast<ptrdiff_t>(at),
                             run.begin() + static_cast<ptrdiff_t>(at + bytes));
        at += bytes;
    }
    return values;
}

size_t KeptValueCount(const RegValue& first)
{
    const std::optional<Head> head = HeadOf(first);
    return head ? head->values : 0;
}

std::optional<KeptScreen> KeptScreenOf(std::span<const RegValue> values)
{
    if (values.empty())
        return std::nullopt;
    const std::optional<Head> head = HeadOf(values[0]);
    if (!head || values.size() != head->values)
        return std::nullopt;
    std::vector<BYTE> run(values[0].data.begin() + kHeadBytes, values[0].data.end());
    for (size_t place = 1; place < values.size(); ++place) {
        const RegValue& part = values[place];
        const size_t expected = std::min<size_t>(head->runBytes - run.size(), kKeptValueBytes);
        if (part.type != REG_BINARY || part.data.size() != expected)
            return std::nullopt;
        run.insert(run.end(), part.data.begin(), part.data.end());
    }
    if (run.size() != head->runBytes || ChecksumOf(run) != head->checksum)
        return std::nullopt;
    return ScreenOfRun(run);
}

std::wstring KeptValueName(size_t place)
{
    return place == 0 ? std::wstring(kUndoValue) : kUndoValue + DecimalText(place + 1);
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
