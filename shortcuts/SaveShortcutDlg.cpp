#include "shortcuts/SaveShortcutDlg.h"

#include "engine/TodayItems.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "res/resource.h"
#include "shortcuts/ShortcutFolders.h"

// OK and Cancel end the run through the base dialog. Activation and setting
// changes need nothing beyond the default handling, so they have no entries.
std::span<const MessageMapEntry> CSaveShortcutDlg::GetMessageMap() const
{
    static const MessageMapEntry map[] = {
        OnMessage(WM_DESTROY, &CSaveShortcutDlg::OnDestroy),
    };
    return map;
}

CSaveShortcutDlg::CSaveShortcutDlg(CWnd* parent) : CDialog(IDD_SAVE_SHORTCUT, parent)
{
}

void CSaveShortcutDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_SAVE_SHORTCUT_LOCATION, m_locationCombo);
}

// The whole tree below Programs is read here, before the dialog shows.
BOOL CSaveShortcutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SAVE_SHORTCUT_FILE_NAME, m_fileName);

    m_startMenuPath = kDefaultStartMenuPath;
    m_programsPath = m_startMenuPath + kProgramsFolderName;
    QueryShellFolders();

    if (FileExists(m_programsPath.substr(0, m_programsPath.size() - 1))) {
        // The first two entries mean their folders by their place in the list.
        m_locationCombo.AddString(L"<Start Menu>");
        m_locationCombo.AddString(L"<Programs>");
        m_subfolders.clear();
        ScanFolder(m_programsPath);
        for (const std::wstring& folder : m_subfolders)
            m_locationCombo.AddString(folder);
        m_subfolders.clear();
        m_locationCombo.SetCurSel(0);
    } else {
        AfxMessageBox(L"Unable to find Start Menu folder", MB_OK);
        OnCancel();
    }
    return TRUE;
}

void CSaveShortcutDlg::QueryShellFolders()
{
    QueryShellFolderPaths(SpecialFolderPath, m_startMenuPath, m_programsPath);
}

void CSaveShortcutDlg::ScanFolder(const std::wstring& folder)
{
    ScanSubfolders(folder, m_programsPath, ListFolder, IdentityOf, m_subfolders);
}

// The controls still exist here; the selection names the folder.
void CSaveShortcutDlg::OnDestroy(WPARAM, LPARAM)
{
    const int selection = m_locationCombo.GetCurSel();
    m_resultPath = ComposeShortcutPath(selection, GetDlgItemText(IDC_SAVE_SHORTCUT_LOCATION),
                                       m_startMenuPath, m_programsPath, m_fileName);
}
