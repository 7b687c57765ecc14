/*
 * Runs the Settings dialog on a thread of its own while the test thread drives it through window
 * messages and reads its controls. Open starts the modal run and keeps the window handle that
 * later calls address. Commands are posted when they may show a message box, which the test thread
 * then finds by the dialog's thread id, reads and answers. The end of the run passes back through
 * m_result and m_ended. The free functions turn registry state into lists of lines that a test
 * compares before and after a step.
 */
#include "tests/editor/SettingsSession.h"

#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <commctrl.h>

namespace {

void CloseOpenMenus(DWORD threadId)
{
    if (const HWND menu = FindThreadWindow(threadId, L"#32768"))
        ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

} // namespace

Names StoreSnapshot()
{
    Names lines;
    // The key's own line comes first, so a profile without values still shows in the snapshot.
    for (const std::wstring& profile : SubkeyNames(HKEY_CURRENT_USER, g_appKey)) {
        const std::wstring path = g_appKey + L"\\" + profile;
        lines.push_back(profile);
        for (const std::wstring& name : ValueNames(HKEY_CURRENT_USER, path))
            lines.push_back(profile + L"\\" + name + L"=" +
                            ReadValue(HKEY_CURRENT_USER, path, name).text);
    }
    return lines;
}

Names EnabledSnapshot()
{
    Names lines;
    for (const std::wstring& item : SubkeyNames(HKEY_LOCAL_MACHINE, kTodayItemsKey))
        lines.push_back(item + L"=" +
                        std::to_wstring(ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(item), L"Enabled").dword));
    return lines;
}

Names OrderSnapshot()
{
    Names lines;
    for (const std::wstring& item : SubkeyNames(HKEY_LOCAL_MACHINE, kTodayItemsKey)) {
        const std::optional<DWORD> order = ItemOrder(item);
        // An absent order gives "Tasks=", which stays distinct from a stored 0, "Tasks=0".
        lines.push_back(item + L"=" + (order ? std::to_wstring(*order) : L""));
    }
    return lines;
}

void EnableAnUnlistedItem()
{
    AddTodayItem({L"Weather", 1, std::nullopt, L"\\Storage Card\\weather.dll"});
}

SettingsSession::SettingsSession() : m_dialog(std::make_unique<CSettingsDlg>(nullptr))
{
}

SettingsSession::~SettingsSession()
{
    if (!m_thread)
        return;
    // Each round clears what may block the dialog, then asks it to cancel. If the cancel raises a
    // question, the next round closes that box and cancels again.
    while (Running()) {
        if (const HWND box = WaitForMessageBox(ThreadId(), 0))
            CloseMessageBox(box);
        CloseOpenMenus(ThreadId());
        // Read from the dialog, not m_hwnd, which is still null when Open gave up before the
        // window showed.
        if (const HWND dialog = m_dialog->m_hWnd)
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        WaitUntil([this] { return !Running(); }, 500);
    }
    m_thread->Join();
}

bool SettingsSession::Open()
{
    m_thread = std::make_unique<UiThread>([this] {
        {
            const CWaitIndicatorScope waits(m_mainOf);
            m_result = m_dialog->DoModal();
        }
        // Set last, after m_result is written and the wait scope has closed, so whoever sees
        // Running() turn false finds both done.
        m_ended = true;
    });
    m_hwnd = WaitForVisible(&m_dialog->m_hWnd);
    return m_hwnd != nullptr;
}

INT_PTR SettingsSession::Wait()
{
    // The destructor joins again after this, so UiThread::Join has to bear a second call. Without
    // Open the result stays -1.
    if (m_thread)
        m_thread->Join();
    return m_result;
}

bool SettingsSession::Running() const
{
    return m_thread && !m_ended;
}

CListView SettingsSession::List() const
{
    CListView list;
    list.m_hWnd = ::GetDlgItem(m_hwnd, IDC_SETTINGS_ITEMS);
    return list;
}

CComboBox SettingsSession::Selector() const
{
    CComboBox selector;
    selector.m_hWnd = ::GetDlgItem(m_hwnd, IDC_SETTINGS_PROFILE);
    return selector;
}

HWND SettingsSession::MenuBarWindow() const
{
    return m_dialog->MenuBar().GetSafeHwnd();
}

HWND SettingsSession::Toolbar() const
{
    // Needs a live menu bar: given a null parent, FindWindowExW searches the desktop's children
    // instead.
    return ::FindWindowExW(MenuBarWindow(), nullptr, TOOLBARCLASSNAMEW, nullptr);
}

Names SettingsSession::Rows() const
{
    const CListView list = List();
    Names rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.GetItemText(row, 0));
    return rows;
}

Names SettingsSession::CheckedRows() const
{
    const CListView list = List();
    Names rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetCheck(row))
            rows.push_back(list.GetItemText(row, 0));
    return rows;
}

bool SettingsSession::SetChecked(const std::wstring& row, bool checked) const
{
    const CListView list = List();
    // The first row with this text is taken. True does not prove that the check stayed, since the
    // dialog may set it back while a save runs.
    for (int index = 0; index < list.GetItemCount(); ++index)
        if (list.GetItemText(index, 0) == row)
            return list.SetCheck(index, checked);
    return false;
}

void SettingsSession::SelectProfile(int index) const
{
    ChooseComboEntry(m_hwnd, IDC_SETTINGS_PROFILE, index);
}

void SettingsSession::PostCommand(UINT command) const
{
    ::PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    ::SendMessageW(m_hwnd, WM_NULL, 0, 0);
}

// Blocks until the handler returns, so a command that waits for an answer from this same thread
// would hang here.
void SettingsSession::SendCommand(UINT command) const
{
    ::SendMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

ShownMessage SettingsSession::CommandMessage(UINT command) const
{
    ::PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return AnswerMessageBox();
}

ShownMessage SettingsSession::EndWith(UINT command, int answer) const
{
    ::PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    HWND box = nullptr;
    // Checks both outcomes on each poll, with no wait inside, so a run that ends without a
    // question is noticed promptly.
    WaitUntil([&] { return !Running() || (box = WaitForMessageBox(ThreadId(), 0)) != nullptr; });
    if (!box)
        return {};
    // Read before the button is pressed, because the press destroys the box.
    const ShownMessage shown{MessageBoxText(box), MessageBoxHasIcon(box)};
    PressMessageBoxButton(box, answer);
    WaitUntil([box] { return !::IsWindow(box); });
    return shown;
}

ShownMessage SettingsSession::AnswerMessageBox() const
{
    const HWND box = WaitForMessageBox(ThreadId());
    if (!box)
        return {};
    // The :: is needed: the member of the same name hides the free function.
    const ShownMessage shown = ::AnswerMessageBox(box);
    // Waits for the box to go, so that a following call cannot find this one again.
    WaitUntil([box] { return !::IsWindow(box); });
    ::SendMessageW(m_hwnd, WM_NULL, 0, 0);
    return shown;
}

void SettingsSession::TapMenuBarButton(int command) const
{
    TapToolbarButton(Toolbar(), command);
}

HWND SettingsSession::WaitForDialog(const std::wstring& title) const
{
    const DWORD thread = ThreadId();
    return WaitForWindow([&] { return FindThreadWindow(thread, TitleIs(title)); });
}

HWND SettingsSession::OpenMenu() const
{
    return OpenToolbarDropDown(Toolbar(), ID_MENU);
}

Names SettingsSession::MenuItems(HWND popup)
{
    return PopupMenuItems(popup);
}

void SettingsSession::ChooseMenuItem(HWND popup, UINT command)
{
    ChoosePopupMenuItem(popup, command);
}
