#pragma once
// Registry keys with the device's calling conventions: every call answers a
// Win32 status, and callers test it only for ERROR_SUCCESS. The device opens
// keys with access 0; on Win32 a handle holds only the rights asked for when
// it was opened, and an open fails when the key's security denies one of
// them, so each open asks for what its caller does with the key and no more:
// a key that may be read but not written (HKEY_LOCAL_MACHINE for a standard
// account on Windows) can still be read.
//
// A registry link (a key made with REG_OPTION_CREATE_LINK, whose
// SymbolicLinkValue names another key) is never gone through: every open,
// create and delete here takes the key at the end of its path as it is.
// An open or create refuses a link with kKeyIsLink; a delete deletes the link
// itself, never what it leads to. Links above that key are followed as the
// registry follows them: a caller that must not pass one opens each level
// below the last it trusts from its parent.

#include "platform/Handle.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// What a key is opened for.
enum class KeyAccess {
    Read,   // enumerate its subkeys and values, read values
    Write,  // read, set and delete values, and flush (which needs the right to read)
};

// What an open or a create answers for a key that is a link.
inline constexpr LONG kKeyIsLink = ERROR_CANT_RESOLVE_FILENAME;

// One value of a key, whole: its name as the key holds it, its type and data.
struct RegValue {
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Owns one open key and closes it exactly once. A failed Open or Create
// leaves nothing to close.
class CRegKey {
public:
    // Subkey names on the device fit a 260-character buffer.
    static constexpr DWORD kMaxNameLength = 260;
    // The longest name that a key can have, in characters: no key is named
    // by a longer one.
    static constexpr size_t kLongestKeyName = 255;

    // Opens an existing key below root.
    LONG Open(HKEY root, const std::wstring& path, KeyAccess access);
    // Opens an existing key below an open one: the registry walks from there,
    // not from the root again.
    LONG Open(const CRegKey& parent, const std::wstring& path, KeyAccess access);
    // Opens a key below root for writing, creating it and any missing key
    // above it; the right to create is the parent's, checked by the registry.
    LONG Create(HKEY root, const std::wstring& path);
    LONG Create(const CRegKey& parent, const std::wstring& path);
    void Close();

    // The name of the subkey at index; any failure ends an enumeration.
    LONG EnumSubkey(DWORD index, std::wstring& name) const;
    // The name of the value at index; any failure ends an enumeration.
    LONG EnumValue(DWORD index, std::wstring& name) const;
    // The value at index with its type and data, read by its place rather
    // than by its name, so that a name no call could take (one with a zero
    // character in it) is read as well.
    LONG EnumValue(DWORD index, RegValue& value) const;
    // Without a buffer: ERROR_SUCCESS when the value exists, with its size in bytes.
    LONG ProbeValue(const std::wstring& name, DWORD& bytes) const;
    // Copies at most `bytes` bytes of the value's data; `bytes` becomes the size copied.
    LONG QueryValue(const std::wstring& name, void* data, DWORD& bytes) const;
    // The value whole, with its type, however large it is.
    LONG QueryValue(const std::wstring& name, RegValue& value) const;
    LONG SetValue(const std::wstring& name, DWORD type, const void* data, DWORD bytes) const;
    LONG SetDword(const std::wstring& name, DWORD value) const;
    LONG SetString(const std::wstring& name, const std::wstring& text) const;
    LONG DeleteValue(const std::wstring& name) const;
    LONG Flush() const;

private:
    friend LONG DeleteKeyTree(HKEY root, const std::wstring& path);

    CKeyHandle m_key;
};

// Reads a value as text, the way the device reads any value it expects to be
// a string: its stored type is not examined, the text ends at the first zero
// character, and nothing past the value's own data is read (odd sizes and a
// missing terminator included). Answers false when the value does not exist;
// a value that exists but cannot be read gives an empty text.
bool ReadStringValue(const CRegKey& key, const std::wstring& name, std::wstring& text);
// The text of a value's data, read the same way: up to its first zero
// character, an odd last byte a character of its own.
std::wstring ValueText(const std::vector<BYTE>& data);
// Reads a value as a number, the way the Today screen reads "Enabled" and
// "Order": its stored type is not examined, and a value that does not hold
// exactly four bytes counts as absent. Nothing when it is absent or cannot
// be read.
std::optional<DWORD> ReadDwordValue(const CRegKey& key, const std::wstring& name);

// Deletes the key root\path with its values; it must have no subkeys.
LONG DeleteKey(HKEY root, const std::wstring& path);
// Deletes the key root\path with everything below it.
LONG DeleteKeyTree(HKEY root, const std::wstring& path);
