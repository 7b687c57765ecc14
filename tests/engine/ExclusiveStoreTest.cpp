// Saves and reads of the stored profiles at the same time, on threads of one
// process and in processes of their own: each runs alone, under the lock of
// the profiles.

#include "engine/ProfileStore.h"
#include "platform/Thread.h"

#include "tests/support/HostPaths.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace {

ProfileList Names(const std::wstring& name, int count)
{
    ProfileList names;
    for (int i = 1; i <= count; ++i)
        names.push_back(name + L" " + std::to_wstring(i));
    return names;
}

// Profile 1 below HKEY_CURRENT_USER\key, read by the store's own reader.
ProfileList StoredProfile1(const std::wstring& key)
{
    HKEY root = nullptr;
    ::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &root);
    ::RegOverridePredefKey(HKEY_CURRENT_USER, root);
    LoadBarProfiles();
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(root);
    return g_barProfiles[0];
}

// A read during saves of two lists sees one of them whole, never a mixture
// of the two.
TEST(ExclusiveStoreTest, AReadDuringSavesSeesOneWholeList)
{
    const RegistrySandbox registry;
    const ProfileList longer = Names(L"Long", 3000), shorter = Names(L"Short", 2000);
    std::atomic<bool> saving{true};
    std::optional<CJoinedThread> saver(std::in_place, [&] {
        for (int round = 0; round < 6; ++round) {
            g_editProfiles[0] = round % 2 ? shorter : longer;
            EXPECT_TRUE(SaveAllProfiles());
        }
        saving = false;
    });
    int reads = 0, mixed = 0;
    while (saving) {
        EXPECT_TRUE(LoadBarProfiles());
        const ProfileList& read = g_barProfiles[0];
        ++reads;
        if (!read.empty() && read != longer && read != shorter)
            ++mixed;
    }
    saver.reset();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    ClearBarProfiles();
    g_editProfiles = {};
}

// Two other processes save at once, each its own list, again and again,
// starting at the same moment and ending at about the same time (the shorter
// list saved more often): the store ends up with one of the lists whole,
// the last one saved.
TEST(ExclusiveStoreTest, SavesOfTwoProcessesAtOnceLeaveOneWholeList)
{
    const std::wstring key = L"Software\\PivoraTest\\Exclusive" +
                             std::to_wstring(::GetCurrentProcessId());
    const std::wstring startName = key.substr(key.rfind(L'\\') + 1) + L".Start";
    const std::wstring saver = L"\"" + HostPath(PROFILE_SAVER_EXE) + L"\" " + key;
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
        const HANDLE start = ::CreateEventW(nullptr, TRUE, FALSE, startName.c_str());
        const HANDLE ready =
            ::CreateSemaphoreW(nullptr, 0, 2, (startName + L".Ready").c_str());
        std::vector<PROCESS_INFORMATION> savers;
        for (const wchar_t* arguments : {L" Long 3000 2 ", L" Short 2000 3 "}) {
            std::wstring line = saver + arguments + startName;
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION info{};
            ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                                         nullptr, nullptr, &startup, &info));
            savers.push_back(info);
        }
        for (size_t i = 0; i < savers.size(); ++i)
            EXPECT_EQ(::WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
        ::SetEvent(start);
        for (const PROCESS_INFORMATION& info : savers) {
            EXPECT_EQ(::WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
            DWORD code = 99;
            ::GetExitCodeProcess(info.hProcess, &code);
            EXPECT_EQ(code, 0u) << "a save failed";
            ::CloseHandle(info.hThread);
            ::CloseHandle(info.hProcess);
        }
        ::CloseHandle(ready);
        ::CloseHandle(start);
        const ProfileList stored = StoredProfile1(key);
        EXPECT_TRUE(stored == Names(L"Long", 3000) || stored == Names(L"Short", 2000))
            << stored.size() << " names, the first "
            << (stored.empty() ? "none" : testing::PrintToString(stored.front()));
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    ClearBarProfiles();
}

} // namespace
