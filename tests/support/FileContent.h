#pragma once
// Reading what the program wrote to a file.

#include <string>

// The file's bytes; empty when it cannot be read. Other handles may hold it open.
std::string ReadFileBytes(const std::wstring& path);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
