#pragma once
// Real folders for the shortcut tests: scratch trees on the disk, the shell's
// Start menu and Programs folders pointed at them, and the Save Shortcut
// dialog driven as a user's taps would.

#include "tests/support/FileContent.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A fresh folder of its own in the temporary folder, removed with everything
// in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Without a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    // Creates the folder at relative (and the folders above it); answers its full path.
    std::wstring MakeFolder(const std::wstring& relative, DWORD attributes = 0) const;
    std::wstring MakeFile(const std::wstring& relative, const std::string& content = {}) const;

private:
    std::wstring m_path;
};

// Removes a folder and everything below it; a link is removed, not entered.
void RemoveTree(const std::wstring& path);

// The shell's own configuration, in a registry sandbox of the test's own: its
// special-folder lookups answer startMenu and programs (when they exist) for
// as long as the object lives.
class ShellFolderRedirect {
public:
    ShellFolderRedirect(const std::wstring& startMenu, const std::wstring& programs);

private:
    RegistrySandbox m_sandbox;
};

bool FileIsThere(const std::wstring& path);
// The names of the files (not folders) directly in folder, sorted.
std::vector<std::wstring> FileNamesIn(const std::wstring& folder);

// A Start menu with its Programs folder in a scratch tree, which the shell
// answers for its two special folders.
class ScratchStartMenuTest : public ::testing::Test {
protected:
    ScratchFolder m_root;
    const std::wstring m_startMenu = m_root.MakeFolder(L"Start Menu");
    const std::wstring m_programs = m_root.MakeFolder(L"Start Menu\\Programs");
    ShellFolderRedirect m_shell{m_startMenu, m_programs};
};

// The texts of a combo box's entries, in list order.
std::vector<std::wstring> ComboEntries(HWND combo);
// Selects the entry with exactly this text (or none, for an empty text) as a
// tap in the drop-down list does, then taps OK.
void ChooseLocationAndOk(HWND dialog, const std::wstring& entry);

// The dialog (not a message box) that the thread shows, once its controls exist.
HWND WaitForSaveShortcutDialog(DWORD threadId, int timeoutMs = 10000);

// What CreateProfileShortcut showed at its end: the message box's text, empty
// when it showed none, and whether the box had the information icon.
struct ShortcutOutcome {
    std::wstring message;
    bool icon = false;
};
// Runs CreateProfileShortcut(index) on a user-interface thread of its own;
// choose gets its Save Shortcut dialog, and must end it.
ShortcutOutcome CreateShortcutChoosing(int index, const std::function<void(HWND)>& choose);

