#pragma once
// Numbers as text.

#include <concepts>
#include <string>
#include <type_traits>

// The decimal digits of number, with a '-' before a negative one, as
// std::to_wstring writes them. Ours, since std::to_wstring formats through
// the C runtime's printf, which would link about 20 KB of formatting into the
// program for a few small numbers.
template <std::integral Number>
std::wstring DecimalText(Number number)
{
    using Magnitude = std::make_unsigned_t<Number>;
    bool negative = false;
    Magnitude magnitude = static_cast<Magnitude>(number);
    if constexpr (std::is_signed_v<Number>) {
        negative = number < 0;
        if (negative)
            magnitude = static_cast<Magnitude>(Magnitude{0} - magnitude);
    }
    wchar_t text[24];
    wchar_t* const end = text + sizeof text / sizeof text[0];
    wchar_t* first = end;
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--first = L'-';
    return std::wstring(first, end);
}
