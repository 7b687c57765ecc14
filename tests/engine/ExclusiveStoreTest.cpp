// Saves and reads of the stored profiles at the same time, on threads of one
// process and in processes of their own: each runs alone, under the lock of
// the profiles. And saves killed part-way: the next reader finds every
// profile as it was before or as the save made it.

#include "engine/ProfileStore.h"
#include "platform/Handle.h"
#include "platform/Thread.h"

#include "tests/support/HostPaths.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <optional>
#include <random>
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

// The three profiles below HKEY_CURRENT_USER\key, read by the store's own
// reader, which undoes a save that was cut short first.
ProfileSet StoredProfiles(const std::wstring& key)
{
    HKEY root = nullptr;
    ::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &root);
    ::RegOverridePredefKey(HKEY_CURRENT_USER, root);
    LoadBarProfiles();
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(root);
    const ProfileSet read = g_barProfiles;
    ClearBarProfiles();
    return read;
}

// profile_saver.exe processes, each saving the profiles that its arguments
// name into a store below HKEY_CURRENT_USER\key; all start saving at once.
class Savers {
public:
    explicit Savers(const std::wstring& key)
        : m_key(key), m_startName(key.substr(key.rfind(L'\\') + 1) + L".Start"),
          m_start(::CreateEventW(nullptr, TRUE, FALSE, m_startName.c_str())),
          m_ready(::CreateSemaphoreW(nullptr, 0, 16, (m_startName + L".Ready").c_str()))
    {
    }

    // Starts a saver of rounds saves of these profiles (NAME/FIRST/LAST each).
    bool Add(int rounds, const std::wstring& profiles)
    {
        m_savers.emplace_back(CommandLine(HostPath(PROFILE_SAVER_EXE),
                                          m_key + L" " + m_startName + L" " +
                                              std::to_wstring(rounds) + L" " + profiles));
        return m_savers.back().Resume();
    }
    // Lets them all save once each is ready.
    bool Start()
    {
        for (size_t i = 0; i < m_savers.size(); ++i)
            if (::WaitForSingleObject(m_ready.Get(), 60000) != WAIT_OBJECT_0)
                return false;
        return ::SetEvent(m_start.Get()) != FALSE;
    }
    // Waits for every saver to end; answers whether each one's saves all
    // succeeded.
    bool Finish()
    {
        bool saved = true;
        for (const Process& saver : m_savers)
            saved = saver.Ended(60000) && saver.ExitCode() == 0 && saved;
        return saved;
    }
    // Ends every saver at once, wherever it is, as a kill of its process does.
    void Kill()
    {
        for (const Process& saver : m_savers)
            saver.Kill();
    }

private:
    std::wstring m_key;
    std::wstring m_startName;
    CHandle m_start;
    CHandle m_ready;
    std::vector<Process> m_savers;
};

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
        EXPECT_EQ(LoadBarProfiles().status, StoreStatus::Done);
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
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
        Savers savers(key);
        ASSERT_TRUE(savers.Add(2, L"Long/1/3000"));
        ASSERT_TRUE(savers.Add(3, L"Short/1/2000"));
        ASSERT_TRUE(savers.Start());
        EXPECT_TRUE(savers.Finish()) << "a save failed";
        const ProfileList stored = StoredProfiles(key)[0];
        EXPECT_TRUE(stored == Names(L"Long", 3000) || stored == Names(L"Short", 2000))
            << stored.size() << " names, the first "
            << (stored.empty() ? "none" : testing::PrintToString(stored.front()));
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    ClearBarProfiles();
}


ProfileList Names(const std::wstring& name, int first, int last)
{
    ProfileList names;
    for (int i = first; i <= last; ++i)
        names.push_back(name + L" " + std::to_wstring(i));
    return names;
}

// One side of the saves that are killed: what an editor's save of large
// profiles changes. Profiles 1 and 2 lose their first name, so that every
// name moves up by one, and Profile 2 takes a new last one; Profile 3 stays.
struct Side {
    const char* what;
    std::wstring arguments;
    ProfileSet profiles;
};

// A saver of large profiles is killed at random moments of its save, again
// and again. After each kill a reader sees every profile whole, and all three
// from the same side: as they were before that save, or as it made them. A
// reader that may not write (the store only readable for a while) sees the
// same without undoing anything; the next reader undoes what was left.
TEST(ExclusiveStoreTest, AKillAtAnyMomentOfASaveLeavesEveryProfileAsBeforeOrAsAfter)
{
    const std::wstring key = L"Software\\PivoraTest\\Killed" +
                             std::to_wstring(::GetCurrentProcessId());
    constexpr int kNames = 20000;
    const Side sides[] = {
        {"before", L"One/1/20000 Two/1/20000 Three/1/20000",
         {Names(L"One", 1, kNames), Names(L"Two", 1, kNames), Names(L"Three", 1, kNames)}},
        {"after", L"One/2/20000 Two/2/20001 Three/1/20000",
         {Names(L"One", 2, kNames), Names(L"Two", 2, kNames + 1), Names(L"Three", 1, kNames)}},
    };
    const auto saveWhole = [&key](const Side& side) {
        Savers saver(key);
        const ULONGLONG started = ::GetTickCount64();
        EXPECT_TRUE(saver.Add(1, side.arguments) && saver.Start() && saver.Finish());
        return ::GetTickCount64() - started;
    };
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    saveWhole(sides[0]);
    // The kills fall anywhere from the saver's start to a little past the
    // end of a save that runs whole.
    const ULONGLONG wholeSaveMs = saveWhole(sides[1]);
    ASSERT_EQ(StoredProfiles(key), sides[1].profiles);

    const unsigned seed = static_cast<unsigned>(::GetTickCount64());
    std::mt19937 random(seed);
    std::uniform_int_distribution<ULONGLONG> moment(0, wholeSaveMs + wholeSaveMs / 10);
    int stored = 1;
    // Kills that the next reader undid, and kills after the save was done.
    int undone = 0, done = 0;
    constexpr int kKills = 21;
    for (int kill = 0; kill < kKills; ++kill) {
        const ULONGLONG atMs = moment(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " at " + std::to_string(atMs) + " of " +
                     std::to_string(wholeSaveMs) + " ms, seed " + std::to_string(seed));
        const Side& next = sides[1 - stored];
        {
            Savers saver(key);
            ASSERT_TRUE(saver.Add(1, next.arguments));
            ASSERT_TRUE(saver.Start());
            ::Sleep(static_cast<DWORD>(atMs));
            saver.Kill();
        }
        const auto sideOf = [&sides](const ProfileSet& read) {
            for (int side = 0; side < 2; ++side)
                if (read == sides[side].profiles)
                    return side;
            return -1;
        };
        const auto describe = [](const ProfileSet& read) {
            std::string text;
            for (const ProfileList& list : read)
                text += std::to_string(list.size()) + " names from " +
                        (list.empty() ? "none" : testing::PrintToString(list.front())) + "; ";
            return text;
        };
        if (kill % 3 == 2) {
            const ReadOnlyBranch readOnly(HKEY_CURRENT_USER, key);
            const ProfileSet read = StoredProfiles(key);
            EXPECT_NE(sideOf(read), -1) << "read without writing: " << describe(read);
        }
        const ProfileSet read = StoredProfiles(key);
        const int side = sideOf(read);
        ASSERT_NE(side, -1) << describe(read);
        EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER, key + L"\\Software\\Quenlor\\Pivora"),
                  (std::vector<std::wstring>{L"Profile1", L"Profile2", L"Profile3"}))
            << "the reader left what the save left";
        ++(side == stored ? undone : done);
        stored = side;
    }
    RecordProperty("KillsUndone", undone);
    RecordProperty("KillsAfterTheSaveWasDone", done);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// A save killed part-way, then a registry script that replaces Profile 1
// before anything reads the store: the next reader keeps the script's
// Profile 1 and never puts the old names back over it; the other profiles,
// which still hold what the save left, are put back as they were before it;
// the note is set aside and the reader says so.
TEST(ExclusiveStoreTest, AProfileReplacedAfterAKillIsLeftAsTheScriptMadeIt)
{
    const std::wstring key = L"Software\\PivoraTest\\Replaced" +
                             std::to_wstring(::GetCurrentProcessId());
    const std::wstring store = key + L"\\Software\\Quenlor\\Pivora";
    constexpr int kNames = 5000;
    const ProfileSet before = {Names(L"One", 1, kNames), Names(L"Two", 1, kNames),
                               Names(L"Three", 1, kNames)};
    const auto save = [&key](const std::wstring& arguments) {
        Savers saver(key);
        const ULONGLONG started = ::GetTickCount64();
        EXPECT_TRUE(saver.Add(1, arguments) && saver.Start() && saver.Finish());
        return ::GetTickCount64() - started;
    };
    const std::wstring beforeArguments = L"One/1/5000 Two/1/5000 Three/1/5000";
    const std::wstring afterArguments = L"One/2/5000 Two/2/5001 Three/1/5000";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    save(beforeArguments);
    const ULONGLONG wholeSaveMs = save(afterArguments);
    save(beforeArguments);

    // Kills until one leaves its save pending, each from the profiles before.
    std::mt19937 random(static_cast<unsigned>(::GetTickCount64()));
    std::uniform_int_distribution<ULONGLONG> moment(0, wholeSaveMs);
    bool pending = false;
    for (int kill = 0; kill < 40 && !pending; ++kill) {
        {
            Savers saver(key);
            ASSERT_TRUE(saver.Add(1, afterArguments));
            ASSERT_TRUE(saver.Start());
            ::Sleep(static_cast<DWORD>(moment(random)));
            saver.Kill();
        }
        pending = ValueExists(HKEY_CURRENT_USER, store + L"\\Saving", L"Pending");
        if (!pending && StoredProfiles(key) != before)
            save(beforeArguments);
    }
    ASSERT_TRUE(pending) << "no kill left its save pending";

    ::RegDeleteTreeW(HKEY_CURRENT_USER, (store + L"\\Profile1").c_str());
    for (int i = 1; i <= 3; ++i)
        SetString(HKEY_CURRENT_USER, store + L"\\Profile1", L"Today" + std::to_wstring(i),
                  L"Script " + std::to_wstring(i));

    HKEY root = nullptr;
    ::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ | KEY_WRITE, &root);
    ::RegOverridePredefKey(HKEY_CURRENT_USER, root);
    const StoreRead read = LoadBarProfiles();
    const ProfileSet profiles = g_barProfiles;
    ClearBarProfiles();
    const StoreRead again = LoadBarProfiles();
    ClearBarProfiles();
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(root);

    EXPECT_EQ(profiles[0], Names(L"Script", 1, 3));
    EXPECT_EQ(profiles[1], before[1]);
    EXPECT_EQ(profiles[2], before[2]);
    EXPECT_NE(read.note, L"") << "the user is told";
    EXPECT_EQ(again.note, L"") << "once";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, store + L"\\Saving"));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

} // namespace
