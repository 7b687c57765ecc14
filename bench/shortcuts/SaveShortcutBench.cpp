// The Save Shortcut dialog made ready over 999 folders below Programs, just
// below the most that its list holds (kMaxFolderEntries), up to three levels
// deep, beside a bare recursive first/next listing of the same tree in the
// same run. The shell's special folders are pointed at the tree through its
// own configuration in a registry key of the benchmark's own.
// Target: the dialog at most 1.5 times the listing. Then the dialog over
// 10,000 folders, far more than its list holds: target, ready within 2 s
// with a full list. The exit code is 0 when both are
// met and every round saw the folders it should.

#include "bench/support/Bench.h"
#include "platform/Controls.h"
#include "res/resource.h"
#include "shortcuts/SaveShortcutDlg.h"
#include "shortcuts/ShortcutFolders.h"
#include "tests/support/ScratchFiles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 9 folders at the top, 10 in each of them and 10 in each of those:
// 9 + 90 + 900 = 999. The names are scattered so that
// neither the listing's order nor the order of creation is the sorted one.
constexpr int kFanOut[] = {9, 10, 10};

std::wstring FolderName(int level, int index)
{
    static const wchar_t* const words[] = {L"Zeta", L"apps", L"Games", L"tools", L"Office",
                                           L"beta", L"Net", L"media", L"Cards", L"x"};
    return words[(index * 7 + level * 3) % 10] + std::to_wstring((index * 37 + level) % 101) +
           L" " + std::to_wstring(index);
}

int MakeTree(const std::wstring& folder, int level)
{
    if (level == static_cast<int>(std::size(kFanOut)))
        return 0;
    int made = 0;
    for (int i = 0; i < kFanOut[level]; ++i) {
        const std::wstring child = folder + L'\\' + FolderName(level, i);
        ::CreateDirectoryW(child.c_str(), nullptr);
        made += 1 + MakeTree(child, level + 1);
    }
    return made;
}

// The baseline: every folder of the tree, found by first/next and nothing more.
int BareListing(const std::wstring& folder)
{
    int found = 0;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((folder + L"*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            lstrcmpW(entry.cFileName, L".") == 0 || lstrcmpW(entry.cFileName, L"..") == 0)
            continue;
        found += 1 + BareListing(folder + entry.cFileName + L'\\');
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return found;
}

// The dialog as CreateProfileShortcut runs it, ended as soon as its
// initialisation has returned.
class ReadyDialog : public CSaveShortcutDlg {
public:
    Clock::time_point m_ready;
    int m_entries = 0;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CSaveShortcutDlg::OnInitDialog();
        m_ready = Clock::now();
        m_entries = static_cast<int>(GetDlgItem(IDC_SAVE_SHORTCUT_LOCATION).SendMessage(CB_GETCOUNT));
        OnCancel();
        return result;
    }
};

// Points the shell's Start menu and Programs folders at the tree for the
// benchmark's process only.
class ShellFoldersAt {
public:
    ShellFoldersAt(const std::wstring& startMenu, const std::wstring& programs)
    {
        m_path = L"Software\\Pivora Bench\\" + std::to_wstring(::GetCurrentProcessId());
        ::RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &m_root, nullptr);
        HKEY folders = nullptr;
        ::RegCreateKeyExW(m_root,
                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                          0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &folders, nullptr);
        for (const auto& [name, value] : {std::pair{L"Start Menu", startMenu},
                                          std::pair{L"Programs", programs}})
            ::RegSetValueExW(folders, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(folders);
        ::RegOverridePredefKey(HKEY_CURRENT_USER, m_root);
    }
    ~ShellFoldersAt()
    {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        ::RegCloseKey(m_root);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    }

private:
    std::wstring m_path;
    HKEY m_root = nullptr;
};

// 10,000 folders: 100 at the top and 99 in each of them. (Wine takes
// seconds to make thousands of folders in one folder.)
constexpr int kCrowdedFolders = 10000;

void MakeCrowdedTree(const std::wstring& programs)
{
    for (int top = 0; top < 100; ++top) {
        const std::wstring group = programs + L"\\Group " + std::to_wstring(top);
        ::CreateDirectoryW(group.c_str(), nullptr);
        for (int i = 0; i < 99; ++i)
            ::CreateDirectoryW((group + L"\\Folder " + std::to_wstring(i)).c_str(), nullptr);
    }
}

// The dialog's time to be ready over the crowded tree, against 2 s.
bool CrowdedDialogMeetsItsTarget(const std::wstring& startMenu, const std::wstring& programs)
{
    const auto made = Clock::now();
    MakeCrowdedTree(programs);
    std::printf("tree: %d folders below Programs, made in %.0f ms\n", kCrowdedFolders,
                MillisecondsSince(made));
    ShellFoldersAt shell(startMenu, programs);
    constexpr int kRounds = 3;
    std::vector<double> dialog;
    bool seen = true;
    for (int round = 0; round <= kRounds; ++round) {
        ReadyDialog ready;
        ready.m_bFullScreen = false;
        const auto start = Clock::now();
        ready.DoModal();
        const double dialogMs =
            std::chrono::duration<double, std::milli>(ready.m_ready - start).count();
        if (ready.m_entries != static_cast<int>(kMaxFolderEntries) + 2) {
            std::printf("round %d: dialog entries %d\n", round, ready.m_entries);
            seen = false;
        }
        if (round > 0)
            dialog.push_back(dialogMs);
    }
    const double dialogMs = Median(dialog);
    std::printf("dialog ready, %d folders: %.1f ms (median of %d)\n", kCrowdedFolders, dialogMs,
                kRounds);
    return ReportResult("dialog ready over 10,000 folders / 2 s", dialogMs / 2000, 1.0) && seen;
}

} // namespace

int wmain()
{
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"pivora-bench-" +
                              std::to_wstring(::GetCurrentProcessId());
    const std::wstring startMenu = root + L"\\Start Menu";
    const std::wstring programs = startMenu + L"\\Programs";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(startMenu.c_str(), nullptr);
    ::CreateDirectoryW(programs.c_str(), nullptr);
    const auto made = Clock::now();
    const int folders = MakeTree(programs, 0);
    std::printf("tree: %d folders below Programs, made in %.0f ms\n", folders,
                MillisecondsSince(made));

    int status = 0;
    {
        ShellFoldersAt shell(startMenu, programs);
        constexpr int kRounds = 5;
        std::vector<double> listing, scan, dialog;
        for (int round = 0; round <= kRounds; ++round) {
            auto start = Clock::now();
            const int listed = BareListing(programs + L'\\');
            const double listingMs = MillisecondsSince(start);

            start = Clock::now();
            std::vector<std::wstring> subfolders;
            ScanSubfolders(programs + L'\\', programs + L'\\', ListFolder, IdentityOf, subfolders);
            const double scanMs = MillisecondsSince(start);

            ReadyDialog ready;
            ready.m_bFullScreen = false;
            start = Clock::now();
            ready.DoModal();
            const double dialogMs =
                std::chrono::duration<double, std::milli>(ready.m_ready - start).count();

            if (listed != folders || static_cast<int>(subfolders.size()) != folders ||
                ready.m_entries != folders + 2) {
                std::printf("round %d: listed %d, scanned %zu, dialog entries %d\n", round,
                            listed, subfolders.size(), ready.m_entries);
                status = 1;
            }
            // The first round warms the disk's caches and is not counted.
            if (round == 0)
                continue;
            listing.push_back(listingMs);
            scan.push_back(scanMs);
            dialog.push_back(dialogMs);
        }
        const double listingMs = Median(listing);
        const double dialogMs = Median(dialog);
        std::printf("bare first/next listing: %.1f ms (median of %d)\n", listingMs, kRounds);
        std::printf("folder scan, sorted:     %.1f ms\n", Median(scan));
        std::printf("dialog ready:            %.1f ms\n", dialogMs);
        std::printf("ratio dialog/listing:    %.2fx\n", dialogMs / listingMs);
        if (!ReportResult("dialog ready / bare listing, 999 folders", dialogMs / listingMs, 1.5))
            status = 1;
    }
    RemoveTree(root);
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(startMenu.c_str(), nullptr);
    ::CreateDirectoryW(programs.c_str(), nullptr);
    if (!CrowdedDialogMeetsItsTarget(startMenu, programs))
        status = 1;
    RemoveTree(root);
    return status;
}
