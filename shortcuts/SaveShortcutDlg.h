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
// Programs folder is missing it says so and ends with IDCANCEL at once.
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
    // Adds the folders below folder, which ends in a backslash, to m_subfolders.
    void ScanFolder(const std::wstring& folder);
    void OnDestroy(WPARAM wParam, LPARAM lParam);

    CComboBox m_locationCombo;
    // Both end in a backslash.
    std::wstring m_programsPath;
    std::wstring m_startMenuPath;
    // Folders below Programs, relative to it and sorted; filled and emptied
    // again during the initialisation.
    std::vector<std::wstring> m_subfolders;
};
