/*
 * Builds a shortcut's file name in one pass: refused characters become blanks first, so the trim
 * also drops those at either end.
 */
#include "shortcuts/ShortcutName.h"

#include "platform/Decimal.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

bool FileNameRefuses(wchar_t c)
{
    return c < 0x20 || c == 0x7F || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos;
}

} // namespace

std::wstring ShortcutFileName(int index, const std::wstring& name)
{
    std::wstring own = name;
    std::ranges::replace_if(own, FileNameRefuses, L' ');
    const size_t first = own.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return Joined({L"Pivora Profile ", DecimalText(index + 1), L".lnk"});
    // "/a:b?" has become " a b ", so 3 + 1 - 1 = 3 characters stay, inner blank included.
    own = own.substr(first, own.find_last_not_of(L' ') + 1 - first);
    return Joined({L"Pivora ", own, L".lnk"});
}
