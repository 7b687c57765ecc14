#pragma once

#include "engine/Profiles.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"

// Item Order: the checked items of a profile in its order, as the device's
// Today items page lists them, with Move Up and Move Down beside the list,
// OK and Cancel. It changes no profile: set m_items, run it modally, and
// after IDOK m_items holds the items in the order given; after IDCANCEL it
// holds nothing that counts.
//
// It opens with the first item selected and the focus on the list. The
// device's buttons: Up and Down move the selection; the soft keys press Move
// Up (F1, the left one) and Move Down (F2, the right one); Tab reaches the
// buttons; Enter is OK (or the focused button), Escape Cancel.
class CItemOrderDlg : public CDialog {
public:
    explicit CItemOrderDlg(CWnd* parent = nullptr);
    ~CItemOrderDlg() override = default;

    ProfileList m_items;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    std::span<const MessageMapEntry> GetMessageMap() const override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    void OnMoveUp() { MoveSelected(-1); }
    void OnMoveDown() { MoveSelected(1); }
    void MoveSelected(int step);

    CListBox m_itemList;
};
