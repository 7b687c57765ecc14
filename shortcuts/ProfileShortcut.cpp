#include "shortcuts/ProfileShortcut.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "shortcuts/SaveShortcutDlg.h"

#include <string>

namespace {

// Writes the shortcut under a name of its own beside path and then moves it
// over path in one step, so that a shortcut already at path stays as it was
// unless the new one is complete. Nothing of the attempt is left on failure.
bool ReplaceWithShortcut(const std::wstring& path, const std::wstring& target)
{
    const std::wstring finalPath = ResolveDevicePath(path);
    const std::wstring newPath =
        finalPath + L"." + std::to_wstring(::GetCurrentProcessId()) + L".new";
    if (!SHCreateShortcut(newPath, target))
        return false;
    if (::MoveFileExW(newPath.c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    ::DeleteFileW(newPath.c_str());
    return false;
}

} // namespace

void CreateProfileShortcut(int index)
{
    const std::wstring number = std::to_wstring(index + 1);
    const std::wstring modulePath = ModulePath();

    CSaveShortcutDlg dialog(nullptr);
    dialog.m_bFullScreen = false;
    dialog.m_fileName = L"Pivora Profile " + number + L".lnk";
    if (dialog.DoModal() != IDOK || dialog.m_resultPath.empty())
        return;

    // The quotes keep a module path with spaces in it one argument.
    const std::wstring target = L"\"" + modulePath + L"\" -p" + number;
    if (ReplaceWithShortcut(dialog.m_resultPath, target))
        AfxMessageBox(L"Shortcut created successfully.", MB_ICONINFORMATION);
    else
        AfxMessageBox(L"Error creating shortcut.", MB_OK);
}
