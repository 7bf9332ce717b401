// The Scope window, opened beside the panel from its system menu: feedback position and feedback
// velocity of any of the drive's six axes (a check box each; at first the panel's axis), sampled
// from the process image every 10 ms (never by SDO) into 120 s of memory for every axis, while
// the window is open, paused or not. Two plots over one time axis, a time window of 1 to 60 s,
// Pause/Resume, and what is shown saved as CSV or PNG. The latest values are also in read-only
// fields, so that they read as text; only the plots are drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drive/six_axis_drive.h"
#include "panel/axis_addressing.h"
#include "panel/scope/scope_ring.h"
#include "panel/scope/scope_view.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CScopeWindow : public CDialogEx {
 public:
  explicit CScopeWindow(SixAxisDrive& drive);

  enum { IDD = IDD_SCOPE };
  static constexpr UINT_PTR kSampleTimer = 1;
  static constexpr UINT_PTR kFrameTimer = 2;
  static constexpr UINT kFramePeriodMs = 50;  // 20 frames per second

  // The axis chosen in the panel's list, now and whenever it changes: a drive axis is ticked
  // (and the one ticked for the previous choice unticked, unless the operator ticked it).
  void FollowAxis(const AxisTarget& axis);

  const scope::SampleRing& Samples() const { return m_Ring; }
  // What the plots show now.
  scope::ViewSettings View() const;
  bool IsPaused() const { return m_bPaused; }
  // Takes one sample now, as the sampling timer does.
  void SampleNow();

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnPaint();
  void OnAxisClicked(int axis);
  void OnBnClickedAxis1() { OnAxisClicked(0); }
  void OnBnClickedAxis2() { OnAxisClicked(1); }
  void OnBnClickedAxis3() { OnAxisClicked(2); }
  void OnBnClickedAxis4() { OnAxisClicked(3); }
  void OnBnClickedAxis5() { OnAxisClicked(4); }
  void OnBnClickedAxis6() { OnAxisClicked(5); }
  void OnCbnSelendokWindow();
  void OnBnClickedPause();
  void OnBnClickedSaveCsv();
  void OnBnClickedSavePng();

  DECLARE_MESSAGE_MAP()

 private:
  // The drawing area below the controls, in client pixels.
  CRect PlotArea();
  void ShowLatestValues();
  void SetStatus(const std::string& text);

  SixAxisDrive& m_Drive;
  scope::SampleRing m_Ring;
  bool m_bPaused = false;
  uint64_t m_nPausedAt = 0;
  uint32_t m_nSpanMs = scope::kDefaultWindowMs;
  int m_nFollowed = -1;            // the axis ticked for the panel's choice, 0-5
  bool m_bFollowedByHand = false;  // the operator had ticked it already
  bool m_bImageMissing = false;
  // The drive's first input record, looked up once: its buffer stays put while the network is open.
  std::optional<AxisInputImage> m_FirstRecord;
};
