#include "engine/ProfileImage.h"

#include "engine/ProfileLock.h"
#include "platform/StableOrder.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <utility>

bool ByName(const RegValue& a, const RegValue& b)
{
    return CompareNames(a.name, b.name) < 0;
}

const RegValue* FindValue(const Values& sorted, const std::wstring& name)
{
    const RegValue probe{name, REG_NONE, {}};
    const auto found = std::ranges::lower_bound(sorted, probe, ByName);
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
    return status == ERROR_NO_MORE_ITEMS;
}

namespace {

constexpr unsigned long long kDigestStart = 14695981039346656037ull;

// Names by their letters in upper case, so that a value that a save wrote
// over one spelled otherwise digests as what was saved.
std::wstring UpperName(std::wstring name)
{
    if (!name.empty())
        ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

void Mix(unsigned long long& digest, const std::wstring& upperName, const RegValue& value)
{
    const auto mix = [&digest](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) {
            digest ^= static_cast<const BYTE*>(data)[i];
            digest *= 1099511628211ull;
        }
    };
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
    // the registry gives them in.
    std::vector<std::pair<std::wstring, const RegValue*>> byName;
    for (const RegValue& value : image.values)
        byName.emplace_back(UpperName(value.name), &value);
    StableSort(byName, std::less<>{});
    unsigned long long digest = kDigestStart;
    for (const auto& [name, held] : byName)
        Mix(digest, name, *held);
    return digest | 1;
}

unsigned long long DigestOfValue(const RegValue& value)
{
    unsigned long long digest = kDigestStart;
    Mix(digest, UpperName(value.name), value);
    return digest | 1;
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
