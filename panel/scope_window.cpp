/*
 * Moves samples from the image acquisition to the screen. A frame timer has TakeSamples copy what
 * is new into m_Ring, then refreshes the status line and the value fields and invalidates the
 * plots unless the view is paused. Painting, the value fields and both saves read the same pair,
 * ShownSamples for the data and View for the axes and time window, so they agree on what is shown.
 * Pause swaps that pair to a copy in m_Held with a fixed end time, while m_Ring goes on filling
 * underneath.
 */
#include "panel/scope_window.h"

#include <cstdio>

#include "panel/scope/scope_painter.h"
#include "platform/winapi/clock.h"

namespace {

constexpr int kAxisCount = scope::kAxes;
// The plots take the client area below this line of the template (dialog units).
constexpr int kPlotTopDialogUnits = 66;

// The program's clock in milliseconds, without the 32-bit wrap of timeGetTime.
uint64_t NowMs() {
  return platform::CurrentClock().NowMicros() / 1000;
}

// Relies on the six check boxes having consecutive control ids in axis order, as the message map
// and the position and velocity fields also do.
int CheckBoxOf(int axis) {
  return IDC_SCOPE_AXIS_1 + axis;
}

// An invalid sample keeps its time but gets no values, so it still takes its place on the time
// axis and can break the trace there. Times are cut to whole milliseconds: 12,345,678 us becomes
// 12,345 ms.
scope::Sample ScopeSampleOf(const drive::AcquiredSample& taken) {
  scope::Sample sample;
  sample.time_ms = taken.time_us / 1000;
  sample.valid = taken.state == drive::SampleState::kValid;
  if (!sample.valid) return sample;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const auto slot = static_cast<std::size_t>(axis);
    sample.position[slot] = taken.image.axes[slot].position_actual;
    sample.velocity[slot] = taken.image.axes[slot].velocity_actual;
  }
  return sample;
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Only a reference is kept, so the acquisition must outlive the window.
CScopeWindow::CScopeWindow(const drive::ImageAcquisition& acquisition)
    : CDialogEx(IDD_SCOPE), m_Acquisition(acquisition) {}

BEGIN_MESSAGE_MAP(CScopeWindow, CDialogEx)
ON_WM_TIMER()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_SCOPE_AXIS_1, &CScopeWindow::OnBnClickedAxis1)
ON_BN_CLICKED(IDC_SCOPE_AXIS_1 + 1, &CScopeWindow::OnBnClickedAxis2)
ON_BN_CLICKED(IDC_SCOPE_AXIS_1 + 2, &CScopeWindow::OnBnClickedAxis3)
ON_BN_CLICKED(IDC_SCOPE_AXIS_1 + 3, &CScopeWindow::OnBnClickedAxis4)
ON_BN_CLICKED(IDC_SCOPE_AXIS_1 + 4, &CScopeWindow::OnBnClickedAxis5)
ON_BN_CLICKED(IDC_SCOPE_AXIS_6, &CScopeWindow::OnBnClickedAxis6)
ON_CBN_SELENDOK(IDC_SCOPE_WINDOW, &CScopeWindow::OnCbnSelendokWindow)
ON_BN_CLICKED(IDC_SCOPE_PAUSE, &CScopeWindow::OnBnClickedPause)
ON_BN_CLICKED(IDC_SCOPE_SAVE_CSV, &CScopeWindow::OnBnClickedSaveCsv)
ON_BN_CLICKED(IDC_SCOPE_SAVE_PNG, &CScopeWindow::OnBnClickedSavePng)
END_MESSAGE_MAP()

BOOL CScopeWindow::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_Ring.Clear();
  m_Held.Clear();
  m_bPaused = false;
  m_nSpanMs = scope::kDefaultWindowMs;
  m_nFollowed = -1;
  m_nGaps = 0;
  m_nLost = 0;
  m_sStatus.clear();
  m_nOutcomeShownUntilMs = 0;
  // From the latest sample taken on: what the window shows begins as it opens.
  const uint64_t next = m_Acquisition.NextSampleNumber();
  // With next at 500 the cursor starts at 499, so the TakeSamples below already has one sample to
  // show. At 0 nothing has been taken yet, and subtracting would wrap the unsigned number.
  m_nCursor = next > 0 ? next - 1 : 0;
  if (CComboBox* pWindow = GetComboBox(IDC_SCOPE_WINDOW)) {
    for (std::size_t i = 0; i < scope::kWindowsMs.size(); ++i) {
      // The list's items must stand in the order of kWindowsMs: the index is used as the position
      // here and again in OnCbnSelendokWindow.
      if (scope::kWindowsMs[i] == m_nSpanMs) pWindow->SetCurSel(static_cast<int>(i));
    }
  }
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const std::string name = scope::AxisName(axis);
    GetDlgItem(IDC_SCOPE_POSITION_1 + axis)->SetAccessibleName((name + " position").c_str());
    GetDlgItem(IDC_SCOPE_VELOCITY_1 + axis)->SetAccessibleName((name + " velocity").c_str());
  }
  GetDlgItem(IDC_SCOPE_WINDOW)->SetAccessibleName("Time window");
  TakeSamples();
  ShowSamplingState();
  SetTimer(kFrameTimer, kFramePeriodMs);
  return TRUE;
}

void CScopeWindow::TakeSamples() {
  // Emptied first so that no sample of the previous call is counted or pushed twice; as a member
  // the vector keeps its capacity between frames.
  m_Taken.clear();
  m_nLost += m_Acquisition.CopySamples(m_nCursor, m_Taken);
  for (const drive::AcquiredSample& taken : m_Taken) {
    // A missed deadline counts as a gap but leaves m_LatestState alone, so it does not by itself
    // turn the status line to "No line". It is still pushed below, as an invalid sample.
    if (taken.state == drive::SampleState::kMissed) {
      ++m_nGaps;
    } else {
      m_LatestState = taken.state;
    }
    m_Ring.Push(ScopeSampleOf(taken));
  }
}

const scope::SampleRing& CScopeWindow::Samples() {
  TakeSamples();
  return m_Ring;
}

scope::ViewSettings CScopeWindow::View() const {
  scope::ViewSettings view;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    view.shown[static_cast<std::size_t>(axis)] =
        IsDlgButtonChecked(CheckBoxOf(axis)) == BST_CHECKED;
  }
  view.window.span_ms = m_nSpanMs;
  // A running view ends at the newest sample, not at the clock, so the traces reach the window's
  // end. The clock serves only while the ring is empty.
  view.window.end_ms =
      m_bPaused ? m_nPausedAt : (m_Ring.Empty() ? NowMs() : m_Ring.Newest().time_ms);
  return view;
}

void CScopeWindow::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kFrameTimer) {
    TakeSamples();
    ShowSamplingState();
    ShowLatestValues();
    if (!m_bPaused) Invalidate(FALSE);
  }
}

void CScopeWindow::ShowSamplingState() {
  std::string state;
  if (m_bPaused) {
    state = "Paused; sampling goes on";
  } else if (m_LatestState != drive::SampleState::kValid) {
    state = std::string("No line: ") + drive::SampleStateWords(m_LatestState);
  } else {
    state = "Sampling every 10 ms";
  }
  state += "; " + Plural(m_nGaps, "gap", "gaps");
  if (m_nLost > 0) state += ", " + Plural(m_nLost, "sample", "samples") + " lost";
  // A save's outcome stays a while, whatever gaps a busy machine adds meanwhile, and then until
  // the sampling's state changes.
  if (NowMs() < m_nOutcomeShownUntilMs) return;
  if (state == m_sStatus) return;
  m_sStatus = state;
  SetStatus(state);
}

// MapDialogRect turns dialog units into pixels by the dialog's font, so the plots start below the
// controls at whatever size the font gives them.
CRect CScopeWindow::PlotArea() {
  CRect client;
  GetClientRect(&client);
  CRect top(0, 0, 0, kPlotTopDialogUnits);
  MapDialogRect(&top);
  return CRect(client.left, top.bottom, client.right, client.bottom);
}

void CScopeWindow::OnPaint() {
  CPaintDC dc(this);
  scope::PaintScope(dc, PlotArea(), ShownSamples(), View());
}

void CScopeWindow::ShowLatestValues() {
  const scope::ViewSettings view = View();
  const scope::SampleRing& shown = ShownSamples();
  // The index of the first sample past the window's end, so end - 1 is the last one inside and 0
  // means there is none. If that last sample is invalid the fields go blank rather than show an
  // older value.
  const std::size_t end = shown.LowerBound(view.window.PastEndMs());
  for (int axis = 0; axis < kAxisCount; ++axis) {
    CString position;
    CString velocity;
    if (end > 0 && view.shown[static_cast<std::size_t>(axis)] && shown.At(end - 1).valid) {
      const scope::Sample& sample = shown.At(end - 1);
      position.Format("%d", static_cast<int>(sample.position[static_cast<std::size_t>(axis)]));
      velocity.Format("%d/s", static_cast<int>(sample.velocity[static_cast<std::size_t>(axis)]));
    }
    CString text;
    GetDlgItem(IDC_SCOPE_POSITION_1 + axis)->GetWindowText(text);
    // Written only on a change, since this runs on each frame and rewriting equal text would
    // redraw the field for nothing.
    if (std::string(text) != std::string(position))
      SetDlgItemText(IDC_SCOPE_POSITION_1 + axis, position);
    GetDlgItem(IDC_SCOPE_VELOCITY_1 + axis)->GetWindowText(text);
    if (std::string(text) != std::string(velocity))
      SetDlgItemText(IDC_SCOPE_VELOCITY_1 + axis, velocity);
  }
}

void CScopeWindow::SetStatus(const std::string& text) {
  SetDlgItemText(IDC_SCOPE_STATUS, text.c_str());
}

// Bypasses m_sStatus, which keeps the last sampling text; ShowSamplingState compares against that,
// so the outcome stays after its time is up until the sampling text differs.
void CScopeWindow::ShowSaveOutcome(const std::string& text) {
  SetStatus(text);
  m_nOutcomeShownUntilMs = NowMs() + kOutcomeShownMs;
}

void CScopeWindow::FollowAxis(const AxisTarget& axis) {
  if (GetSafeHwnd() == nullptr) return;
  // Drive axes count from 1 and boxes from 0: d = 3 gives box 2. An SDK axis or no axis gives -1,
  // which unticks the followed box and ticks none.
  const int chosen = axis.kind == AxisKind::kDrive && axis.d >= 1 && axis.d <= kAxisCount
                         ? static_cast<int>(axis.d) - 1
                         : -1;
  // Without this return, a repeated call for the same axis would tick again a box that the
  // operator has since unticked.
  if (chosen == m_nFollowed) return;
  if (m_nFollowed >= 0 && !m_bFollowedByHand)
    CheckDlgButton(CheckBoxOf(m_nFollowed), BST_UNCHECKED);
  m_nFollowed = chosen;
  if (chosen >= 0) {
    // Read before the box is ticked below; afterwards it would look ticked by hand in every case.
    m_bFollowedByHand = IsDlgButtonChecked(CheckBoxOf(chosen)) == BST_CHECKED;
    CheckDlgButton(CheckBoxOf(chosen), BST_CHECKED);
  }
  ShowLatestValues();
  Invalidate(FALSE);
}

void CScopeWindow::OnAxisClicked(int axis) {
  // A box the operator touches is theirs: following the panel no longer unticks it.
  if (axis == m_nFollowed) m_bFollowedByHand = true;
  ShowLatestValues();
  Invalidate(FALSE);
}

void CScopeWindow::OnCbnSelendokWindow() {
  const int nIndex = GetComboBox(IDC_SCOPE_WINDOW)->GetCurSel();
  if (nIndex < 0 || nIndex >= static_cast<int>(scope::kWindowsMs.size())) return;
  m_nSpanMs = scope::kWindowsMs[static_cast<std::size_t>(nIndex)];
  // The span moves only the window's start, so the latest values stay as they are.
  Invalidate(FALSE);
}

void CScopeWindow::OnBnClickedPause() {
  m_nOutcomeShownUntilMs = 0;  // the operator's next step says what it does
  if (m_bPaused) {
    m_bPaused = false;
    m_Held.Clear();
    SetDlgItemText(IDC_SCOPE_PAUSE, "&Pause");
  } else {
    // Taken first, so that the view stops at the newest sample available at the click and not at
    // that of the last frame.
    TakeSamples();
    m_nPausedAt = m_Ring.Empty() ? NowMs() : m_Ring.Newest().time_ms;
    // The longest window ending here, whichever one the operator picks while paused.
    const uint64_t longest = scope::kWindowsMs.back();
    // With a longest window of 60,000 ms, a pause at 100,000 copies from 40,000 on; one at 45,000
    // copies from 0, where the unsigned subtraction would wrap. This needs kWindowsMs to have its
    // longest window last.
    const uint64_t from = m_nPausedAt >= longest ? m_nPausedAt - longest : 0;
    m_Held.Clear();
    for (std::size_t i = m_Ring.LowerBound(from); i < m_Ring.Size(); ++i) m_Held.Push(m_Ring.At(i));
    m_bPaused = true;
    SetDlgItemText(IDC_SCOPE_PAUSE, "&Resume");
  }
  ShowSamplingState();
  ShowLatestValues();
  Invalidate(FALSE);
}

void CScopeWindow::OnBnClickedSaveCsv() {
  const scope::ViewSettings view = View();  // what is shown when the operator asked
  CFileDialog dlg(FALSE, "csv", "scope.csv", OFN_OVERWRITEPROMPT, "CSV files (*.csv)|*.csv||",
                  this);
  if (dlg.DoModal() != IDOK) return;
  std::string error;
  const std::string path(dlg.GetPathName());
  // The timer goes on while the file dialog is open, so a running ring has grown by now; samples
  // newer than the view's end fall outside its window and are not written.
  if (scope::SaveCsvFile(path, ShownSamples(), view, error)) {
    ShowSaveOutcome("Saved " + path);
  } else {
    // Set before the box opens, so the status line already tells the outcome while the box waits
    // for an answer.
    ShowSaveOutcome("Not saved: " + error);
    MessageBox(("The scope's data was not saved: " + error).c_str(), nullptr, MB_OK | MB_ICONERROR);
  }
}

void CScopeWindow::OnBnClickedSavePng() {
  const scope::ViewSettings view = View();
  const CRect area = PlotArea();
  CFileDialog dlg(FALSE, "png", "scope.png", OFN_OVERWRITEPROMPT, "PNG images (*.png)|*.png||",
                  this);
  if (dlg.DoModal() != IDOK) return;
  std::string error;
  const std::string path(dlg.GetPathName());
  const scope::SampleRing& shown = ShownSamples();
  const bool saved = afx::PaintToPng(
      this, area.Width(), area.Height(),
      [&](CDC& dc) {
        // The picture holds the plots alone, so they are drawn from 0,0 instead of at PlotArea's
        // offset below the controls, in the same size as on screen.
        scope::PaintScope(dc, CRect(0, 0, area.Width(), area.Height()), shown, view);
      },
      path, error);
  if (saved) {
    ShowSaveOutcome("Saved " + path);
  } else {
    ShowSaveOutcome("Not saved: " + error);
    MessageBox(("The scope's picture was not saved: " + error).c_str(), nullptr,
               MB_OK | MB_ICONERROR);
  }
}
