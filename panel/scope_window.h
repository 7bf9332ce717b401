// The Scope window, opened beside the panel from its system menu: feedback position and feedback
// velocity of any of the drive's six axes (a check box each; at first the panel's axis), as the
// image acquisition samples them every 10 ms on its own thread (never by SDO), kept for 120 s for
// every axis while the window is open, paused or not. Two plots over one time axis, a time window
// of 1 to 60 s, Pause/Resume (which holds what is shown), and what is shown saved as CSV or PNG.
// The latest values are also in read-only fields, so that they read as text; only the plots are
// drawn. Where a sample is missing or invalid the traces break and the status line says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drive/image_acquisition.h"
#include "panel/axis_addressing.h"
#include "panel/scope/scope_ring.h"
#include "panel/scope/scope_view.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CScopeWindow : public CDialogEx {
 public:
  explicit CScopeWindow(const drive::ImageAcquisition& acquisition);

  enum { IDD = IDD_SCOPE };
  static constexpr UINT_PTR kFrameTimer = 2;
  static constexpr UINT kFramePeriodMs = 50;  // 20 frames per second
  // How long a save's outcome holds the status line before the sampling's state may replace it.
  static constexpr uint64_t kOutcomeShownMs = 5'000;

  // The axis chosen in the panel's list, now and whenever it changes: a drive axis is ticked
  // (and the one ticked for the previous choice unticked, unless the operator ticked it).
  void FollowAxis(const AxisTarget& axis);

  // Every sample since the window opened (the last 120 s), after taking what the acquisition has.
  const scope::SampleRing& Samples();
  // What the plots show: the samples above, or those held at Pause.
  const scope::SampleRing& ShownSamples() const { return m_bPaused ? m_Held : m_Ring; }
  scope::ViewSettings View() const;
  bool IsPaused() const { return m_bPaused; }
  // Missed deadlines among the samples taken since the window opened.
  uint64_t Gaps() const { return m_nGaps; }
  // Samples the acquisition overwrote before the window took them.
  uint64_t Lost() const { return m_nLost; }
  // Takes the acquisition's new samples into the window's memory, as each frame does.
  void TakeSamples();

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
  void ShowSamplingState();
  void SetStatus(const std::string& text);
  void ShowSaveOutcome(const std::string& text);

  const drive::ImageAcquisition& m_Acquisition;
  uint64_t m_nCursor = 0;
  std::vector<drive::AcquiredSample> m_Taken;
  scope::SampleRing m_Ring;
  // At Pause: the samples of the longest time window ending where the view stopped, so that
  // drawing and saving show the same data however long the pause lasts.
  scope::SampleRing m_Held;
  bool m_bPaused = false;
  uint64_t m_nPausedAt = 0;
  uint32_t m_nSpanMs = scope::kDefaultWindowMs;
  int m_nFollowed = -1;            // the axis ticked for the panel's choice, 0-5
  bool m_bFollowedByHand = false;  // the operator had ticked it already
  uint64_t m_nGaps = 0;
  uint64_t m_nLost = 0;  // overwritten in the acquisition's ring before the window took them
  drive::SampleState m_LatestState = drive::SampleState::kValid;
  std::string m_sStatus;
  uint64_t m_nOutcomeShownUntilMs = 0;
};
