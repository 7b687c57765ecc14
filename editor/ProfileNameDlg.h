#pragma once

#include "platform/Controls.h"
#include "platform/Dialog.h"

#include <string>

// Profile Name: one edit box that holds a profile's name, at most
// kProfileNameLength characters, with OK and Cancel. It changes no profile:
// set m_name, run it modally, and after IDOK m_name holds the name typed, as
// CleanProfileName leaves it (empty for none: the box left empty or blank).
//
// It opens with the focus on the edit box, its text selected, and the
// device's input panel up for it. Enter is OK, Escape Cancel; Tab reaches
// the buttons.
class CProfileNameDlg : public CDialog {
public:
    explicit CProfileNameDlg(CWnd* parent = nullptr);
    ~CProfileNameDlg() override = default;

    std::wstring m_name;

    void OnOK() override;

protected:
    std::span<const MessageMapEntry> GetMessageMap() const override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    void OnEditFocus();
    void OnEditFocusLost();

    CEdit m_nameEdit;
};
