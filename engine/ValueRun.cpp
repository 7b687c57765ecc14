/*
 * Splits a run of bytes into registry-sized values and joins them again, refusing whatever does
 * not fit together. ValuesOfRun puts a head in front of the first value; RunValueCount reads from
 * that head how many values to fetch, and RunOfValues checks and joins exactly that many. The
 * append functions and RunReader's methods are the two sides of one byte layout, so a field
 * changed on one side must change on the other.
 */
#include "engine/ValueRun.h"

#include "platform/Decimal.h"

#include <algorithm>

namespace {

constexpr size_t kHeadBytes = 4 * sizeof(DWORD);
// The head takes 16 of the first value's 4096 bytes, which leaves 4080 for the run.
constexpr size_t kFirstRunBytes = kKeptValueBytes - kHeadBytes;

// FNV-1a: a part that was changed, or that belongs to another record, does
// not add up.
DWORD ChecksumOf(std::span<const BYTE> run)
{
    DWORD sum = 2166136261u;
    for (const BYTE byte : run)
        sum = (sum ^ byte) * 16777619u;
    return sum;
}

// The number of values that a run of this length takes, the first included.
unsigned long long ValuesFor(unsigned long long runBytes)
{
    // Rounds the rest up to whole values: 4080 bytes take 1 value, 4081 take 2, and 8177 take 3.
    // The 64-bit sum cannot wrap, even for the largest length that a head can state.
    return runBytes <= kFirstRunBytes
               ? 1
               : 1 + (runBytes - kFirstRunBytes + kKeptValueBytes - 1) / kKeptValueBytes;
}

// Stored byte for byte, so the order and size of the fields are part of the record's format.
struct Head {
    DWORD mark = 0;
    DWORD values = 0;
    DWORD runBytes = 0;
    DWORD checksum = 0;
};

std::optional<Head> HeadOf(DWORD mark, const RegValue& first)
{
    Head head;
    if (first.type != REG_BINARY || first.data.size() < kHeadBytes)
        return std::nullopt;
    std::memcpy(&head, first.data.data(), kHeadBytes);
    // The count and the first value's size must both follow from runBytes. The checksum has to
    // wait for RunOfValues, which has the whole run.
    if (head.mark != mark || head.values != ValuesFor(head.runBytes) ||
        first.data.size() != kHeadBytes + std::min<size_t>(head.runBytes, kFirstRunBytes))
        return std::nullopt;
    return head;
}

} // namespace

// Bytes go into a run from addresses alone, whatever holds them: one copy
// of the vector's insertion in the program, not one for each kind of source.
std::vector<std::vector<BYTE>> ValuesOfRun(DWORD mark, std::span<const BYTE> run)
{
    const Head head{mark, static_cast<DWORD>(ValuesFor(run.size())),
                    static_cast<DWORD>(run.size()), ChecksumOf(run)};
    // An empty run still gives one value, the head alone.
    std::vector<std::vector<BYTE>> values(head.values);
    const auto* headBytes = reinterpret_cast<const BYTE*>(&head);
    values[0].assign(headBytes, headBytes + kHeadBytes);
    size_t at = std::min(run.size(), kFirstRunBytes);
    values[0].insert(values[0].end(), run.data(), run.data() + at);
    for (size_t place = 1; place < values.size(); ++place) {
        const size_t bytes = std::min(run.size() - at, kKeptValueBytes);
        values[place].assign(run.data() + at, run.data() + at + bytes);
        at += bytes;
    }
    return values;
}

size_t RunValueCount(DWORD mark, const RegValue& first)
{
    const std::optional<Head> head = HeadOf(mark, first);
    // 0 cannot be mistaken for a count, since ValuesFor answers at least 1.
    return head ? head->values : 0;
}

std::optional<std::vector<BYTE>> RunOfValues(DWORD mark, std::span<const RegValue> values)
{
    if (values.empty())
        return std::nullopt;
    const std::optional<Head> head = HeadOf(mark, values[0]);
    if (!head || values.size() != head->values)
        return std::nullopt;
    const std::vector<BYTE>& first = values[0].data;
    std::vector<BYTE> run(first.data() + kHeadBytes, first.data() + first.size());
    for (size_t place = 1; place < values.size(); ++place) {
        const RegValue& part = values[place];
        // The subtraction cannot wrap, as no part may exceed what is left. A run of 5000 bytes has
        // 4080 in the first value, so the second must hold exactly 920.
        const size_t expected = std::min<size_t>(head->runBytes - run.size(), kKeptValueBytes);
        if (part.type != REG_BINARY || part.data.size() != expected)
            return std::nullopt;
        run.insert(run.end(), part.data.data(), part.data.data() + part.data.size());
    }
    if (run.size() != head->runBytes || ChecksumOf(run) != head->checksum)
        return std::nullopt;
    return run;
}

std::wstring RunValueName(const std::wstring& first, size_t place)
{
    return place == 0 ? first : first + DecimalText(place + 1);
}

bool AppendText(std::vector<BYTE>& run, const std::wstring& text)
{
    if (text.size() > 0xFFFF)
        return false;
    Append(run, static_cast<WORD>(text.size()));
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    run.insert(run.end(), bytes, bytes + text.size() * sizeof(wchar_t));
    return true;
}

bool RunReader::TakeText(std::wstring& text)
{
    WORD length = 0;
    // Checked before the resize, so a damaged length leaves text as it was, though the reader has
    // already passed the length.
    if (!Take(length) || length * sizeof(wchar_t) > Left())
        return false;
    text.resize(length);
    return Take(text.data(), length * sizeof(wchar_t));
}

void AppendData(std::vector<BYTE>& run, DWORD type, const std::vector<BYTE>& data)
{
    Append(run, type);
    Append(run, static_cast<DWORD>(data.size()));
    run.insert(run.end(), data.data(), data.data() + data.size());
}

bool RunReader::TakeData(DWORD& type, std::vector<BYTE>& data)
{
    DWORD bytes = 0;
    // A size beyond the run's end is refused before any memory is taken for it.
    if (!Take(type) || !Take(bytes) || bytes > Left())
        return false;
    data.resize(bytes);
    return Take(data.data(), bytes);
}
