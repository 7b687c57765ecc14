#pragma once
// A run of bytes kept in a few REG_BINARY values instead of one value for
// each thing it holds: a record that would take thousands of registry calls
// value by value takes one call for each kKeptValueBytes. The first value
// starts with a head (the record's mark, the number of values, the run's
// length and its checksum, each a DWORD), so that a value missing, changed,
// of another size or of another record does not add up. The switch's undo
// (SwitchUndo.h) and the note beside the profiles (SaveNote.h) keep theirs so.

#include "platform/Registry.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The most that the device's registry takes in one value.
constexpr size_t kKeptValueBytes = 4096;

// The values that hold run, the first one first, each at most kKeptValueBytes.
std::vector<std::vector<BYTE>> ValuesOfRun(DWORD mark, std::span<const BYTE> run);
// How many values the first one says the run takes, itself included; 0 when
// it is not a first value of a record marked so.
size_t RunValueCount(DWORD mark, const RegValue& first);
// The run that these values hold, the first one first; nothing when they do
// not add up to one whole record marked so.
std::optional<std::vector<BYTE>> RunOfValues(DWORD mark, std::span<const RegValue> values);
// The name of the value at place of a run whose first value is named first:
// first, then first2, first3, ...
std::wstring RunValueName(const std::wstring& first, size_t place);

// Appends a number's bytes to a run.
template <typename Number>
void Append(std::vector<BYTE>& run, Number number)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    run.insert(run.end(), bytes, bytes + sizeof number);
}
// Appends a text as a WORD of its length in characters and its characters;
// false when it is longer than a WORD can say.
bool AppendText(std::vector<BYTE>& run, const std::wstring& text);
// Appends a registry value's type and data: DWORD type, DWORD size in bytes,
// the data.
void AppendData(std::vector<BYTE>& run, DWORD type, const std::vector<BYTE>& data);

// Reads a run from its start, never past its end.
class RunReader {
public:
    explicit RunReader(std::span<const BYTE> run) : m_run(run) {}

    bool Take(void* into, size_t bytes)
    {
        if (bytes > Left())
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
    // A text as AppendText writes it.
    bool TakeText(std::wstring& text);
    // A type and data as AppendData writes them.
    bool TakeData(DWORD& type, std::vector<BYTE>& data);
    bool AtEnd() const { return m_at == m_run.size(); }
    size_t Left() const { return m_run.size() - m_at; }

private:
    std::span<const BYTE> m_run;
    size_t m_at = 0;
};
