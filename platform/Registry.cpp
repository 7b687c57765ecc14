#include "platform/Registry.h"

#include <algorithm>

namespace {

// Room for the longest value name, 16383 characters (the registry's limit),
// and its zero; value names may be longer than key names.
constexpr size_t kValueNameRoom = 16384;

REGSAM Rights(KeyAccess access)
{
    // Write access leaves out KEY_ENUMERATE_SUB_KEYS, so EnumSubkey is refused on a key opened
    // this way, while values can still be listed and read.
    return access == KeyAccess::Read ? KEY_READ : KEY_QUERY_VALUE | KEY_SET_VALUE;
}

// A link, opened as itself, holds its target as the REG_LINK value
// SymbolicLinkValue; the rights to read values are enough to see it.
bool IsLink(HKEY key)
{
    DWORD type = REG_NONE;
    return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
               ERROR_SUCCESS &&
           type == REG_LINK;
}

// Opens root\path as the key itself, never a link's target; every right asked
// for includes reading values, so that a link can be told.
LONG OpenKey(HKEY root, const std::wstring& path, REGSAM rights, CKeyHandle& key)
{
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, rights | KEY_QUERY_VALUE, &opened);
    if (status != ERROR_SUCCESS)
        return status;
    key.Reset(opened);
    if (!IsLink(opened))
        return ERROR_SUCCESS;
    key.Reset();
    return kKeyIsLink;
}

} // namespace

LONG CRegKey::Open(HKEY root, const std::wstring& path, KeyAccess access)
{
    Close();
    return OpenKey(root, path, Rights(access), m_key);
}

LONG CRegKey::Open(const CRegKey& parent, const std::wstring& path, KeyAccess access)
{
    return Open(parent.m_key.Get(), path, access);
}

LONG CRegKey::Create(HKEY root, const std::wstring& path)
{
    Close();
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG status =
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_OPEN_LINK,
                        Rights(KeyAccess::Write), nullptr, &key, &disposition);
    if (status != ERROR_SUCCESS)
        return status;
    m_key.Reset(key);
    if (disposition == REG_CREATED_NEW_KEY || !IsLink(key))
        return ERROR_SUCCESS;
    Close();
    return kKeyIsLink;
}

LONG CRegKey::Create(const CRegKey& parent, const std::wstring& path)
{
    return Create(parent.m_key.Get(), path);
}

void CRegKey::Close()
{
    m_key.Reset();
}

LONG CRegKey::EnumSubkey(DWORD index, std::wstring& name) const
{
    wchar_t buffer[kMaxNameLength];
    DWORD length = kMaxNameLength;
    const LONG status =
        RegEnumKeyExW(m_key.Get(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    // On success length no longer counts the closing zero. Any other status, such as
    // ERROR_NO_MORE_ITEMS past the last subkey, leaves name as it was.
    if (status == ERROR_SUCCESS)
        name.assign(buffer, length);
    return status;
}

LONG CRegKey::EnumValue(DWORD index, std::wstring& name) const
{
    std::vector<wchar_t> buffer(kValueNameRoom);
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG status = RegEnumValueW(m_key.Get(), index, buffer.data(), &length, nullptr, nullptr,
                                      nullptr, nullptr);
    if (status == ERROR_SUCCESS)
        name.assign(buffer.data(), length);
    return status;
}

LONG CRegKey::EnumValue(DWORD index, RegValue& value) const
{
    // On the stack and left as it is: a reading of every value of a long
    // profile would otherwise clear 32 KB for each.
    wchar_t name[kValueNameRoom];
    // Most values fit at once; a larger one says its size and is read again,
    // as is one that another program makes larger in between.
    std::vector<BYTE> data(512);
    for (;;) {
        // Both lengths are overwritten by the call, so each pass must set them to the full room
        // again.
        DWORD length = kValueNameRoom;
        DWORD bytes = static_cast<DWORD>(data.size());
        const LONG status = RegEnumValueW(m_key.Get(), index, name, &length, nullptr,
                                          &value.type, data.data(), &bytes);
        if (status == ERROR_MORE_DATA) {
            // Doubling at least guarantees growth on every pass: a 700-byte value takes the buffer
            // from 512 to 1024, a 5000-byte one straight to 5000.
            data.resize(std::max<size_t>(bytes, data.size() * 2));
            continue;
        }
        if (status == ERROR_SUCCESS) {
            value.name.assign(name, length);
            data.resize(bytes);
            value.data = std::move(data);
        }
        return status;
    }
}

LONG CRegKey::ProbeValue(const std::wstring& name, DWORD& bytes) const
{
    bytes = 0;
    return RegQueryValueExW(m_key.Get(), name.c_str(), nullptr, nullptr, nullptr, &bytes);
}

LONG CRegKey::QueryValue(const std::wstring& name, void* data, DWORD& bytes) const
{
    return RegQueryValueExW(m_key.Get(), name.c_str(), nullptr, nullptr, static_cast<BYTE*>(data),
                            &bytes);
}

LONG CRegKey::QueryValue(const std::wstring& name, RegValue& value) const
{
    value = {name, REG_NONE, std::vector<BYTE>(64)};
    for (;;) {
        DWORD bytes = static_cast<DWORD>(value.data.size());
        const LONG status = RegQueryValueExW(m_key.Get(), name.c_str(), nullptr, &value.type,
                                             value.data.data(), &bytes);
        if (status != ERROR_MORE_DATA) {
            value.data.resize(status == ERROR_SUCCESS ? bytes : 0);
            return status;
        }
        value.data.resize(std::max<size_t>(bytes, value.data.size() * 2));
    }
}

LONG CRegKey::SetValue(const std::wstring& name, DWORD type, const void* data, DWORD bytes) const
{
    return RegSetValueExW(m_key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
}

LONG CRegKey::SetDword(const std::wstring& name, DWORD value) const
{
    return SetValue(name, REG_DWORD, &value, sizeof value);
}

LONG CRegKey::SetString(const std::wstring& name, const std::wstring& text) const
{
    // The size counts the closing zero: "abc" is stored as 8 bytes.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return SetValue(name, REG_SZ, text.c_str(), bytes);
}

LONG CRegKey::DeleteValue(const std::wstring& name) const
{
    return RegDeleteValueW(m_key.Get(), name.c_str());
}

LONG CRegKey::Flush() const
{
    return RegFlushKey(m_key.Get());
}

// True means that the value exists, not that it was read: if it grows between the two calls, the
// second fails and text stays empty. The type is not checked.
bool ReadStringValue(const CRegKey& key, const std::wstring& name, std::wstring& text)
{
    text.clear();
    DWORD bytes = 0;
    if (key.ProbeValue(name, bytes) != ERROR_SUCCESS)
        return false;
    // Whole characters, rounded up, and one more that stays zero.
    std::vector<wchar_t> buffer((bytes + 1) / sizeof(wchar_t) + 1, L'\0');
    // Offers only the probed size, not the whole buffer, which keeps the last character zero even
    // for data stored without one.
    DWORD read = bytes;
    if (key.QueryValue(name, buffer.data(), read) == ERROR_SUCCESS)
        text = buffer.data();
    return true;
}

// Stops at the first zero character. Five bytes get a buffer of (5 + 1) / 2 + 1 = 4 characters, so
// an odd last byte fits and a zero still follows.
std::wstring ValueText(const std::vector<BYTE>& data)
{
    std::vector<wchar_t> buffer((data.size() + 1) / sizeof(wchar_t) + 1, L'\0');
    std::copy(data.begin(), data.end(), reinterpret_cast<BYTE*>(buffer.data()));
    return buffer.data();
}

std::optional<DWORD> ReadDwordValue(const CRegKey& key, const std::wstring& name)
{
    DWORD value = 0;
    DWORD bytes = sizeof value;
    if (key.QueryValue(name, &value, bytes) != ERROR_SUCCESS || bytes != sizeof value)
        return std::nullopt;
    return value;
}

// The registry's own deletions open the key by its name again, through a link
// that took its place meanwhile, and a tree's deletion goes through every link
// below it. Each key is deleted here through the handle that was opened as the
// key itself: the empty path names it.
LONG DeleteKey(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    const LONG status = RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, DELETE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    const CKeyHandle owner(key);
    return RegDeleteKeyW(key, L"");
}

LONG DeleteKeyTree(HKEY root, const std::wstring& path)
{
    HKEY opened = nullptr;
    LONG status =
        RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ | DELETE, &opened);
    if (status != ERROR_SUCCESS)
        return status;
    CRegKey key;
    key.m_key.Reset(opened);
    if (!IsLink(opened)) {
        // Every name first: the enumeration's places move as subkeys go.
        std::vector<std::wstring> names;
        std::wstring name;
        while ((status = key.EnumSubkey(static_cast<DWORD>(names.size()), name)) == ERROR_SUCCESS)
            names.push_back(name);
        if (status != ERROR_NO_MORE_ITEMS)
            return status;
        for (const std::wstring& subkey : names)
            if (status = DeleteKeyTree(opened, subkey);
                status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
                return status;
    }
    return RegDeleteKeyW(opened, L"");
}
