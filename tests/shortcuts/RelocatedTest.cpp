// Tests that run from a copy of their program in a folder whose path has
// spaces in it and is longer than PIVORA_RELOCATED_LENGTH characters
// (run-relocated.sh), which names that copy's path in PIVORA_RELOCATED_EXE.

#include "platform/Files.h"
#include "tests/shortcuts/ShortcutTestSupport.h"
#include "tests/support/ShellLinks.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[4096] = L"";
    ::GetEnvironmentVariableW(name, value, 4096);
    return value;
}

std::wstring RelocatedPath()
{
    return Environment(L"PIVORA_RELOCATED_EXE");
}

size_t RelocatedLength()
{
    return std::wcstoul(Environment(L"PIVORA_RELOCATED_LENGTH").c_str(), nullptr, 10);
}

std::wstring ShortForm(const std::wstring& path)
{
    std::wstring form(4096, L'\0');
    form.resize(::GetShortPathNameW(path.c_str(), form.data(), 4096));
    return form;
}

} // namespace

TEST(RelocatedProgram, ItsModulePathIsWhole)
{
    const std::wstring expected = RelocatedPath();
    ASSERT_GT(expected.size(), RelocatedLength()) << "not run from a path that long";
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

    // A link holds a program path of fewer than MAX_PATH characters: a longer
    // one is there in its short form, which names the same file.
    const std::optional<ShellLinkContent> link =
        ReadShellLink(programs + L"\\Pivora Profile 3.lnk");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->program, expected.size() < MAX_PATH ? expected : ShortForm(expected));
    EXPECT_EQ(link->arguments, L"-p3");
}
