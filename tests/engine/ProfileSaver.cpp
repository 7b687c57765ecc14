// profile_saver.exe KEY NAME COUNT ROUNDS START: saves profile 1 as COUNT
// names ("NAME 1", "NAME 2", ...) ROUNDS times over, into a store below
// HKEY_CURRENT_USER\KEY, as a Settings dialog of another process would, once
// the event named START is set; it tells that it is ready by releasing the
// semaphore named START.Ready once. Exit code 0 when every save answered success.

#include "engine/ProfileStore.h"

#include <windows.h>

#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6)
        return 2;
    HKEY root = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, argv[1], 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &root, nullptr) != ERROR_SUCCESS ||
        ::RegOverridePredefKey(HKEY_CURRENT_USER, root) != ERROR_SUCCESS)
        return 3;
    const int count = std::wcstol(argv[3], nullptr, 10);
    for (int i = 1; i <= count; ++i)
        g_editProfiles[0].push_back(std::wstring(argv[2]) + L" " + std::to_wstring(i));
    const HANDLE start = ::OpenEventW(SYNCHRONIZE, FALSE, argv[5]);
    const HANDLE ready =
        ::OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, (std::wstring(argv[5]) + L".Ready").c_str());
    if (!start || !ready || !::ReleaseSemaphore(ready, 1, nullptr) ||
        ::WaitForSingleObject(start, 60000) != WAIT_OBJECT_0)
        return 4;
    bool saved = true;
    for (int round = std::wcstol(argv[4], nullptr, 10); round > 0; --round)
        saved = SaveAllProfiles() && saved;
    return saved ? 0 : 1;
}
