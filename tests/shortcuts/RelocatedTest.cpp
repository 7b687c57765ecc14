// Tests that run from a copy of their program in a folder whose path has
// spaces in it and is longer than 260 characters (run-relocated.sh), which
// names that copy's path in PIVORA_RELOCATED_EXE.

#include "platform/Files.h"
#include "tests/shortcuts/ShortcutTestSupport.h"
#include "tests/support/ShellLinks.h"

#include <gtest/gtest.h>

namespace {

std::wstring RelocatedPath()
{
    wchar_t path[4096] = L"";
    ::GetEnvironmentVariableW(L"PIVORA_RELOCATED_EXE", path, 4096);
    return path;
}

} // namespace

TEST(RelocatedProgram, ItsModulePathIsWhole)
{
    const std::wstring expected = RelocatedPath();
    ASSERT_GT(expected.size(), static_cast<size_t>(MAX_PATH)) << "not run from a long path";
    EXPECT_EQ(ModulePath(), expected);
}

TEST(RelocatedProgram, ItsShortcutStartsIt)
{
    const std::wstring expected = RelocatedPath();
    ASSERT_NE(expected.find(L' '), std::wstring::npos) << "not run from a path with spaces";
    ScratchFolder root;
    const std::wstring startMenu = root.MakeFolder(L"Start Menu");
    const std::wstring programs = root.MakeFolder(L"Start Menu\\Programs");
    ShellFolderRedirect shell(startMenu, programs);

    const ShownMessage outcome =
        CreateShortcutChoosing(2, [](HWND dialog) { ChooseLocationAndOk(dialog, L"<Programs>"); });
    EXPECT_EQ(outcome.text, L"Shortcut created successfully.");

    // A link holds a program path of fewer than MAX_PATH characters: this one
    // is there in its short form, which names the same file.
    const std::optional<ShellLinkContent> link =
        ReadShellLink(programs + L"\\Pivora Profile 3.lnk");
    ASSERT_TRUE(link);
    EXPECT_LT(link->program.size(), static_cast<size_t>(MAX_PATH));
    std::wstring longForm(4096, L'\0');
    longForm.resize(::GetLongPathNameW(link->program.c_str(), longForm.data(), 4096));
    EXPECT_EQ(longForm, expected);
    EXPECT_EQ(link->arguments, L"-p3");
}
