// Tests that run from a copy of their program in a folder whose path has
// spaces in it and is longer than 260 characters (run-relocated.sh), which
// names that copy's path in PIVORA_RELOCATED_EXE.

#include "platform/Files.h"
#include "tests/shortcuts/ShortcutTestSupport.h"

#include <gtest/gtest.h>
#include <shellapi.h>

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

TEST(RelocatedProgram, ItsShortcutKeepsTheModulePathOneArgument)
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

    const std::wstring target =
        ShortcutTargetOf(ReadFileBytes(programs + L"\\Pivora Profile 3.lnk"));
    EXPECT_EQ(target, L"\"" + expected + L"\" -p3");
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(target.c_str(), &count);
    const std::vector<std::wstring> split(arguments, arguments + count);
    ::LocalFree(arguments);
    EXPECT_EQ(split, (std::vector<std::wstring>{expected, L"-p3"}));
}
