// Ids of the program's resources and of the main dialog's controls, shared by the resource
// script and the code. Plain macros: the resource compiler reads this file too.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_FINDER 102
#define IDI_QUENBY 128
#define IDD_LOGIN 134
#define IDD_LANGUAGE 139
#define IDD_RESTART 141
#define IDD_INSTALL 180

#define IDM_ABOUTBOX 0x0010  // the system menu's About entry

#define IDC_DEVICE_LIST 1000
#define IDC_VOLUME_LIST 1001
#define IDC_REFRESH 1002
#define IDC_CONNECT 1003
#define IDC_DISCONNECT 1004
#define IDC_IP_ADDRESS 1006
#define IDC_APPLY 1007
#define IDC_CONFIGURATION 1008
#define IDC_EXIT 1009
#define IDC_NETMASK 1010
#define IDC_GATEWAY 1011
#define IDC_DRIVE_LETTERS 1013
#define IDC_RECEIVE_DHCP 1015
#define IDC_USER_NAME 1016
#define IDC_PASSWORD 1017
#define IDC_ABOUT 1021
#define IDC_LANGUAGE 1022
#define IDC_LANGUAGE_LIST 1022  // the Language dialog's combo box
#define IDC_RESTART_PROGRESS 1023
#define IDC_BITTORRENT 1025
