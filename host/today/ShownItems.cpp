/*
 * Lists the names of the enabled Today items in the order the screen shows them, read afresh from
 * the registry on each call. An Items key that cannot be opened gives an empty list.
 */
#include "host/today/ShownItems.h"

#include "platform/Names.h"
#include "platform/Registry.h"

#include <algorithm>
#include <optional>

namespace {

const wchar_t kItemsKey[] = L"Software\\Microsoft\\Today\\Items";

struct TodayEntry {
    std::wstring name;
    std::optional<DWORD> order;
};

bool ShownBefore(const TodayEntry& a, const TodayEntry& b)
{
    // The dereference below is reached only with both orders present: one missing is settled here,
    // and two missing compare equal and go on to the names.
    if (a.order.has_value() != b.order.has_value())
        return a.order.has_value();
    if (a.order != b.order)
        return *a.order < *b.order;
    return CompareNames(a.name, b.name) < 0;
}

} // namespace

std::vector<std::wstring> ReadShownItems()
{
    std::vector<TodayEntry> shown;
    CRegKey items;
    if (items.Open(HKEY_LOCAL_MACHINE, kItemsKey, KeyAccess::Read) == ERROR_SUCCESS) {
        std::wstring name;
        for (DWORD index = 0; items.EnumSubkey(index, name) == ERROR_SUCCESS; ++index) {
            CRegKey item;
            // An item without "Enabled", or with a value other than 1, is left out.
            if (item.Open(HKEY_LOCAL_MACHINE, std::wstring(kItemsKey) + L"\\" + name, KeyAccess::Read) == ERROR_SUCCESS &&
                ReadDwordValue(item, L"Enabled") == 1u)
                shown.push_back({name, ReadDwordValue(item, L"Order")});
        }
    }
    std::sort(shown.begin(), shown.end(), ShownBefore);
    std::vector<std::wstring> names;
    for (TodayEntry& entry : shown)
        names.push_back(std::move(entry.name));
    return names;
}
