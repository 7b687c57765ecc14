#include "platform/Text.h"

std::wstring Joined(std::initializer_list<std::wstring_view> pieces)
{
    size_t length = 0;
    for (const std::wstring_view piece : pieces)
        length += piece.size();
    std::wstring text;
    text.reserve(length);
    for (const std::wstring_view piece : pieces)
        text.append(piece);
    return text;
}
