/*
 * Gives a test its own registry by pointing two of the process's predefined roots at scratch keys,
 * and offers objects and helpers to arrange and inspect what lies there. Writers create the key
 * they need through CreateOrThrow, while readers answer an empty or false result when a key cannot
 * be opened. Objects that change a key's rights or make a link undo that in their destructors, so
 * they must end before the sandbox, which hands the real roots back and deletes its scratch tree.
 */
#include "tests/support/RegistrySandbox.h"

#include "platform/ObjectScope.h"

#include <sddl.h>
#include <winternl.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Raised before use, so the first two sandboxes of process 1234 are numbered 1234.1 and 1234.2;
// atomic, so that two threads never draw the same number.
std::atomic<int> g_sandboxCount{0};

HKEY CreateOrThrow(HKEY root, const std::wstring& path, DWORD options = 0)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create a test key");
    return key;
}

std::vector<std::wstring> EnumerateNames(HKEY root, const std::wstring& path, bool values)
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    std::vector<wchar_t> name(16384);
    for (DWORD index = 0;; ++index) {
        // Each call overwrites length with the size of the name it found, so it is set back every
        // time; otherwise a longer name after a short one would fail and end the loop early.
        DWORD length = static_cast<DWORD>(name.size());
        const LONG status =
            values ? RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr,
                                   nullptr)
                   : RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr,
                                   nullptr);
        if (status != ERROR_SUCCESS)
            break;
        // The count excludes the terminating zero, and building from it keeps a zero inside a
        // name.
        names.emplace_back(name.data(), length);
    }
    RegCloseKey(key);
    return names;
}

} // namespace

RegistrySandbox::RegistrySandbox()
{
    const std::wstring number =
        std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++g_sandboxCount);
    m_path = L"Software\\Pivora Tests\\" + number;
    // Both keys must exist before the overrides: once HKEY_CURRENT_USER is redirected, m_path
    // would be looked up inside m_user.
    m_machine = CreateOrThrow(HKEY_CURRENT_USER, m_path + L"\\HKLM");
    m_user = CreateOrThrow(HKEY_CURRENT_USER, m_path + L"\\HKCU");
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine);
    RegOverridePredefKey(HKEY_CURRENT_USER, m_user);
    // A device of its own: the lock of its profiles, and what is kept beside
    // the lock, are not those of another test's sandbox in the same session.
    SetObjectScope(L".Sandbox." + number);
}

RegistrySandbox::~RegistrySandbox()
{
    SetObjectScope({});
    // A null key gives a root its normal meaning again. This has to come before the deletion
    // below, because m_path is relative to the real HKEY_CURRENT_USER.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(m_machine);
    RegCloseKey(m_user);
    if (m_broken)
        RegCloseKey(m_broken);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

void RegistrySandbox::BreakUserRoot()
{
    // Lifted first, or the key would be created below m_user instead of beside it.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    const std::wstring path = m_path + L"\\Deleted";
    m_broken = CreateOrThrow(HKEY_CURRENT_USER, path);
    // The open handle outlives the key it names, and that is what makes it a root on which calls
    // fail. m_user keeps its contents for RestoreUserRoot.
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegOverridePredefKey(HKEY_CURRENT_USER, m_broken);
}

void RegistrySandbox::RestoreUserRoot()
{
    RegOverridePredefKey(HKEY_CURRENT_USER, m_user);
}

void SetZeroNamedString(HKEY root, const std::wstring& path, const std::wstring& name,
                        const std::wstring& text)
{
    using SetValueKey = NTSTATUS(NTAPI*)(HANDLE, PUNICODE_STRING, ULONG, ULONG, PVOID, ULONG);
    const auto setValueKey = reinterpret_cast<SetValueKey>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey")));
    if (name.find(L'\0') == std::wstring::npos || !setValueKey)
        throw std::runtime_error("no name with a zero in it, or no native call to store it");
    const HKEY key = CreateOrThrow(root, path);
    std::wstring buffer = name;
    // UNICODE_STRING counts bytes, not characters, and needs no terminator: a name of three
    // characters, one of them zero, gives 6. That count carries the name past its inner zero.
    const auto bytes = static_cast<USHORT>(buffer.size() * sizeof(wchar_t));
    UNICODE_STRING counted{bytes, bytes, buffer.data()};
    std::wstring data = text;
    const NTSTATUS status = setValueKey(key, &counted, 0, REG_SZ, data.data(),
                                        static_cast<ULONG>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (status != 0)
        throw std::runtime_error("cannot store a value named with a zero");
}

ReadOnlyBranch::ReadOnlyBranch(HKEY root, const std::wstring& path)
{
    // D:P is a protected access list, which takes no entries from the parent key; its one entry
    // allows (A) key read (KR) to everyone (WD).
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                              &readOnly, nullptr))
        throw std::runtime_error("cannot build a read-only security descriptor");
    // A stack of paths still to do, in place of recursion: for A with subkeys B and C it holds A,
    // then A\B and A\C, of which A\C is handled first.
    std::vector<std::wstring> pending = {path};
    while (!pending.empty()) {
        const std::wstring current = pending.back();
        pending.pop_back();
        for (const std::wstring& name : SubkeyNames(root, current))
            pending.push_back(current.empty() ? name : current + L"\\" + name);
        HKEY key = nullptr;
        // Access is checked when a key is opened, so this handle can still write the old
        // descriptor after the new one has taken that right away.
        if (RegOpenKeyExW(root, current.c_str(), 0, READ_CONTROL | WRITE_DAC, &key) !=
            ERROR_SUCCESS)
            throw std::runtime_error("cannot open a key to make it read-only");
        DWORD bytes = 0;
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &bytes);
        Saved saved{key, std::vector<BYTE>(bytes)};
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, saved.descriptor.data(), &bytes);
        m_keys.push_back(std::move(saved));
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly);
    }
    LocalFree(readOnly);
}

ReadOnlyBranch::~ReadOnlyBranch()
{
    for (const Saved& saved : m_keys) {
        RegSetKeySecurity(saved.key, DACL_SECURITY_INFORMATION,
                          const_cast<BYTE*>(saved.descriptor.data()));
        RegCloseKey(saved.key);
    }
}

UnreadableKey::UnreadableKey(HKEY root, const std::wstring& path)
{
    PSECURITY_DESCRIPTOR none = nullptr;
    // A protected list with no entries grants nothing, unlike a missing list, which would let
    // everyone in.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1, &none,
                                                              nullptr))
        throw std::runtime_error("cannot build a security descriptor that grants nothing");
    if (RegOpenKeyExW(root, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &m_key) != ERROR_SUCCESS) {
        LocalFree(none);
        throw std::runtime_error("cannot open a key to make it unreadable");
    }
    DWORD bytes = 0;
    RegGetKeySecurity(m_key, DACL_SECURITY_INFORMATION, nullptr, &bytes);
    m_descriptor.resize(bytes);
    RegGetKeySecurity(m_key, DACL_SECURITY_INFORMATION, m_descriptor.data(), &bytes);
    RegSetKeySecurity(m_key, DACL_SECURITY_INFORMATION, none);
    LocalFree(none);
}

UnreadableKey::~UnreadableKey()
{
    RegSetKeySecurity(m_key, DACL_SECURITY_INFORMATION, m_descriptor.data());
    RegCloseKey(m_key);
}

namespace {

// The full name of a key, as a link names its target: \REGISTRY\USER\...
std::wstring FullKeyName(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    // Asking an open handle gives the place where the key really is, so a path below an overridden
    // root comes out below its scratch key.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the key that a link is to lead to");
    using QueryKey = NTSTATUS(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryKey>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryKey")));
    constexpr int kKeyNameInformation = 3;
    std::vector<BYTE> name(4096);
    ULONG bytes = 0;
    const NTSTATUS status =
        query(key, kKeyNameInformation, name.data(), static_cast<ULONG>(name.size()), &bytes);
    RegCloseKey(key);
    if (status != 0)
        throw std::runtime_error("cannot read a key's full name");
    // The buffer starts with the name's length in bytes, followed by the name without a
    // terminator: a length of 40 means 20 characters.
    ULONG length = 0;
    std::memcpy(&length, name.data(), sizeof length);
    return {reinterpret_cast<const wchar_t*>(name.data() + sizeof length),
            length / sizeof(wchar_t)};
}

} // namespace

RegistryLink::RegistryLink(HKEY root, const std::wstring& path, HKEY targetRoot,
                           const std::wstring& targetPath)
    : m_root(root), m_path(path)
{
    const std::wstring target = FullKeyName(targetRoot, targetPath);
    HKEY link = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create a registry link");
    // The target is stored without a terminating zero, which would otherwise count as part of the
    // name.
    const LONG status = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK,
                                       reinterpret_cast<const BYTE*>(target.data()),
                                       static_cast<DWORD>(target.size() * sizeof(wchar_t)));
    RegCloseKey(link);
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot point a registry link at its target");
}

RegistryLink::~RegistryLink()
{
    HKEY link = nullptr;
    // Without REG_OPTION_OPEN_LINK the open would follow the link and the deletion would hit its
    // target.
    if (RegOpenKeyExW(m_root, m_path.c_str(), REG_OPTION_OPEN_LINK, DELETE, &link) != ERROR_SUCCESS)
        return;
    RegDeleteKeyW(link, L"");
    RegCloseKey(link);
}

// Type, data and length are passed on as given, with no check here that they fit together, so a
// test can ask for a DWORD of two bytes.
void SetRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
            const void* data, DWORD bytes)
{
    const HKEY key = CreateOrThrow(root, path);
    RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
}

void SetDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value)
{
    SetRaw(root, path, name, REG_DWORD, &value, sizeof value);
}

void SetString(HKEY root, const std::wstring& path, const std::wstring& name,
               const std::wstring& value)
{
    SetRaw(root, path, name, REG_SZ, value.c_str(),
           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void CreateKey(HKEY root, const std::wstring& path)
{
    RegCloseKey(CreateOrThrow(root, path));
}

// Answers false as well for a key that exists but refuses KEY_READ, such as one held by
// UnreadableKey.
bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Rests on ReadValue's answer for a missing value, so a value stored with type REG_NONE counts as
// missing too.
bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name)
{
    return ReadValue(root, path, name).type != REG_NONE;
}

StoredValue ReadValue(HKEY root, const std::wstring& path, const std::wstring& name)
{
    StoredValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD type = REG_NONE, bytes = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
        // One more zero character than the data, so that text ends even when the stored string has
        // no terminator.
        std::vector<BYTE> data(bytes + sizeof(wchar_t), 0);
        RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &bytes);
        value.type = type;
        value.bytes = bytes;
        value.text = reinterpret_cast<const wchar_t*>(data.data());
        // Filled for other types too: the string "ab" gives 0x00620061. Data shorter than four
        // bytes leaves it 0.
        if (bytes >= sizeof(DWORD))
            value.dword = *reinterpret_cast<const DWORD*>(data.data());
    }
    RegCloseKey(key);
    return value;
}

std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& path)
{
    return EnumerateNames(root, path, false);
}

std::vector<std::wstring> ValueNames(HKEY root, const std::wstring& path)
{
    return EnumerateNames(root, path, true);
}

std::vector<BYTE> Utf16Bytes(const std::wstring& text)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}
