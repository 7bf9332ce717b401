// A small dialog of the tests' own: labelled edits exchanged as ints, a read-only edit, a sorted
// and an unsorted combo box, a check box, a multi-line button, a group box, an icon and a
// Korean label; and a second dialog opened from its window menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"

namespace afx_test {

inline constexpr UINT kTestDialogId = 900;
inline constexpr UINT kNestedDialogId = 901;
inline constexpr UINT kIconId = 128;
inline constexpr UINT kMenuStringId = 101;
inline constexpr UINT kOpenNestedCommand = 0x10;

inline constexpr int kSpeed = 101;     // edit
inline constexpr int kAccel = 102;     // edit
inline constexpr int kDecel = 103;     // edit
inline constexpr int kStatus = 104;    // read-only edit
inline constexpr int kSorted = 110;    // combo, CBS_SORT
inline constexpr int kUnsorted = 111;  // combo with initialisation data
inline constexpr int kEnable = 120;    // auto check box
inline constexpr int kGo = 130;        // multi-line push button
inline constexpr int kBaseOnly = 131;  // push button handled by the base class only
inline constexpr int kKorean = 140;    // static with Korean text

// Installs the test resources (both dialogs, string 101, icon 128 with `icon_png`).
void UseTestResources(std::span<const unsigned char> icon_png = {});

const afx::DialogTemplate& TestDialogTemplate();

// Handlers of the base class: record what reached them.
class CTestBaseDlg : public CDialogEx {
 public:
  explicit CTestBaseDlg(UINT id) : CDialogEx(id) {}
  std::vector<std::string> log;

 protected:
  afx_msg void OnBaseGo() { log.push_back("base go"); }
  afx_msg void OnBaseOnly() { log.push_back("base only"); }
  DECLARE_MESSAGE_MAP()
};

class CTestDlg : public CTestBaseDlg {
 public:
  CTestDlg() : CTestBaseDlg(kTestDialogId) {}

  int speed = 0;
  int accel = 0;
  int decel = 0;
  std::function<void(UINT_PTR)> on_timer;  // called from OnTimer
  std::function<BOOL()> on_init;           // replaces the work after the base's OnInitDialog
  HICON icon = nullptr;
  bool paint_icon_always = false;  // takes the minimised painting path while not minimised

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnSysCommand(UINT id, LPARAM lparam);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnGo();
  afx_msg void OnGoAgain();
  afx_msg void OnUnsortedSelected();
  afx_msg void OnEnableClicked();
  DECLARE_MESSAGE_MAP()
};

class CNestedDlg : public CDialogEx {
 public:
  CNestedDlg() : CDialogEx(kNestedDialogId) {}
};

}  // namespace afx_test
