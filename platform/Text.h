#pragma once
// Texts put together from pieces.

#include <initializer_list>
#include <string>
#include <string_view>

// The pieces one after another, in one string made at its whole length: a
// single call where a chain of + makes, copies and frees a string for each
// piece.
std::wstring Joined(std::initializer_list<std::wstring_view> pieces);
