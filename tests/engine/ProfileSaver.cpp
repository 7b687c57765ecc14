// profile_saver.exe KEY START ROUNDS PROFILE1 [PROFILE2 [PROFILE3]]: saves
// the profiles ROUNDS times over, into a store below HKEY_CURRENT_USER\KEY,
// as a Settings dialog of another process would, once the event named START
// is set; it tells that it is ready by releasing the semaphore named
// START.Ready once. Each PROFILE is NAME/FIRST/LAST, the names "NAME FIRST"
// up to "NAME LAST"; a profile not given is saved empty. Exit code 0 when
// every save answered success.

#include "engine/ProfileStore.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

bool ParseProfile(const std::wstring& text, ProfileList& list)
{
    const size_t first = text.find(L'/'), last = text.rfind(L'/');
    if (first == std::wstring::npos || first == last)
        return false;
    const std::wstring name = text.substr(0, first);
    const long from = std::wcstol(text.c_str() + first + 1, nullptr, 10);
    const long to = std::wcstol(text.c_str() + last + 1, nullptr, 10);
    for (long i = from; i <= to; ++i)
        list.push_back(name + L" " + std::to_wstring(i));
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 5 || argc > 4 + kProfileCount)
        return 2;
    HKEY root = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, argv[1], 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &root, nullptr) != ERROR_SUCCESS ||
        ::RegOverridePredefKey(HKEY_CURRENT_USER, root) != ERROR_SUCCESS)
        return 3;
    for (int index = 0; index + 4 < argc; ++index)
        if (!ParseProfile(argv[index + 4], g_editProfiles[index]))
            return 2;
    const std::wstring startName = argv[2];
    const HANDLE start = ::OpenEventW(SYNCHRONIZE, FALSE, startName.c_str());
    const HANDLE ready =
        ::OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, (startName + L".Ready").c_str());
    if (!start || !ready || !::ReleaseSemaphore(ready, 1, nullptr) ||
        ::WaitForSingleObject(start, 60000) != WAIT_OBJECT_0)
        return 4;
    bool saved = true;
    for (int round = std::wcstol(argv[3], nullptr, 10); round > 0; --round)
        saved = SaveAllProfiles() && saved;
    return saved ? 0 : 1;
}
