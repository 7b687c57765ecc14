#include "shortcuts/SaveShortcutDlg.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "res/resource.h"
#include "shortcuts/ShortcutFolders.h"

// OK and Cancel end the run through the base dialog. Activation and setting
// changes need nothing beyond the default handling, so they have no entries.
std::span<const MessageMapEntry> CSaveShortcutDlg::GetMessageMap() const
{
    static constexpr MessageMapEntry map[] = {
        OnMessage<&CSaveShortcutDlg::OnDestroy>(WM_DESTROY),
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

// The whole tree below Programs is read here, before the dialog shows. The
// template has no tab stops; the device's buttons need the list and the two
// buttons to be, and the focus to start on the list.
BOOL CSaveShortcutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SAVE_SHORTCUT_FILE_NAME, m_fileName);
    for (const int id : {IDC_SAVE_SHORTCUT_LOCATION, IDOK, IDCANCEL})
        GetDlgItem(id).ModifyStyle(0, WS_TABSTOP);

    m_startMenuPath = kDefaultStartMenuPath;
    m_programsPath = m_startMenuPath + kProgramsFolderName;
    QueryShellFolders();

    if (FileExists(m_programsPath.substr(0, m_programsPath.size() - 1))) {
        // The first two entries mean their folders by their place in the list.
        m_locationCombo.AddString(L"<Start Menu>");
        m_locationCombo.AddString(L"<Programs>");
        m_subfolders.clear();
        const bool cut = ScanFolder(m_programsPath);
        for (const std::wstring& folder : m_subfolders)
            m_locationCombo.AddString(folder);
        m_subfolders.clear();
        m_locationCombo.SetCurSel(0);
        if (cut)
            ShowCutNotice();
    } else {
        AfxMessageBox(L"Unable to find Start Menu folder", MB_OK);
        OnCancel();
        return TRUE;
    }
    ::SetFocus(m_locationCombo.m_hWnd);
    return FALSE;
}

void CSaveShortcutDlg::QueryShellFolders()
{
    QueryShellFolderPaths(SpecialFolderPath, m_startMenuPath, m_programsPath);
}

bool CSaveShortcutDlg::ScanFolder(const std::wstring& folder)
{
    return ScanSubfolders(folder, m_programsPath, ListFolder, IdentityOf, m_subfolders);
}

// Two lines in the dialog's font below the buttons (in dialog units, as the
// template's controls), which the dialog grows to hold with the template's
// bottom margin below them; the template stays as it is.
void CSaveShortcutDlg::ShowCutNotice()
{
    constexpr int kTemplateHeight = 51;
    constexpr int kNoticeHeight = 16;
    constexpr int kBottomMargin = 2;
    RECT notice{3, kTemplateHeight, 129, kTemplateHeight + kNoticeHeight};
    ::MapDialogRect(m_hWnd, &notice);
    const CWnd text(::CreateWindowExW(
        0, L"STATIC", L"Only the folders nearest the top are listed.", WS_CHILD | WS_VISIBLE | SS_LEFT,
        notice.left, notice.top, notice.right - notice.left, notice.bottom - notice.top, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SAVE_SHORTCUT_NOTICE)), nullptr, nullptr));
    text.SetFont(GetFont(), FALSE);
    RECT grown{0, 0, 0, kNoticeHeight + kBottomMargin};
    ::MapDialogRect(m_hWnd, &grown);
    RECT window{};
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + grown.bottom, SWP_NOMOVE | SWP_NOZORDER);
}

// The controls still exist here; the selection names the folder.
void CSaveShortcutDlg::OnDestroy(WPARAM, LPARAM)
{
    const int selection = m_locationCombo.GetCurSel();
    m_resultPath = ComposeShortcutPath(selection, GetDlgItemText(IDC_SAVE_SHORTCUT_LOCATION),
                                       m_startMenuPath, m_programsPath, m_fileName);
}
