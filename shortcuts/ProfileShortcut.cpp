#include "shortcuts/ProfileShortcut.h"

#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ShellLink.h"
#include "platform/Text.h"
#include "shortcuts/SaveShortcutDlg.h"
#include "shortcuts/ShortcutName.h"

#include <string>

void CreateProfileShortcut(int index, const std::wstring& name)
{
    const std::wstring number = DecimalText(index + 1);
    const std::wstring modulePath = ModulePath();

    CSaveShortcutDlg dialog(nullptr);
    dialog.m_bFullScreen = false;
    dialog.m_fileName = ShortcutFileName(index, name);
    if (dialog.DoModal() != IDOK || dialog.m_resultPath.empty())
        return;

    // The quotes keep a module path with spaces in it one argument.
    const std::wstring target = Joined({L"\"", modulePath, L"\" -p", number});
    if (WriteShortcutFile(dialog.m_resultPath, target))
        AfxMessageBox(L"Shortcut created successfully.", MB_ICONINFORMATION);
    else
        AfxMessageBox(L"Error creating shortcut.", MB_OK);
}
