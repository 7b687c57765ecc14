#pragma once

#include "platform/Controls.h"
#include "platform/Dialog.h"

#include <string>
#include <vector>

// The Save Shortcut dialog: picks the folder of a shortcut file from one
// list, "<Start Menu>", "<Programs>" and every folder below Programs in
// sorted order, and shows the file name read-only. It writes nothing.
//
// Set m_fileName, run it modally, and after IDOK read m_resultPath: the chosen
// folder followed by m_fileName, or empty when nothing was chosen. When the
// Programs folder is missing it says so and ends with IDCANCEL at once. A
// list that the scan's bounds cut says so below the buttons.
//
// The device's buttons: the dialog opens with the focus on the location
// list, where Up and Down choose the folder; Tab and Shift+Tab move between
// the list, OK and Cancel; Enter is OK (or the focused button), Escape Cancel.
class CSaveShortcutDlg : public CDialog {
public:
    explicit CSaveShortcutDlg(CWnd* parent = nullptr);
    ~CSaveShortcutDlg() override = default;

    // Composed when the window is destroyed, however the dialog ended.
    std::wstring m_resultPath;
    std::wstring m_fileName = L"Pivora.lnk";

protected:
    std::span<const MessageMapEntry> GetMessageMap() const override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    void QueryShellFolders();
    // Adds the folders below folder, which ends in a backslash, to
    // m_subfolders; answers whether the scan's bounds left folders out.
    bool ScanFolder(const std::wstring& folder);
    void ShowCutNotice();
    void OnDestroy(WPARAM wParam, LPARAM lParam);

    CComboBox m_locationCombo;
    // Both end in a backslash.
    std::wstring m_programsPath;
    std::wstring m_startMenuPath;
    // Folders below Programs, relative to it and sorted; filled and emptied
    // again during the initialisation.
    std::vector<std::wstring> m_subfolders;
};
