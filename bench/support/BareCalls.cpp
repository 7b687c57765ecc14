#include "bench/support/BareCalls.h"

#include "engine/SwitchUndo.h"

#include <windows.h>

#include <algorithm>

namespace {

const wchar_t kItemsKey[] = L"Software\\Microsoft\\Today\\Items";
const wchar_t kStoreKey[] = L"Software\\Quenlor\\Pivora";
// The rights that the engine asks for: to read a key, and to write a value.
constexpr REGSAM kRead = KEY_READ;
constexpr REGSAM kWrite = KEY_QUERY_VALUE | KEY_SET_VALUE;

// Opens a key as itself, as the engine does, never a registry link's target:
// a link, told by the value that names its target, is refused.
LONG OpenKeyItself(HKEY root, const wchar_t* path, REGSAM rights, HKEY* key)
{
    const LONG status = RegOpenKeyExW(root, path, REG_OPTION_OPEN_LINK, rights, key);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD type = REG_NONE;
    if (RegQueryValueExW(*key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) !=
            ERROR_SUCCESS ||
        type != REG_LINK)
        return ERROR_SUCCESS;
    RegCloseKey(*key);
    *key = nullptr;
    return ERROR_CANT_RESOLVE_FILENAME;
}

// The string value, or false when it is missing.
bool QueryString(HKEY key, const wchar_t* name, std::wstring& text)
{
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return false;
    // Rounded up to whole characters, plus a zero that ends text stored without its terminator: 10
    // bytes give 6 characters, 5 bytes give 4.
    std::vector<wchar_t> data((bytes + 1) / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &bytes);
    text = data.data();
    return true;
}

// Calls each(items, name) for each Today item, in the registry's order, with
// the open Items key.
template <class Each>
void ForEachItem(Each each)
{
    HKEY items = nullptr;
    if (OpenKeyItself(HKEY_LOCAL_MACHINE, kItemsKey, kRead, &items) != ERROR_SUCCESS)
        return;
    wchar_t name[260];
    DWORD length = 260;
    for (DWORD index = 0; RegEnumKeyExW(items, index, name, &length, nullptr, nullptr, nullptr,
                                        nullptr) == ERROR_SUCCESS;
         ++index, length = 260)
        each(items, std::wstring(name, length));
    RegCloseKey(items);
}

} // namespace

std::vector<std::wstring> BareItemNames()
{
    std::vector<std::wstring> names;
    ForEachItem([&names](HKEY, std::wstring name) { names.push_back(std::move(name)); });
    return names;
}

namespace {

// The catalogue; with enabled, each opened item's "Enabled" is read too.
std::vector<std::wstring> ReadCatalogue(std::vector<std::wstring>* enabled)
{
    std::vector<std::wstring> catalogue;
    for (const std::wstring& name : BareItemNames()) {
        if (CompareStringOrdinal(name.c_str(), -1, L"Pocket MSN", -1, TRUE) == CSTR_EQUAL ||
            CompareStringOrdinal(name.c_str(), -1, L"\"Internet Calling\"", -1, TRUE) ==
                CSTR_EQUAL)
            continue;
        wchar_t path[400];
        wsprintfW(path, L"%s\\%s", kItemsKey, name.c_str());
        HKEY item = nullptr;
        if (OpenKeyItself(HKEY_LOCAL_MACHINE, path, kRead, &item) != ERROR_SUCCESS)
            continue;
        std::wstring library;
        bool offered = true;
        if (QueryString(item, L"Dll", library)) {
            wchar_t file[MAX_PATH + 20];
            if (library.find(L'\\') != std::wstring::npos)
                wsprintfW(file, L"C:%s", library.c_str());
            else
                wsprintfW(file, L"C:\\Windows\\%s", library.c_str());
            WIN32_FIND_DATAW found;
            const HANDLE search = FindFirstFileW(file, &found);
            offered = search != INVALID_HANDLE_VALUE;
            if (offered)
                FindClose(search);
        }
        if (enabled) {
            DWORD value = 0;
            DWORD bytes = sizeof value;
            if (RegQueryValueExW(item, L"Enabled", nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&value), &bytes) == ERROR_SUCCESS &&
                bytes == sizeof value && value == 1)
                enabled->push_back(name);
        }
        RegCloseKey(item);
        if (offered)
            catalogue.push_back(name);
    }
    return catalogue;
}

} // namespace

std::vector<std::wstring> BareCatalogue()
{
    return ReadCatalogue(nullptr);
}

std::vector<std::wstring> BareCatalogue(std::vector<std::wstring>& enabled)
{
    return ReadCatalogue(&enabled);
}

void BareWriteProfile(const std::wstring& path, const std::vector<std::wstring>& names)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, kWrite, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    for (size_t at = 0; at < names.size(); ++at) {
        wchar_t value[32];
        wsprintfW(value, L"Today%d", static_cast<int>(at + 1));
        RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(names[at].c_str()),
                       static_cast<DWORD>((names[at].size() + 1) * sizeof(wchar_t)));
    }
    RegFlushKey(key);
    RegCloseKey(key);
}

std::vector<std::wstring> BareProfile(int number)
{
    std::vector<std::wstring> names;
    wchar_t path[100];
    wsprintfW(path, L"%s\\Profile%d", kStoreKey, number);
    HKEY key = nullptr;
    if (OpenKeyItself(HKEY_CURRENT_USER, path, kRead, &key) != ERROR_SUCCESS)
        return names;
    std::wstring name;
    for (int k = 1;; ++k) {
        wchar_t value[32];
        wsprintfW(value, L"Today%d", k);
        if (!QueryString(key, value, name))
            break;
        if (!name.empty())
            names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

std::vector<std::wstring> BareProfileEnumerated(int number)
{
    wchar_t path[100];
    wsprintfW(path, L"%s\\Profile%d", kStoreKey, number);
    HKEY key = nullptr;
    if (OpenKeyItself(HKEY_CURRENT_USER, path, kRead, &key) != ERROR_SUCCESS)
        return {};
    std::vector<std::pair<int, std::wstring>> places;
    wchar_t name[260];
    wchar_t text[260];
    DWORD length = 260, bytes = sizeof text, type = REG_NONE;
    for (DWORD index = 0; RegEnumValueW(key, index, name, &length, nullptr, &type,
                                        reinterpret_cast<BYTE*>(text), &bytes) == ERROR_SUCCESS;
         ++index, length = 260, bytes = sizeof text) {
        const int place = _wtoi(name + 5);
        if (type == REG_SZ && bytes > sizeof(wchar_t) && place > 0 &&
            CompareStringOrdinal(name, 5, L"Today", 5, TRUE) == CSTR_EQUAL)
            places.emplace_back(place, std::wstring(text, bytes / sizeof(wchar_t) - 1));
    }
    RegCloseKey(key);
    std::sort(places.begin(), places.end());
    std::vector<std::wstring> names;
    for (auto& [place, text] : places)
        names.push_back(std::move(text));
    return names;
}

namespace {

// Whether the key at path below root, opened as itself, holds the DWORD 1 as "Enabled".
bool IsEnabled(HKEY root, const wchar_t* path)
{
    HKEY item = nullptr;
    if (OpenKeyItself(root, path, kRead, &item) != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    DWORD bytes = sizeof value;
    const bool enabled = RegQueryValueExW(item, L"Enabled", nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(&value), &bytes) == ERROR_SUCCESS &&
                         bytes == sizeof value && value == 1;
    RegCloseKey(item);
    return enabled;
}

} // namespace

bool BareIsEnabled(const std::wstring& name)
{
    wchar_t path[400];
    wsprintfW(path, L"%s\\%s", kItemsKey, name.c_str());
    return IsEnabled(HKEY_LOCAL_MACHINE, path);
}

std::vector<std::pair<std::wstring, bool>> BareItemsEnabled()
{
    std::vector<std::pair<std::wstring, bool>> items;
    ForEachItem([&items](HKEY list, std::wstring name) {
        const bool enabled = IsEnabled(list, name.c_str());
        items.emplace_back(std::move(name), enabled);
    });
    return items;
}

void BareSetEnabled(const std::wstring& name, unsigned long enabled)
{
    wchar_t path[400];
    wsprintfW(path, L"%s\\%s", kItemsKey, name.c_str());
    HKEY item = nullptr;
    if (OpenKeyItself(HKEY_LOCAL_MACHINE, path, kWrite, &item) != ERROR_SUCCESS)
        return;
    const DWORD value = enabled;
    RegSetValueExW(item, L"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
    RegFlushKey(item);
    RegCloseKey(item);
}

namespace {

// Writes an item's "Enabled" 1 and its "Order" and flushes its key; false
// when the item is not there.
bool BareSetEnabledInOrder(const std::wstring& name, unsigned long order)
{
    wchar_t path[400];
    wsprintfW(path, L"%s\\%s", kItemsKey, name.c_str());
    HKEY item = nullptr;
    if (OpenKeyItself(HKEY_LOCAL_MACHINE, path, kWrite, &item) != ERROR_SUCCESS)
        return false;
    const DWORD enabled = 1;
    const DWORD value = order;
    RegSetValueExW(item, L"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled),
                   sizeof enabled);
    RegSetValueExW(item, L"Order", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
    RegFlushKey(item);
    RegCloseKey(item);
    return true;
}

} // namespace

namespace {

// The value into kept, when the item holds it.
void BareKeepValue(HKEY item, const wchar_t* name, std::optional<KeptValue>& kept)
{
    BYTE data[64];
    DWORD type = REG_NONE;
    DWORD bytes = sizeof data;
    if (RegQueryValueExW(item, name, nullptr, &type, data, &bytes) == ERROR_SUCCESS)
        kept = KeptValue{type, std::vector<BYTE>(data, data + bytes)};
}

// An item's name, and its key open for writing.
using BareOpenItem = std::pair<std::wstring, HKEY>;

// What a switch does before its first write: it lets the record of the last
// switch go, opens each item for writing and reads its "Enabled" and "Order",
// and writes them as the record of this one (the values of the engine's
// stored form, the first one last, then a look for a part of a longer
// record). Answers the items with their keys, still open.
std::vector<BareOpenItem> BareKeepScreen()
{
    // Made or opened as itself; one that was there must not be a link.
    HKEY store = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_CURRENT_USER, kStoreKey, 0, nullptr, REG_OPTION_OPEN_LINK, kWrite,
                    nullptr, &store, &disposition);
    if (disposition != REG_CREATED_NEW_KEY)
        RegQueryValueExW(store, L"SymbolicLinkValue", nullptr, nullptr, nullptr, nullptr);
    RegDeleteValueW(store, kUndoValue);
    std::vector<BareOpenItem> items;
    KeptScreen screen;
    for (const std::wstring& name : BareItemNames()) {
        wchar_t path[400];
        wsprintfW(path, L"%s\\%s", kItemsKey, name.c_str());
        HKEY item = nullptr;
        if (OpenKeyItself(HKEY_LOCAL_MACHINE, path, kWrite, &item) != ERROR_SUCCESS)
            continue;
        items.emplace_back(name, item);
        KeptItem& kept = screen.emplace_back(KeptItem{name, std::nullopt, std::nullopt});
        BareKeepValue(item, L"Enabled", kept.enabled);
        BareKeepValue(item, L"Order", kept.order);
    }
    const std::vector<std::vector<BYTE>> values = KeptScreenValues(screen);
    for (size_t place = values.size(); place-- > 0;)
        RegSetValueExW(store, KeptValueName(place).c_str(), 0, REG_BINARY, values[place].data(),
                       static_cast<DWORD>(values[place].size()));
    RegDeleteValueW(store, KeptValueName(values.size()).c_str());
    RegCloseKey(store);
    return items;
}

// Disables every item that the profile does not name, through the key that
// it was kept with, and flushes it; every key is closed.
void BareDisableOthers(const std::vector<BareOpenItem>& items,
                       const std::vector<std::wstring>& profile)
{
    std::vector<std::wstring> named = profile;
    std::sort(named.begin(), named.end());
    const DWORD value = 0;
    for (const auto& [name, item] : items) {
        if (!std::binary_search(named.begin(), named.end(), name)) {
            RegSetValueExW(item, L"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           sizeof value);
            RegFlushKey(item);
        }
        RegCloseKey(item);
    }
}

} // namespace

void BareBroadcast()
{
    // The 5000 ms bound applies to each window separately, so several slow windows add up.
    SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, 0xF2, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

void BareSwitchInOrder(const std::vector<std::wstring>& profile)
{
    const std::vector<BareOpenItem> items = BareKeepScreen();
    unsigned long order = 0;
    for (const std::wstring& name : profile)
        if (BareSetEnabledInOrder(name, order))
            ++order;
    BareDisableOthers(items, profile);
    BareBroadcast();
}

void BareSwitch(const std::vector<std::wstring>& profile)
{
    const std::vector<BareOpenItem> items = BareKeepScreen();
    for (const std::wstring& name : profile)
        BareSetEnabled(name, 1);
    BareDisableOthers(items, profile);
    BareBroadcast();
}
