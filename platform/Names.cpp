/*
 * Turns the system's ordinal comparison into a signed result by subtraction: less gives 1 - 2 =
 * -1, greater 1.
 */
#include "platform/Names.h"

#include <windows.h>

int CompareNames(const std::wstring& a, const std::wstring& b)
{
    // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are 1, 2 and 3.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) -
           CSTR_EQUAL;
}
