// today.exe [--log FILE] | --list
// Without --list: shows the Today screen until it is closed; with --log, it
// appends a line to FILE each time it reads the items. --list writes the
// shown items to standard output, one a line, and ends.

#include "host/today/ShownItems.h"
#include "host/today/TodayWindow.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

void WriteToStandardOutput(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                          size, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
                &written, nullptr);
}

int ListShownItems()
{
    std::wstring text;
    for (const std::wstring& item : ReadShownItems())
        text += item + L"\n";
    WriteToStandardOutput(text);
    return 0;
}

int RunTodayScreen(HINSTANCE instance, const std::wstring& logPath)
{
    TodayWindow window(logPath);
    if (!window.Create(instance))
        return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return 2;
    const std::wstring first = count > 1 ? arguments[1] : L"";
    const std::wstring second = count > 2 ? arguments[2] : L"";
    ::LocalFree(arguments);

    if (count == 2 && first == L"--list")
        return ListShownItems();
    if (count == 1)
        return RunTodayScreen(instance, {});
    if (count == 3 && first == L"--log")
        return RunTodayScreen(instance, second);
    return 2;
}
