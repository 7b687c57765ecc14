#include "editor/ItemOrderDlg.h"

#include "editor/ProfileEdits.h"
#include "res/resource.h"

// A tap on a button is notification code 0 (BN_CLICKED); OK and Cancel end
// the run through the base dialog.
std::span<const MessageMapEntry> CItemOrderDlg::GetMessageMap() const
{
    static constexpr MessageMapEntry map[] = {
        OnCommand<&CItemOrderDlg::OnMoveUp>(BN_CLICKED, IDC_ITEM_ORDER_MOVE_UP),
        OnCommand<&CItemOrderDlg::OnMoveDown>(BN_CLICKED, IDC_ITEM_ORDER_MOVE_DOWN),
    };
    return map;
}

// A small dialog over Settings, at its template's size, centred on it.
CItemOrderDlg::CItemOrderDlg(CWnd* parent) : CDialog(IDD_ITEM_ORDER, parent)
{
    m_bFullScreen = false;
}

void CItemOrderDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_ITEM_ORDER_LIST, m_itemList);
}

BOOL CItemOrderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    for (const TodayItemName& item : m_items)
        m_itemList.AddString(item);
    m_itemList.SetCurSel(0);
    ::SetFocus(m_itemList.m_hWnd);
    return FALSE;
}

// The moved item stays selected, so that the next press moves it on.
void CItemOrderDlg::MoveSelected(int step)
{
    const int selected = m_itemList.GetCurSel();
    if (selected < 0)
        return;
    const size_t at = static_cast<size_t>(selected);
    const size_t to = MoveItem(m_items, at, step);
    if (to == at)
        return;
    const int moved = static_cast<int>(to);
    m_itemList.DeleteString(selected);
    m_itemList.InsertString(moved, m_items[to]);
    m_itemList.SetCurSel(moved);
}

BOOL CItemOrderDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || (msg->wParam != VK_F1 && msg->wParam != VK_F2))
        return FALSE;
    MoveSelected(msg->wParam == VK_F1 ? -1 : 1);
    return TRUE;
}
