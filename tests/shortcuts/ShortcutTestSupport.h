#pragma once
// Real folders for the shortcut tests: scratch trees on the disk, the shell's
// Start menu and Programs folders pointed at them, and the Save Shortcut
// dialog driven as a user's taps would.

#include "tests/support/FileContent.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The shell's own configuration, in a registry sandbox of the test's own: its
// special-folder lookups answer startMenu and programs (when they exist) for
// as long as the object lives.
class ShellFolderRedirect {
public:
    ShellFolderRedirect(const std::wstring& startMenu, const std::wstring& programs);

private:
    RegistrySandbox m_sandbox;
};

// A Start menu with its Programs folder in a scratch tree, which the shell
// answers for its two special folders.
class ScratchStartMenuTest : public ::testing::Test {
protected:
    ScratchFolder m_root;
    const std::wstring m_startMenu = m_root.MakeFolder(L"Start Menu");
    const std::wstring m_programs = m_root.MakeFolder(L"Start Menu\\Programs");
    ShellFolderRedirect m_shell{m_startMenu, m_programs};
};

// The relative paths of a tree of folders named "a", each in the one before,
// down to levels deep: a, a\a, a\a\a, ...
std::vector<std::wstring> OneLetterChain(int levels);

// The folders of a crowded Programs tree that the build made (its
// make-tree.sh crowded): the top-level folders, and in the first of them
// `below` folders named "Folder 0001" and on; relative to Programs.
std::vector<std::wstring> CrowdedFolders(const std::vector<std::wstring>& topLevel, int below);
// What a list that holds `bound` folders shows of these: the shallowest
// folders first and, of the level that does not fit whole, the first in the
// sorted order; sorted.
std::vector<std::wstring> ShallowestFolders(std::vector<std::wstring> folders, size_t bound);

// The texts of a combo box's entries, in list order.
std::vector<std::wstring> ComboEntries(HWND combo);
// Selects the entry with exactly this text (or none, for an empty text) as a
// tap in the drop-down list does, then taps OK.
void ChooseLocationAndOk(HWND dialog, const std::wstring& entry);

// The dialog (not a message box) that the thread shows, once its controls exist.
HWND WaitForSaveShortcutDialog(DWORD threadId, int timeoutMs = 10000);

// Runs CreateProfileShortcut(index, name) on a user-interface thread of its
// own; choose gets its Save Shortcut dialog, and must end it. Answers the
// message box that it showed at its end.
ShownMessage CreateShortcutChoosing(int index, const std::function<void(HWND)>& choose,
                                    const std::wstring& name = {});

