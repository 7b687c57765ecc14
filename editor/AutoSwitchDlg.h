#pragma once

#include "engine/AutoSwitch.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"

#include <array>

// The Automatic Switch dialog of one profile: "At" with a time of day in the
// device's time picker, in the device's short time format, and the seven
// days it holds on (Sunday first); "When put on external power" and "When
// taken off external power". "At" unchecked leaves the time and the days
// disabled. It writes nothing.
//
// Set m_profile (0..2), m_profileName and m_autoSwitch, run it modally (not
// full screen);
// after IDOK m_autoSwitch holds what the user chose, after IDCANCEL what it
// held. A profile without a time offers the next whole minute, on every day.
// OK with "At" checked and no day checked says so and stays open.
//
// The device's buttons: Tab and Shift+Tab move between the boxes, the time
// (which takes the picker's own keys) and the buttons; Space toggles a box;
// Enter is OK and Escape Cancel.
class CAutoSwitchDlg : public CDialog {
public:
    explicit CAutoSwitchDlg(CWnd* parent = nullptr);
    ~CAutoSwitchDlg() override = default;

    int m_profile = 0;
    std::wstring m_profileName;
    AutoSwitch m_autoSwitch;

    void OnOK() override;

protected:
    std::span<const MessageMapEntry> GetMessageMap() const override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    void OnAt();
    void EnableTime();

    CButton m_at;
    CDateTimeCtrl m_time;
    std::array<CButton, 7> m_days;
    CButton m_onPower;
    CButton m_offPower;
};
