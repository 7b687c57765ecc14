/*
 * Points the shell's Start menu folders at test folders, drives the Save Shortcut dialog from
 * outside and computes the folder lists to expect. CreateShortcutChoosing runs the creation on a
 * second thread, so that the calling thread is free to find the dialog, hand it to the callback
 * and then wait for a message box or the return. ChooseLocationAndOk suits that callback: it posts
 * OK and returns without waiting for the dialog to handle it.
 */
#include "tests/shortcuts/ShortcutTestSupport.h"

#include "platform/Names.h"
#include "res/resource.h"
#include "shortcuts/ProfileShortcut.h"
#include "shortcuts/ShortcutFolders.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

const wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

} // namespace

ShellFolderRedirect::ShellFolderRedirect(const std::wstring& startMenu,
                                         const std::wstring& programs)
{
    // m_sandbox is constructed before this body runs, so both values are written with the sandbox
    // already in place.
    SetString(HKEY_CURRENT_USER, kUserShellFolders, L"Start Menu", startMenu);
    SetString(HKEY_CURRENT_USER, kUserShellFolders, L"Programs", programs);
}

std::vector<std::wstring> ComboEntries(HWND combo)
{
    std::vector<std::wstring> entries;
    const auto count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        // CB_GETLBTEXTLEN leaves out the terminating null that CB_GETLBTEXT writes: an entry of 8
        // characters needs 9 here, and the resize below drops the null again.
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
    // CB_ERR is -1 too, the same index that an empty entry uses for no selection, so the entry has
    // to be checked as well.
    if (!entry.empty() && index == CB_ERR)
        throw std::runtime_error("the location list has no such entry");
    ChooseComboEntry(dialog, IDC_SAVE_SHORTCUT_LOCATION, static_cast<int>(index));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

HWND WaitForSaveShortcutDialog(DWORD threadId, int timeoutMs)
{
    return WaitForWindow(
        [threadId] {
            return FindThreadWindow(threadId, [](HWND hwnd) {
                return ::GetDlgItem(hwnd, IDC_SAVE_SHORTCUT_LOCATION) != nullptr;
            });
        },
        timeoutMs);
}

ShownMessage CreateShortcutChoosing(int index, const std::function<void(HWND)>& choose,
                                    const std::wstring& name)
{
    ShownMessage outcome;
    // Set on ui's thread and read on this one, hence atomic; declared before ui so that it is
    // destroyed after it.
    std::atomic<bool> returned{false};
    UiThread ui([&] {
        CreateProfileShortcut(index, name);
        returned = true;
    });
    const HWND dialog = WaitForSaveShortcutDialog(ui.Id());
    if (!dialog) {
        ADD_FAILURE() << "the Save Shortcut dialog was never shown";
        return outcome;
    }
    choose(dialog);
    HWND box = nullptr;
    // The flag ends the wait when the creation returns without a message box; box then stays null
    // and the default outcome is returned.
    WaitUntil([&] { return returned || (box = WaitForMessageBox(ui.Id(), 0)) != nullptr; });
    if (box)
        outcome = AnswerMessageBox(box);
    return outcome;
}

std::vector<std::wstring> CrowdedFolders(const std::vector<std::wstring>& topLevel, int below)
{
    std::vector<std::wstring> folders = topLevel;
    for (int i = 1; i <= below; ++i) {
        // Room for the 7 characters of the prefix, up to 8 digits and the null.
        wchar_t name[16] = L"";
        ::wsprintfW(name, L"Folder %04d", i);
        folders.push_back(topLevel.front() + L"\\" + name);
    }
    return folders;
}

std::vector<std::wstring> ShallowestFolders(std::vector<std::wstring> folders, size_t bound)
{
    const auto depth = [](const std::wstring& path) { return std::ranges::count(path, L'\\'); };
    std::ranges::stable_sort(folders, [&depth](const std::wstring& a, const std::wstring& b) {
        return depth(a) != depth(b) ? depth(a) < depth(b) : CompareNames(a, b) < 0;
    });
    // With bound 3, the list A, B, A\x, A\y loses one of its two deeper paths. What remains is
    // still ordered by depth, so it is sorted once more below.
    if (folders.size() > bound)
        folders.resize(bound);
    SortFolderPaths(folders);
    return folders;
}

std::vector<std::wstring> OneLetterChain(int levels)
{
    std::vector<std::wstring> chain;
    std::wstring path = L"a";
    for (int level = 1; level <= levels; ++level, path += L"\\a")
        chain.push_back(path);
    return chain;
}
