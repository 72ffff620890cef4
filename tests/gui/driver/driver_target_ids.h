// Control ids of the driver's practice dialog: the product's ids where it has the same control.
#pragma once

#define IDD_TARGET_MAIN 100
#define IDD_TARGET_ABOUT 101

#define IDC_DEVICE_LIST 1000
#define IDC_REFRESH 1002
#define IDC_CONNECT 1003
#define IDC_DISCONNECT 1004
#define IDC_DEVICE_IP 1006
#define IDC_APPLY 1007
#define IDC_CONFIGURATION 1008
#define IDC_EXIT 1009
#define IDC_WORKGROUP 1013
#define IDC_ABOUT 1021
#define IDC_LANGUAGE 1022
#define IDC_CLICK_COUNT 1030
#define IDC_SELECTION_COUNT 1031
#define IDC_ABOUT_ICON 1040
#define IDC_PLAIN_NOTE 1050

// The system menu entry that opens the About dialog.
#define IDM_TARGET_ABOUT 0x0010
