#include "tests/shortcuts/ShortcutTestSupport.h"

#include "res/resource.h"
#include "shortcuts/ProfileShortcut.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

std::atomic<int> g_scratchCount{0};

const wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

} // namespace

ScratchFolder::ScratchFolder()
{
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"pivora-shortcuts-" + std::to_wstring(::GetCurrentProcessId()) +
             L"-" + std::to_wstring(++g_scratchCount);
    RemoveTree(m_path);
    if (!::CreateDirectoryW(m_path.c_str(), nullptr))
        throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(m_path);
}

std::wstring ScratchFolder::MakeFolder(const std::wstring& relative, DWORD attributes) const
{
    std::wstring path = m_path;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find(L'\\', start), relative.size());
        path += L'\\' + relative.substr(start, end - start);
        ::CreateDirectoryW(path.c_str(), nullptr);
        start = end + 1;
    }
    if (attributes != 0)
        ::SetFileAttributesW(path.c_str(), attributes);
    return path;
}

std::wstring ScratchFolder::MakeFile(const std::wstring& relative, const std::string& content) const
{
    const std::wstring path = m_path + L'\\' + relative;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a scratch file");
    DWORD written = 0;
    ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
    return path;
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L'\\' + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            const DWORD attributes = entry.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(child);
            else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryW(child.c_str());
            else
                ::DeleteFileW(child.c_str());
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    }
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(path.c_str());
}

ShellFolderRedirect::ShellFolderRedirect(const std::wstring& startMenu,
                                         const std::wstring& programs)
{
    SetString(HKEY_CURRENT_USER, kUserShellFolders, L"Start Menu", startMenu);
    SetString(HKEY_CURRENT_USER, kUserShellFolders, L"Programs", programs);
}

bool FileIsThere(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> FileNamesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(entry.cFileName);
    while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> ComboEntries(HWND combo)
{
    std::vector<std::wstring> entries;
    const auto count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        entries.push_back(text);
    }
    return entries;
}

void ChooseLocationAndOk(HWND dialog, const std::wstring& entry)
{
    const HWND combo = ::GetDlgItem(dialog, IDC_SAVE_SHORTCUT_LOCATION);
    const LRESULT index =
        entry.empty() ? -1
                      : ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(entry.c_str()));
    if (!entry.empty() && index == CB_ERR)
        throw std::runtime_error("the location list has no such entry");
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAVE_SHORTCUT_LOCATION, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

HWND WaitForSaveShortcutDialog(DWORD threadId, int timeoutMs)
{
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
            dialog = FindThreadWindow(threadId, L"#32770");
            return dialog && ::GetDlgItem(dialog, IDC_SAVE_SHORTCUT_LOCATION);
        },
        timeoutMs);
    if (dialog)
        ::SendMessageW(dialog, WM_NULL, 0, 0);
    return dialog;
}

ShortcutOutcome CreateShortcutChoosing(int index, const std::function<void(HWND)>& choose)
{
    ShortcutOutcome outcome;
    std::atomic<bool> returned{false};
    UiThread ui([&] {
        CreateProfileShortcut(index);
        returned = true;
    });
    const HWND dialog = WaitForSaveShortcutDialog(ui.Id());
    if (!dialog) {
        ADD_FAILURE() << "the Save Shortcut dialog was never shown";
        return outcome;
    }
    choose(dialog);
    HWND box = nullptr;
    WaitUntil([&] { return returned || (box = WaitForMessageBox(ui.Id(), 0)) != nullptr; });
    if (box) {
        outcome.message = MessageBoxText(box);
        outcome.icon = MessageBoxHasIcon(box);
        CloseMessageBox(box);
    }
    return outcome;
}
