// Resource ids of the program: shared by the Windows resource script (Vexo_TestApp.rc) and the
// dialog templates that the program builds its windows from on every platform. Plain macros, so the
// resource compiler can read this file too; IDC_STATIC and IDOK come from the system's headers.
#pragma once

#define IDM_ABOUTBOX 0x0010
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_VEXO_TESTAPP_DIALOG 102
#define IDR_MAINFRAME 128

// Controls of the main dialog.
#define IDC_AXIS_LIST 1000
#define IDC_AXIS_AL_STATE 1001
#define IDC_SERVO_ON 1002
#define IDC_C_POSITION 1003
#define IDC_F_POSITION 1004
#define IDC_C_VELOCITY 1005
#define IDC_F_VELOCITY 1006
#define IDC_MOTION_STATUS 1007
#define IDC_MOTION_FLAG_WORD 1008
#define IDC_RELATIVE_MOVE 1009
#define IDC_WORK_SPEED 1010
#define IDC_ACCELERATION 1011
#define IDC_DECELERATION 1012
#define IDC_READ_AXIS_CONFIG 1013
#define IDC_WRITE_AXIS_CONFIG 1014
#define IDC_TARGET_POSITION 1015
#define IDC_STOP 1016
#define IDC_ABSOLUTE_MOVE 1017
#define IDC_TARGET_VELOCITY 1018
#define IDC_VELOCITY_MOVE 1019
#define IDC_E_STOP 1020
#define IDC_HOME_MOVE 1021
#define IDC_HOME_METHOD 1022
#define IDC_HOME_W_SPEED 1023
#define IDC_HOME_S_SPEED 1024
#define IDC_HOME_ACC_DEC 1025
#define IDC_READ_HOME_CONFIG 1026
#define IDC_WRITE_HOME_CONFIG 1027

// The windows opened from the main dialog's system menu, beside the About box. System commands
// keep their low four bits free for the system.
#define IDM_DIAGNOSIS 0x0020
#define IDM_SCOPE 0x0030
#define IDS_DIAGNOSIS 103
#define IDS_SCOPE 104
#define IDD_DIAGNOSIS 105
#define IDD_SCOPE 106

// Controls of the Drive Diagnosis window.
#define IDC_DIAG_AXIS 1200
#define IDC_DIAG_POWER_STATE 1201
#define IDC_DIAG_STATUS_WORD 1202
#define IDC_DIAG_STATUS_BITS 1203
#define IDC_DIAG_ERROR_CODE 1204
#define IDC_DIAG_ERROR_TEXT 1205
#define IDC_DIAG_AL_STATE 1206
#define IDC_DIAG_AL_STATUS 1207
#define IDC_DIAG_FAULT_RESET 1208
#define IDC_DIAG_RESET_OUTCOME 1209
#define IDC_DIAG_HISTORY 1210
#define IDC_DIAG_HISTORY_DROPPED 1211
#define IDC_DIAG_SAVE 1212
#define IDC_DIAG_NOTE 1213

// Controls of the Scope window: per axis a check box and its latest position and velocity.
#define IDC_SCOPE_AXIS_1 1100
#define IDC_SCOPE_AXIS_6 1105
#define IDC_SCOPE_POSITION_1 1110
#define IDC_SCOPE_POSITION_6 1115
#define IDC_SCOPE_VELOCITY_1 1120
#define IDC_SCOPE_VELOCITY_6 1125
#define IDC_SCOPE_WINDOW 1130
#define IDC_SCOPE_PAUSE 1131
#define IDC_SCOPE_SAVE_CSV 1132
#define IDC_SCOPE_SAVE_PNG 1133
#define IDC_SCOPE_STATUS 1134
