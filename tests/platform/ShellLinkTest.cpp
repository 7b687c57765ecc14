// The shell links that the layer writes, read back through the host's shell.

#include "platform/ShellLink.h"

#include "platform/Files.h"
#include "tests/support/FileContent.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/ShellLinks.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::wstring>;

std::wstring Quoted(const std::wstring& program)
{
    return L"\"" + program + L"\"";
}

// The link at path starts program with arguments and shows program's own icon.
void ExpectLink(const std::wstring& path, const std::wstring& program,
                const std::wstring& arguments)
{
    const std::optional<ShellLinkContent> link = ReadShellLink(path);
    ASSERT_TRUE(link) << "the shell cannot load the file as a link";
    EXPECT_EQ(link->program, program);
    EXPECT_EQ(link->arguments, arguments);
    EXPECT_EQ(link->iconPath, program);
    EXPECT_EQ(link->iconIndex, 0);
}

// A folder below root whose path has exactly length characters.
std::wstring FolderOfLength(const ScratchFolder& root, size_t length)
{
    std::wstring relative;
    size_t left = length - root.Path().size() - 1;
    while (left > 0) {
        // A piece never leaves one character over, which a separator would take.
        const size_t piece = left > 100 && left - 100 == 1 ? 99 : std::min<size_t>(left, 100);
        relative += std::wstring(piece, L'x');
        left -= piece;
        if (left > 0) {
            relative += L'\\';
            --left;
        }
    }
    return root.MakeFolder(relative);
}

} // namespace

TEST(SplitShortcutTarget, TakesTheQuotedProgramThenTheArguments)
{
    struct Case {
        std::wstring target;
        std::wstring program;
        std::wstring arguments;
    };
    const Case cases[] = {
        {L"\"C:\\Program Files\\Pivora\\pivora.exe\" -p1", L"C:\\Program Files\\Pivora\\pivora.exe",
         L"-p1"},
        {L"\"C:\\pivora.exe\"", L"C:\\pivora.exe", L""},
        {L"\"\\Windows\\pivora.exe\" -p2 -p3", L"\\Windows\\pivora.exe", L"-p2 -p3"},
        {L"\"C:\\pivora.exe\"  -p3", L"C:\\pivora.exe", L" -p3"},
        {L"\"x\" ", L"x", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.target));
        const std::optional<ShortcutTarget> parts = SplitShortcutTarget(c.target);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->program, c.program);
        EXPECT_EQ(parts->arguments, c.arguments);
    }
}

TEST(SplitShortcutTarget, RefusesATargetWithoutAQuotedProgram)
{
    for (const std::wstring target : {L"", L"\"", L"\"\"", L"\"\" -p1", L"C:\\pivora.exe -p1",
                                      L"\"C:\\pivora.exe -p1", L"\"C:\\pivora.exe\"-p1",
                                      L" \"C:\\pivora.exe\" -p1", L"\"C:\\pivora.exe\"\t-p1"}) {
        EXPECT_FALSE(SplitShortcutTarget(target)) << testing::PrintToString(target);
    }
}

TEST(WriteShortcutFile, WritesALinkThatTheShellReadsBack)
{
    ScratchFolder folder;
    const std::wstring copies[] = {
        folder.MakeFolder(L"Program Files\\Pivora") + L"\\pivora.exe",
        folder.MakeFolder(L"Programme\\Gr\u00f6\u00dfe \u00dc") + L"\\pivora.exe",
    };
    for (const std::wstring& copy : copies)
        ASSERT_TRUE(::CopyFileW(OwnPath().c_str(), copy.c_str(), FALSE));
    struct Case {
        std::wstring program;
        std::wstring arguments;
    };
    const Case cases[] = {
        {OwnPath(), L"-p1"},
        {copies[0], L"-p2"},
        {copies[1], L"-p3"},
        {OwnPath(), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.program + L" " + c.arguments));
        const std::wstring path = folder.Path() + L"\\Pivora Profile 1.lnk";
        const std::wstring target =
            c.arguments.empty() ? Quoted(c.program) : Quoted(c.program) + L" " + c.arguments;
        ASSERT_TRUE(WriteShortcutFile(path, target));
        ExpectLink(path, c.program, c.arguments);
        EXPECT_EQ(FileNamesIn(folder.Path()), Names{L"Pivora Profile 1.lnk"});
    }
}

// Wine's shell starts its menu builder for every link saved. The builder
// reads the link at a moment of its own and holds it open without letting it
// be replaced, so that writing over that link then fails now and then (the
// case above, with its four links written over one another, failed about once
// in 150 runs). The test prefix turns the builder off.
TEST(WriteShortcutFile, NoMenuBuilderHoldsALinkThatWasWritten)
{
    ScratchFolder folder;
    const std::wstring path = folder.Path() + L"\\Pivora Profile 1.lnk";
    ASSERT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p1"));
    // The builder starts within moments of the save and runs for about a second.
    EXPECT_FALSE(WaitUntil([] { return ProgramIsRunning(L"winemenubuilder.exe"); }, 1500))
        << "Wine's menu builder read the new link";
}

// A path without a drive names the device's one tree, which is drive C: here;
// so does a program path without one.
TEST(WriteShortcutFile, WritesADevicePathOnTheSystemDrive)
{
    const std::wstring name = L"pivora-shell-" + std::to_wstring(::GetCurrentProcessId()) + L".lnk";
    ASSERT_TRUE(WriteShortcutFile(L"\\" + name, L"\"\\windows\\notepad.exe\" -p1"));
    ExpectLink(L"C:\\" + name, L"C:\\windows\\notepad.exe", L"-p1");
    ::DeleteFileW((L"C:\\" + name).c_str());
}

// The shell keeps no program path of MAX_PATH characters or more, nor one
// with characters outside the ANSI code page, although it answers success for
// both; the short form of the path names the same file.
TEST(WriteShortcutFile, WritesAProgramPathThatALinkCannotHoldInItsShortForm)
{
    ScratchFolder folder;
    const std::wstring tooLong = FolderOfLength(folder, MAX_PATH + 20) + L"\\folder with blanks";
    ASSERT_TRUE(::CreateDirectoryW(tooLong.c_str(), nullptr));
    const std::wstring programs[] = {
        tooLong + L"\\pivora.exe",
        folder.MakeFolder(L"\u03a9 \u4e2d") + L"\\pivora.exe",
    };
    for (const std::wstring& program : programs) {
        SCOPED_TRACE(testing::PrintToString(program));
        ASSERT_TRUE(::CopyFileW(OwnPath().c_str(), program.c_str(), FALSE));
        const std::wstring path = folder.Path() + L"\\Pivora Profile 2.lnk";
        ASSERT_TRUE(WriteShortcutFile(path, Quoted(program) + L" -p2"));
        const std::optional<ShellLinkContent> link = ReadShellLink(path);
        ASSERT_TRUE(link);
        std::wstring longForm(4096, L'\0');
        longForm.resize(::GetLongPathNameW(link->program.c_str(), longForm.data(), 4096));
        EXPECT_EQ(longForm, program);
        EXPECT_EQ(link->arguments, L"-p2");
        EXPECT_EQ(link->iconPath, link->program);
        EXPECT_EQ(FileNamesIn(folder.Path()), Names{L"Pivora Profile 2.lnk"});
    }
}

// The link's own name is the longest part of its path that the folder must
// leave room for: the new link is written beside the old one under a shorter
// name first.
TEST(WriteShortcutFile, WritesALinkWhosePathIsNearTheLimits)
{
    ScratchFolder root;
    struct Case {
        const char* what;
        std::wstring folder;
        std::wstring name;
    };
    const std::wstring name = L"Pivora Profile 1.lnk";
    const Case cases[] = {
        {"a folder that leaves room for the name, within MAX_PATH",
         FolderOfLength(root, MAX_PATH - 2 - name.size()), name},
        {"a name as long as the file system allows", root.MakeFolder(L"Long Name"),
         std::wstring(251, L'n') + L".lnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = c.folder + L"\\" + c.name;
        ASSERT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p1"));
        ExpectLink(path, OwnPath(), L"-p1");
        EXPECT_EQ(FileNamesIn(c.folder), Names{c.name});
    }
}

TEST(WriteShortcutFile, ReplacesAnOldLinkOrFileWhole)
{
    ScratchFolder folder;
    const std::wstring path = folder.Path() + L"\\Pivora Profile 1.lnk";
    ASSERT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p1"));
    ASSERT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p3"));
    ExpectLink(path, OwnPath(), L"-p3");
    EXPECT_EQ(FileNamesIn(folder.Path()), Names{L"Pivora Profile 1.lnk"});

    folder.MakeFile(L"Pivora Profile 1.lnk", std::string(5000, 'x'));
    ASSERT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p2"));
    ExpectLink(path, OwnPath(), L"-p2");
    EXPECT_EQ(FileNamesIn(folder.Path()), Names{L"Pivora Profile 1.lnk"});
}

// Each failure leaves the old link as it was and nothing of the new one.
TEST(WriteShortcutFile, AFailureKeepsTheOldLinkAndLeavesNothingBehind)
{
    struct Case {
        const char* what;
        std::wstring target;
        // Holds the old link while the new one is written; returns what to undo.
        std::function<HANDLE(const std::wstring& path)> hold;
    };
    const auto noHold = [](const std::wstring&) { return INVALID_HANDLE_VALUE; };
    const Case cases[] = {
        {"a target without a quoted program", OwnPath() + L" -p2", noHold},
        {"a target whose quote never closes",
         L"\"" + OwnPath() + L" -p2", noHold},
        // Another program reads the old link and lets it be deleted meanwhile:
        // its name stays taken until that program lets go.
        {"the old link in use",
         Quoted(OwnPath()) + L" -p2",
         [](const std::wstring& path) {
             return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::wstring path = folder.Path() + L"\\Pivora Profile 2.lnk";
        ASSERT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p1"));
        const std::string old = ReadFileBytes(path);
        const HANDLE held = c.hold(path);
        EXPECT_FALSE(WriteShortcutFile(path, c.target));
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        EXPECT_EQ(ReadFileBytes(path), old);
        ExpectLink(path, OwnPath(), L"-p1");
        EXPECT_EQ(FileNamesIn(folder.Path()), Names{L"Pivora Profile 2.lnk"});
    }
}

TEST(WriteShortcutFile, AnswersFalseWhenTheLinkCannotBeWrittenThere)
{
    ScratchFolder folder;
    const std::wstring inMissingFolder = folder.Path() + L"\\Missing\\Pivora.lnk";
    EXPECT_FALSE(WriteShortcutFile(inMissingFolder, Quoted(OwnPath()) + L" -p1"));
    EXPECT_FALSE(FileIsThere(folder.Path() + L"\\Missing"));

    const std::wstring aFolder = folder.MakeFolder(L"Pivora.lnk");
    EXPECT_FALSE(WriteShortcutFile(aFolder, Quoted(OwnPath()) + L" -p1"));
    EXPECT_NE(::GetFileAttributesW(aFolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(FileNamesIn(folder.Path()), Names{});
}

// Leftovers of earlier writers that were killed: the name that this process
// id was given to claim before (a fresh Wine hands the same ids out again)
// never stops the next link. A leftover that is plainly a new link of ours,
// empty or a link, and that no one holds, goes when the next link is
// written; every other file stays.
TEST(WriteShortcutFile, ALeftoverNeverStopsALinkAndGoesOnceNoOneHoldsIt)
{
    ScratchFolder folder;
    const std::wstring path = folder.Path() + L"\\Pivora Profile 1.lnk";
    ASSERT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p3"));
    const std::string link = ReadFileBytes(path);
    ASSERT_TRUE(::DeleteFileW(path.c_str()));
    wchar_t ownOldName[16] = L"";
    ::wsprintfW(ownOldName, L"~%lx.tmp", ::GetCurrentProcessId());

    const struct {
        std::wstring name;
        std::string content;
        bool held;
        bool stays;
    } files[] = {
        {ownOldName, "", false, false},
        {L"~0badcafe.tmp", link, false, false},
        {L"~1234abcd.tmp", "", true, true},
        {L"~0000beef.tmp", "not a link", false, true},
        {L"~notours.tmp", "", false, true},
        {L"~0badcafe0.tmp", "", false, true},
        {L"notes.tmp", "", false, true},
    };
    std::vector<HANDLE> held;
    Names staying{L"Pivora Profile 1.lnk"};
    for (const auto& file : files) {
        const std::wstring made = folder.MakeFile(file.name, file.content);
        if (file.held)
            held.push_back(::CreateFileW(made.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
        if (file.stays)
            staying.push_back(file.name);
    }
    std::sort(staying.begin(), staying.end());

    EXPECT_TRUE(WriteShortcutFile(path, Quoted(OwnPath()) + L" -p1"));
    for (const HANDLE handle : held)
        ::CloseHandle(handle);
    ExpectLink(path, OwnPath(), L"-p1");
    EXPECT_EQ(FileNamesIn(folder.Path()), staying);
}
