#pragma once
// Redirects the process's HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER to fresh
// scratch keys for the lifetime of the object, so that tests see an empty
// registry of their own, run side by side, and never touch the real roots.
// Its process's locks and shared blocks go by names of its own meanwhile, as
// on a device of its own.

#include <windows.h>

#include <string>
#include <vector>

class RegistrySandbox {
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    // Points HKEY_CURRENT_USER at a key that has been deleted: every create,
    // open, set and delete below it then fails with ERROR_KEY_DELETED.
    void BreakUserRoot();
    // Points HKEY_CURRENT_USER back at the sandbox's own key, so that a test
    // can look at what the store held before the root was broken.
    void RestoreUserRoot();

private:
    std::wstring m_path;  // below the real HKEY_CURRENT_USER
    HKEY m_machine = nullptr;
    HKEY m_user = nullptr;
    HKEY m_broken = nullptr;
};

// Gives every key of the branch root\path a security descriptor that lets
// everyone read the key and nobody write it, as HKEY_LOCAL_MACHINE is for a
// standard account on Windows: an open that asks for any right beyond reading
// then fails with ERROR_ACCESS_DENIED. The destructor gives each key its own
// descriptor back. Wine still lets a subkey be created or deleted below such a
// key; only the rights that an open asks for are checked.
class ReadOnlyBranch {
public:
    ReadOnlyBranch(HKEY root, const std::wstring& path);
    ~ReadOnlyBranch();
    ReadOnlyBranch(const ReadOnlyBranch&) = delete;
    ReadOnlyBranch& operator=(const ReadOnlyBranch&) = delete;

private:
    struct Saved {
        HKEY key;  // opened with the right to change its descriptor back
        std::vector<BYTE> descriptor;
    };
    std::vector<Saved> m_keys;
};

// Gives one key a security descriptor that lets nobody open it, to read it or
// for anything else, as a key that another account made for itself is; the
// destructor gives it its own back.
class UnreadableKey {
public:
    UnreadableKey(HKEY root, const std::wstring& path);
    ~UnreadableKey();
    UnreadableKey(const UnreadableKey&) = delete;
    UnreadableKey& operator=(const UnreadableKey&) = delete;

private:
    HKEY m_key = nullptr;  // opened with the right to change its descriptor back
    std::vector<BYTE> m_descriptor;
};

// A registry link at root\path, made as another program makes one
// (REG_OPTION_CREATE_LINK, and its target's full name as the REG_LINK value
// SymbolicLinkValue), to the key targetRoot\targetPath, which must exist. The
// destructor deletes the link itself, never what it leads to: a test's own
// deletion of a tree that holds a link would go through it.
class RegistryLink {
public:
    RegistryLink(HKEY root, const std::wstring& path, HKEY targetRoot,
                 const std::wstring& targetPath);
    ~RegistryLink();
    RegistryLink(const RegistryLink&) = delete;
    RegistryLink& operator=(const RegistryLink&) = delete;

private:
    HKEY m_root;
    std::wstring m_path;
};

// Small registry helpers for arranging and checking a test's registry.
void SetDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value);
void SetString(HKEY root, const std::wstring& path, const std::wstring& name,
               const std::wstring& value);
// Stores raw bytes with the given type, for values that the program did not write.
void SetRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
            const void* data, DWORD bytes);
// Stores text as a REG_SZ value whose name holds a zero character: only the
// native registry call makes such a name, and no Win32 call can name it.
void SetZeroNamedString(HKEY root, const std::wstring& path, const std::wstring& name,
                        const std::wstring& text);
// Creates the key (and those above it); throws when it cannot.
void CreateKey(HKEY root, const std::wstring& path);
bool KeyExists(HKEY root, const std::wstring& path);
bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name);
// The value's type and data; type REG_NONE and no data when it is missing.
struct StoredValue {
    DWORD type = REG_NONE;
    std::wstring text;   // the data as UTF-16, without the terminating zero
    DWORD bytes = 0;
    DWORD dword = 0;
};
StoredValue ReadValue(HKEY root, const std::wstring& path, const std::wstring& name);
// The names of a key's subkeys, or of its values, in the registry's own
// enumeration order; none when root\path cannot be opened. An empty path
// names root itself.
std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& path);
std::vector<std::wstring> ValueNames(HKEY root, const std::wstring& path);

// The bytes of text as UTF-16, without a terminating zero unless text holds one.
std::vector<BYTE> Utf16Bytes(const std::wstring& text);
