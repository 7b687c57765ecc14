#pragma once
// Every number of the program's resources, commands and controls, named once.
// The numbers are fixed: shortcuts, stored data and the shell rely on none of
// them, but the dialogs' message maps and the tests do. A control's name says
// whose it is: IDC_<dialog>_<control>.
//
// Two numbers serve twice, 1006 and 32776. That is safe because a command or
// control number means something only to the window it reaches: the bar's
// Profile 3 icon and the Settings menu's "Save Settings" reach two different
// dialogs, and so do the Settings menu's "Create Shortcut to Profile" and the
// Save Shortcut dialog's location list. No window holds or receives both.

// Dialog templates
#define IDD_PROFILE_BAR 102
#define IDD_SETTINGS 137
#define IDD_SAVE_SHORTCUT 140
#define IDD_ITEM_ORDER 150
#define IDD_PROFILE_NAME 151
#define IDD_AUTO_SWITCH 160

// Icon groups
#define IDI_APP 128
#define IDI_PROFILE_2 131
#define IDI_PROFILE_1 132
#define IDI_SETTINGS 134
#define IDI_CLOSE 136
#define IDI_PROFILE_3 144

// The Settings dialog's menu and its menu-bar resource share one number.
#define IDR_SETTINGS_MENU 139

// The profile bar's icons (the Close icon is IDCANCEL)
#define IDC_PROFILE_BAR_PROFILE_1 1000
#define IDC_PROFILE_BAR_PROFILE_2 1001
#define IDC_PROFILE_BAR_SETTINGS 1002
#define IDC_PROFILE_BAR_PROFILE_3 1006

// The Settings dialog
#define IDC_SETTINGS_ITEMS 1004
#define IDC_SETTINGS_PROFILE 1005
#define ID_SAVE_SETTINGS 1006
#define IDS_MENU 32773
#define ID_MENU 32774
#define ID_ABOUT 32775
#define ID_CREATE_SHORTCUT 32776
#define ID_USE_TODAY_SCREEN 32778
#define ID_ITEM_ORDER 32780
#define ID_RENAME_PROFILE 32781
#define ID_AUTO_SWITCH 32790
// "Undo Last Switch" in the Settings menu, and the bar's key 0: one command
// of the same meaning to both windows.
#define ID_UNDO_SWITCH 32792

// The Save Shortcut dialog
#define IDC_SAVE_SHORTCUT_LOCATION 32776
#define IDC_SAVE_SHORTCUT_FILE_NAME 32777
// Made at run time below the buttons when the location list is cut.
#define IDC_SAVE_SHORTCUT_NOTICE 1350

// The Item Order dialog
#define IDC_ITEM_ORDER_LIST 1100
#define IDC_ITEM_ORDER_MOVE_UP 1101
#define IDC_ITEM_ORDER_MOVE_DOWN 1102

// The Profile Name dialog
#define IDC_PROFILE_NAME_EDIT 1110

// The Automatic Switch dialog; the day boxes are Sunday..Saturday in order.
#define IDC_AUTO_SWITCH_PROFILE 1200
#define IDC_AUTO_SWITCH_AT 1201
#define IDC_AUTO_SWITCH_TIME 1202
#define IDC_AUTO_SWITCH_SUNDAY 1203
#define IDC_AUTO_SWITCH_MONDAY 1204
#define IDC_AUTO_SWITCH_TUESDAY 1205
#define IDC_AUTO_SWITCH_WEDNESDAY 1206
#define IDC_AUTO_SWITCH_THURSDAY 1207
#define IDC_AUTO_SWITCH_FRIDAY 1208
#define IDC_AUTO_SWITCH_SATURDAY 1209
#define IDC_AUTO_SWITCH_ON_POWER 1210
#define IDC_AUTO_SWITCH_OFF_POWER 1211

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
