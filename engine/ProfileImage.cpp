/*
 * Reads and writes the values of a registry key, finds one by name, and digests values so that two
 * states of a key can be compared as numbers. ReadValues leaves them in the registry's order;
 * FindValue needs them sorted ByName, while DigestOf sees to its own order. Reading and writing
 * report progress at each value, so that a program waiting for the profile lock does not take a
 * long key for a stalled holder.
 */
#include "engine/ProfileImage.h"

#include "engine/ProfileLock.h"
#include "platform/StableOrder.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

bool ByName(const RegValue& a, const RegValue& b)
{
    return CompareNames(a.name, b.name) < 0;
}

const RegValue* FindValue(const Values& sorted, const std::wstring& name)
{
    const RegValue probe{name, REG_NONE, {}};
    const auto found = std::ranges::lower_bound(sorted, probe, ByName);
    // lower_bound may stop at the next greater name, so equality is tested as well. The pointer
    // goes into sorted and holds only as long as that is left unchanged.
    return found != sorted.end() && CompareNames(found->name, name) == 0 ? &*found : nullptr;
}

bool ReadValues(const CRegKey& key, Values& values)
{
    values.clear();
    RegValue value;
    LONG status = ERROR_SUCCESS;
    for (DWORD index = 0; (status = key.EnumValue(index, value)) == ERROR_SUCCESS; ++index) {
        NoteLockProgress();
        values.push_back(value);
    }
    // Any other status means that the reading broke off; values then holds only the part read
    // before it.
    return status == ERROR_NO_MORE_ITEMS;
}

namespace {

constexpr unsigned long long kDigestStart = 14695981039346656037ull;

// The names of values by their letters in upper case, so that a value that a
// save wrote over one spelled otherwise digests as what was saved: all of
// them in one text, upper-cased in one call.
class UpperNames {
public:
    explicit UpperNames(const Values& values)
    {
        for (const RegValue& value : values) {
            m_starts.push_back(m_text.size());
            m_text += value.name;
        }
        // A closing entry gives the last name its end: "Name" and "Today1" give 0, 4, 10.
        // Upper-casing in place keeps the length, so the starts stay right.
        m_starts.push_back(m_text.size());
        if (!m_text.empty())
            ::CharUpperBuffW(m_text.data(), static_cast<DWORD>(m_text.size()));
    }
    std::wstring_view operator[](size_t at) const
    {
        // The view points into m_text, so this object must outlive it.
        return std::wstring_view(m_text).substr(m_starts[at], m_starts[at + 1] - m_starts[at]);
    }
    size_t size() const { return m_starts.size() - 1; }

private:
    std::wstring m_text;
    std::vector<size_t> m_starts;
};

void Mix(unsigned long long& digest, std::wstring_view upperName, const RegValue& value)
{
    const auto mix = [&digest](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) {
            digest ^= static_cast<const BYTE*>(data)[i];
            digest *= 1099511628211ull;
        }
    };
    // The lengths go in ahead of the bytes, so that a character moved from the name to the data
    // does not leave the same run of bytes.
    const size_t nameLength = upperName.size(), dataBytes = value.data.size();
    mix(&nameLength, sizeof nameLength);
    mix(upperName.data(), upperName.size() * sizeof(wchar_t));
    mix(&value.type, sizeof value.type);
    mix(&dataBytes, sizeof dataBytes);
    mix(value.data.data(), dataBytes);
}

} // namespace

unsigned long long DigestOf(const ProfileImage& image)
{
    if (!image.exists)
        return 0;
    // The values in the order of their names in upper case, whatever order
    // the registry gives them in; most often they come in it.
    const UpperNames upper(image.values);
    std::vector<std::wstring_view> names;
    for (size_t at = 0; at < upper.size(); ++at)
        names.push_back(upper[at]);
    std::vector<size_t> order;
    // Only places are sorted, as the image is const; an empty order means that the values are
    // taken as they stand.
    if (!std::ranges::is_sorted(names))
        order = StableOrderOf(names, std::less<>{});
    unsigned long long digest = kDigestStart;
    for (size_t at = 0; at < names.size(); ++at) {
        const size_t place = order.empty() ? at : order[at];
        Mix(digest, names[place], image.values[place]);
    }
    // Setting the lowest bit keeps the digest of an existing key, even one without values, apart
    // from the 0 for no key.
    return digest | 1;
}

std::vector<unsigned long long> DigestsOfValues(const Values& values)
{
    const UpperNames upper(values);
    std::vector<unsigned long long> digests;
    for (size_t at = 0; at < values.size(); ++at) {
        // Each value starts afresh and ends as in DigestOf, so the result equals the digest of a
        // key holding that value alone.
        unsigned long long digest = kDigestStart;
        Mix(digest, upper[at], values[at]);
        digests.push_back(digest | 1);
    }
    return digests;
}

unsigned long long DigestOfValue(const RegValue& value)
{
    return DigestsOfValues({value}).front();
}

bool WriteValues(const CRegKey& key, const Values& values)
{
    for (const RegValue& value : values) {
        NoteLockProgress();
        if (key.SetValue(value.name, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
            return false;
    }
    return true;
}
