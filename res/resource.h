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
