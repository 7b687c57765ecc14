/*
 * Creates a sorting check-box list view, then fills it in two passes, the texts first and the
 * checks second. The second pass computes each row's index in the list from its place in the
 * sorted vector, so rows already present would shift the checks. Both vectors are sorted in place
 * as the function's own copies.
 */
#include "bench/editor/FastestList.h"

#include <commctrl.h>

#include <algorithm>

namespace {

bool NameBefore(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
}

} // namespace

HWND CreateCheckList(HWND parent, const RECT& place)
{
    const HWND list = ::CreateWindowExW(
        0, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
            LVS_SORTASCENDING | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER,
        place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
        nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!list)
        return nullptr;
    // Report view shows its items through columns, so one is needed even with the header hidden.
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<wchar_t*>(L"Plug in");
    ::SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    return list;
}

int FillCheckList(HWND list, std::vector<std::wstring> rows, std::vector<std::wstring> checked)
{
    std::sort(rows.begin(), rows.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::lstrcmpW(a.c_str(), b.c_str()) > 0;
    });
    // The binary search below is valid only over a range sorted by its own predicate, hence
    // NameBefore in both places.
    std::sort(checked.begin(), checked.end(), NameBefore);
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (const std::wstring& row : rows) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_STATE;
        item.pszText = const_cast<wchar_t*>(row.c_str());
        ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Each row went in above the others: the last one handed over is at the top.
    const int count = static_cast<int>(rows.size());
    int checks = 0;
    for (int at = 0; at < count; ++at) {
        if (!std::binary_search(checked.begin(), checked.end(), rows[at], NameBefore))
            continue;
        LVITEMW item{};
        // State image 2 is the ticked box, 1 the empty one; the mask keeps other state bits
        // unchanged. Of 3 rows, at 0 is list index 2.
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(2);
        ::SendMessageW(list, LVM_SETITEMSTATE, count - 1 - at, reinterpret_cast<LPARAM>(&item));
        ++checks;
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    return checks;
}
