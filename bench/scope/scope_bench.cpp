// The scope's costs, as ratios measured in one run:
// - one frame of both plots at 800 x 500 pixels with six axes and 60 s at 100 Hz (72,000 values)
//   against the same axes over 1 s and over 10 s, against one axis over 1 s, and against six axes
//   and 60 s at half the size: the frame's cost follows its pixels, not its samples;
// - the scope open beside the running panel, sampling every 10 ms and drawing the 20 frames a
//   second it asks for (counted as painted) during a velocity move: its share of one core, and
//   the panel's refresh period (spread, p99) with the scope open against closed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "bench/panel/panel_bench_support.h"
#include "bench/support/run_figures.h"
#include "panel/operator_panel_dlg.h"
#include "panel/scope/scope_painter.h"
#include "platform/afx/qt/dialog_widget.h"
#include "platform/afx/qt/qt_backend.h"
#include "res/program_resources.h"
#include "sdk/sdk_loader.h"

namespace {

// A device context on a QPainter of the Qt back end, as a paint cycle hands one out.
class PainterDc final : public CDC {
 public:
  explicit PainterDc(QPainter& painter) : painter_(painter) {
    afx::qt::DialogWidget::PushActivePainter(&painter_);
    m_hDC = reinterpret_cast<HDC>(&painter_);
  }
  ~PainterDc() override { afx::qt::DialogWidget::PopActivePainter(); }

 private:
  QPainter& painter_;
};

scope::SampleRing FilledRing(uint32_t span_ms) {
  scope::SampleRing ring;
  for (uint32_t t = 0; t <= span_ms; t += scope::kSamplePeriodMs) {
    scope::Sample sample;
    sample.time_ms = 1'000'000 + t;
    for (int axis = 0; axis < scope::kAxes; ++axis) {
      const double phase = t / 1000.0 + axis;
      sample.position[static_cast<std::size_t>(axis)] =
          static_cast<int32_t>(100'000 * std::sin(phase) + 5'000 * std::sin(37 * phase));
      sample.velocity[static_cast<std::size_t>(axis)] =
          static_cast<int32_t>(100'000 * std::cos(phase) + 185'000 * std::cos(37 * phase));
    }
    ring.Push(sample);
  }
  return ring;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One frame's view: the first `axes` axes shown over `span_ms` ending at the ring's newest sample.
scope::ViewSettings ViewOf(const scope::SampleRing& ring, int axes, uint32_t span_ms) {
  scope::ViewSettings view;
  for (int axis = 0; axis < axes; ++axis) view.shown[static_cast<std::size_t>(axis)] = true;
  view.window.span_ms = span_ms;
  view.window.end_ms = ring.Newest().time_ms;
  return view;
}

// The frames compared. Each paints into an image of the same kind as a widget's backing store,
// whose painter is made once, so that a frame's figure holds the frame alone and not the set-up
// of a painter or of the image's first use.
struct FrameCase {
  const char* name;
  int axes;
  uint32_t span_ms;
  int width;
  int height;
};
constexpr FrameCase kSixAxes60s{"six_axes_60s_800x500", 6, 60'000, 800, 500};
constexpr FrameCase kSixAxes10s{"six_axes_10s_800x500", 6, 10'000, 800, 500};
constexpr FrameCase kSixAxes1s{"six_axes_1s_800x500", 6, 1'000, 800, 500};
constexpr FrameCase kOneAxis1s{"one_axis_1s_800x500", 1, 1'000, 800, 500};
constexpr FrameCase kSixAxes60sHalf{"six_axes_60s_400x250", 6, 60'000, 400, 250};
constexpr FrameCase kCases[] = {kSixAxes60s, kSixAxes10s, kSixAxes1s, kOneAxis1s, kSixAxes60sHalf};

class FramePainter {
 public:
  FramePainter(const FrameCase& frame, const scope::SampleRing& ring)
      : frame_(frame),
        ring_(ring),
        view_(ViewOf(ring, frame.axes, frame.span_ms)),
        image_(frame.width, frame.height, QImage::Format_RGB32) {
    Paint();  // the image's and the fonts' first use, outside the figures
  }
  void Paint() {
    QPainter painter(&image_);
    PainterDc dc(painter);
    scope::PaintScope(dc, CRect(0, 0, frame_.width, frame_.height), ring_, view_);
  }
  // The painting thread's processor time: on a machine shared with other work, the wall clock
  // would also count the time the thread waited for a core.
  double Millis(int repeats) {
    const double before = ThreadCpuSeconds();
    for (int i = 0; i < repeats; ++i) Paint();
    return (ThreadCpuSeconds() - before) * 1e3 / repeats;
  }

 private:
  const FrameCase& frame_;
  const scope::SampleRing& ring_;
  scope::ViewSettings view_;
  QImage image_;
};

// The frame ratios, measured in one run. Every 60 s figure holds 72,012 values (six axes, two
// quantities, 6,001 samples each); a 1 s window about 100 samples a trace.
//  - samples at the same traces and pixels: six axes over 60 s against six axes over 1 s, whose
//    100 samples a trace still draw a line through every column;
//  - samples where every column holds one or more: six axes over 60 s against 10 s;
//  - six axes over 60 s against one axis over 1 s (the figure first asked for, which also holds
//    six times the traces);
//  - pixels: six axes over 60 s at 800 x 500 against 400 x 250.
void BM_ScopeFrame(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  afx::ScopedBackend backend(afx::qt::MakeQtBackend());
  const scope::SampleRing full = FilledRing(60'000);
  const scope::SampleRing short_ring = FilledRing(1'000);
  std::vector<FramePainter> painters;
  for (const FrameCase& frame : kCases) {
    painters.emplace_back(frame, frame.span_ms == 1'000 ? short_ring : full);
  }
  std::vector<double> millis(painters.size());
  for (auto _ : state) {
    // Interleaved, so that a busy moment of the machine falls on all alike.
    for (std::size_t i = 0; i < painters.size(); ++i) millis[i] = painters[i].Millis(20);
  }
  for (std::size_t i = 0; i < painters.size(); ++i) {
    state.counters[std::string(kCases[i].name) + "_ms"] = millis[i];
  }
  const double big = millis[0];
  state.counters["ratio_samples_60s_vs_1s_six_axes_same_pixels"] = big / millis[2];
  state.counters["ratio_samples_60s_vs_10s_same_pixels"] = big / millis[1];
  state.counters["ratio_six_axes_60s_vs_one_axis_1s"] = big / millis[3];
  state.counters["ratio_pixels_800x500_vs_400x250"] = big / millis[4];
}
BENCHMARK(BM_ScopeFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One case alone, frame after frame: its time per frame, and a run to profile on its own
// (--benchmark_filter=BM_ScopeFrameAlone/<index in kCases>).
void BM_ScopeFrameAlone(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  afx::ScopedBackend backend(afx::qt::MakeQtBackend());
  const FrameCase& frame = kCases[static_cast<std::size_t>(state.range(0))];
  const scope::SampleRing ring = FilledRing(frame.span_ms == 1'000 ? 1'000 : 60'000);
  FramePainter painter(frame, ring);
  for (auto _ : state) painter.Paint();
  state.SetLabel(frame.name);
}
BENCHMARK(BM_ScopeFrameAlone)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The panel with its refresh ticks timed on the wall clock.
class TimedPanel final : public COperatorPanelDlg {
 public:
  std::vector<double> tick_ms;

  void StartMoving() {
    CComboBox* list = GetComboBox(IDC_AXIS_LIST);
    list->SetCurSel(list->FindStringExact(-1, "03"));
    OnCbnSelendokAxis();
    OnBnClickedServoOn();
    SetDlgItemText(IDC_TARGET_VELOCITY, "20000");
    OnBnClickedVelocityMove();
  }

 protected:
  void OnTimer(UINT_PTR id) {
    tick_ms.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count()) *
                      1e-3);
    CVexo_TestAppDlg::OnTimer(id);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimedPanel, COperatorPanelDlg)
ON_WM_TIMER()
END_MESSAGE_MAP()

struct Phase {
  double cpu_share = 0;
  double p50 = 0, p99 = 0, spread = 0;  // refresh period, ms; spread = p99 - p1
};

Phase RunPhase(TimedPanel& panel, int seconds) {
  panel.tick_ms.clear();
  const double cpu_before = ThreadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  Phase phase;
  phase.cpu_share =
      (ThreadCpuSeconds() - cpu_before) / (static_cast<double>(wall.nsecsElapsed()) * 1e-9);
  std::vector<double> periods;
  for (std::size_t i = 1; i < panel.tick_ms.size(); ++i) {
    periods.push_back(panel.tick_ms[i] - panel.tick_ms[i - 1]);
  }
  std::sort(periods.begin(), periods.end());
  phase.p50 = run_figures::Percentile(periods, 0.50);
  phase.p99 = run_figures::Percentile(periods, 0.99);
  phase.spread = phase.p99 - run_figures::Percentile(periods, 0.01);
  return phase;
}

// Counts the frames the window system painted: the Scope asks for one every 50 ms, and the
// offscreen platform paints what is asked as a screen would.
class PaintCounter final : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

void BM_ScopeBesideThePanel(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  panel_bench::UseRealTimeSimulator();
  afx::UseResources(res::ProgramResources());
  CWinApp app;
  afx::ScopedBackend backend(afx::qt::MakeQtBackend());
  OpenNetwork();
  Phase closed, open;
  double frames_per_s = 0;
  {
    TimedPanel panel;
    QTimer::singleShot(0, [&] {
      panel.StartMoving();
      RunPhase(panel, 1);  // the move under way
      for (auto _ : state) {
        closed = RunPhase(panel, 5);
        panel.SendMessage(WM_SYSCOMMAND, IDM_SCOPE);
        if (CScopeWindow* scope = panel.ScopeWindow()) {
          // The window's making and its first frames (fonts, the backing store) are a cost of
          // opening it once, not of keeping it open: they stay out of the share.
          RunPhase(panel, 1);
          PaintCounter paints;
          if (QWidget* widget = afx::qt::WidgetFor(scope)) widget->installEventFilter(&paints);
          open = RunPhase(panel, 5);
          frames_per_s = paints.count / 5.0;
          scope->DestroyWindow();
        }
      }
      panel.EndDialog(IDCANCEL);
    });
    panel.DoModal();
  }
  CloseNetwork();
  state.counters["gui_core_share_closed_pct"] = closed.cpu_share * 100;
  state.counters["gui_core_share_open_pct"] = open.cpu_share * 100;
  state.counters["scope_core_share_pct"] = (open.cpu_share - closed.cpu_share) * 100;
  state.counters["scope_frames_per_s"] = frames_per_s;
  state.counters["refresh_p50_closed_ms"] = closed.p50;
  state.counters["refresh_p50_open_ms"] = open.p50;
  state.counters["refresh_p99_closed_ms"] = closed.p99;
  state.counters["refresh_p99_open_ms"] = open.p99;
  state.counters["refresh_spread_closed_ms"] = closed.spread;
  state.counters["refresh_spread_open_ms"] = open.spread;
  state.counters["ratio_p99_open_vs_closed"] = closed.p99 > 0 ? open.p99 / closed.p99 : 0;
}
BENCHMARK(BM_ScopeBesideThePanel)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
