/*
 * Reduces any text to a valid profile name and builds the labels that show it. The label functions
 * use the name as given, without cleaning it.
 */
#include "engine/ProfileNames.h"

#include "platform/Decimal.h"
#include "platform/Text.h"

namespace {

// C0, DEL and C1, and the two separators that break a line wherever a text
// is drawn.
bool IsControl(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

std::wstring CleanProfileName(std::wstring_view text)
{
    size_t end = 0;
    while (end < text.size() && !IsControl(text[end]))
        ++end;
    size_t begin = 0;
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    // Counted from the first character that is not blank, so leading blanks use up no length.
    if (end - begin > kProfileNameLength) {
        end = begin + kProfileNameLength;
        // The cut would part a pair whose first half comes 32nd, so the name then ends at 31.
        if (IsHighSurrogate(text[end - 1]))
            --end;
    }
    // Done after the cut, which can expose a blank: 31 letters, a blank and more text leave 31
    // letters.
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::wstring(text.substr(begin, end - begin));
}

std::wstring ProfileNumberText(int index, const std::wstring& name)
{
    // Index 0 is shown as 1.
    const std::wstring number = DecimalText(index + 1);
    return name.empty() ? number : Joined({number, L" (", name, L")"});
}

std::wstring ProfileTitle(int index, const std::wstring& name)
{
    return Joined({L"Profile ", ProfileNumberText(index, name)});
}

std::wstring SelectorEntryText(int index, const std::wstring& name)
{
    return name.empty() ? ProfileTitle(index, name) : DecimalText(index + 1) + L"  " + name;
}
