#pragma once

#include "platform/Dialog.h"

// The full-screen editor of the three profiles.
class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* parent = nullptr);
};
