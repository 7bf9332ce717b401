// The windows beside the panel, on the simulated controller with the scripted back end: the
// system menu's entries under About, one window of each, the Scope's sampling from the process
// image, what it draws during a move, Pause, and what it saves; and the panel's refresh and SDK
// calls as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "panel/operator_panel_dlg.h"
#include "panel/scope/scope_view.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/scripted/scripted_ui.h"
#include "res/program_resources.h"
#include "tests/support/refused_save.h"
#include "tests/support/sim_harness.h"

namespace {

using afx::DrawOp;
using afx::scripted::ScriptedUi;
using simtest::SimHarness;

// A drawn trace: for each pixel column x, the rows it covers (top, bottom, both included).
using TraceColumns = std::map<int, std::pair<int, int>>;

bool IsTrace(const DrawOp& op, int axis) {
  return op.kind == DrawOp::Kind::kFillRects && op.fill_color == scope::AxisColor(axis);
}

TraceColumns ColumnsOf(const DrawOp& op) {
  TraceColumns columns;
  for (const CRect& rect : op.rects) {
    for (int x = rect.left; x < rect.right; ++x) {
      auto [at, added] = columns.try_emplace(x, rect.top, rect.bottom - 1);
      if (!added) {
        at->second.first = std::min(at->second.first, static_cast<int>(rect.top));
        at->second.second = std::max(at->second.second, static_cast<int>(rect.bottom - 1));
      }
    }
  }
  return columns;
}

// The middle row of a trace's first and last column.
int FirstRow(const TraceColumns& trace) {
  return (trace.begin()->second.first + trace.begin()->second.second) / 2;
}
int LastRow(const TraceColumns& trace) {
  return (trace.rbegin()->second.first + trace.rbegin()->second.second) / 2;
}

class ScopeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    afx::UseResources(res::ProgramResources());
    sim_ = std::make_unique<SimHarness>(Config());
    ASSERT_EQ(sim_->open_result(), 1);
    ui_ = std::make_unique<ScriptedUi>();
  }

  void RunPanel(const ScriptedUi::Steps& steps) {
    COperatorPanelDlg dlg;
    panel_ = &dlg;
    ui_->RunModal(dlg, steps);
    panel_ = nullptr;
  }

  CScopeWindow& OpenScope() {
    ui_->Activate(nullptr);
    ui_->SystemCommand(IDM_SCOPE);
    CScopeWindow* scope = panel_->ScopeWindow();
    EXPECT_NE(scope, nullptr);
    return *scope;
  }

  // The traces (fills of rectangles) drawn in the colour of `axis` in the last Paint, each as
  // the rows it covers in each pixel column, left to right.
  std::vector<TraceColumns> TracesOf(int axis) const {
    std::vector<TraceColumns> traces;
    for (const DrawOp& op : ui_->Drawn()) {
      if (IsTrace(op, axis)) traces.push_back(ColumnsOf(op));
    }
    return traces;
  }

  virtual nlohmann::json Config() { return SimHarness::DefaultConfig(); }

  ScriptedUi& ui() { return *ui_; }
  SimHarness& sim() { return *sim_; }

  CWinApp app_;
  std::unique_ptr<SimHarness> sim_;
  std::unique_ptr<ScriptedUi> ui_;
  COperatorPanelDlg* panel_ = nullptr;
};

TEST_F(ScopeWindowTest, TheMenuOpensOneWindowOfEachBesideThePanelAndThePanelClosesThemFirst) {
  RunPanel([&](ScriptedUi& ui) {
    const std::vector<CMenu::Item> menu = ui.SystemMenuItems();
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[menu.size() - 3].id, static_cast<UINT_PTR>(IDM_ABOUTBOX));
    EXPECT_EQ(menu[menu.size() - 2].text, "Drive &Diagnosis...");
    EXPECT_EQ(menu[menu.size() - 2].id, static_cast<UINT_PTR>(IDM_DIAGNOSIS));
    EXPECT_EQ(menu.back().text, "&Scope...");
    EXPECT_EQ(menu.back().id, static_cast<UINT_PTR>(IDM_SCOPE));

    ui.SystemCommand(IDM_SCOPE);
    EXPECT_EQ(ui.Caption(), "Scope");
    ui.Activate(nullptr);
    ui.SystemCommand(IDM_DIAGNOSIS);
    EXPECT_EQ(ui.Caption(), "Drive Diagnosis");
    ui.Activate(nullptr);
    ui.SystemCommand(IDM_SCOPE);
    ASSERT_EQ(ui.ModelessWindows().size(), 2u) << "picking it again opens no second one";
    EXPECT_EQ(ui.ModelessWindows().back(), panel_->ScopeWindow()) << "but brings it to the front";
    EXPECT_EQ(ui.ActiveDialog(), panel_->ScopeWindow());

    ui.PressEscape();
    EXPECT_EQ(ui.ModelessWindows().size(), 1u) << "Escape closes only the Scope";
    EXPECT_EQ(ui.OpenDialogCount(), 1);
    ui.Activate(nullptr);
    ui.SystemCommand(IDM_SCOPE);
    EXPECT_EQ(ui.ModelessWindows().size(), 2u) << "and it opens again";
  });
  EXPECT_TRUE(afx::ModelessDialogs().empty()) << "the panel's end closed both";
  const std::vector<std::string> opened = ui().DialogsOpened();
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "Scope"), 2);
}

TEST_F(ScopeWindowTest, SamplesTheProcessImageEveryTenMillisecondsAndFollowsThePanelsAxis) {
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");  // drive axis 1
    CScopeWindow& scope = OpenScope();
    EXPECT_TRUE(ui.IsChecked(IDC_SCOPE_AXIS_1)) << "at first the panel's axis";
    EXPECT_FALSE(ui.IsChecked(IDC_SCOPE_AXIS_1 + 1));

    const std::size_t before = scope.Samples().Size();
    const uint32_t sdo_reads = sim().CallCount("ecSlv_ReadCoeSdo");
    ui.AdvanceTime(1000);
    EXPECT_EQ(scope.Samples().Size() - before, 100u);
    EXPECT_EQ(sim().CallCount("ecSlv_ReadCoeSdo"), sdo_reads) << "never by SDO";
    EXPECT_EQ(scope.Samples().Newest().time_ms - scope.Samples().At(before).time_ms, 990u);

    ui.Activate(nullptr);
    ui.SelectText(IDC_AXIS_LIST, "04");  // drive axis 2
    ui.Activate(&scope);
    EXPECT_FALSE(ui.IsChecked(IDC_SCOPE_AXIS_1)) << "the previous choice is let go";
    EXPECT_TRUE(ui.IsChecked(IDC_SCOPE_AXIS_1 + 1));
    ui.Click(IDC_SCOPE_AXIS_1 + 4);  // the operator adds axis 5
    ui.Activate(nullptr);
    ui.SelectText(IDC_AXIS_LIST, "00");  // an SDK axis: nothing to sample
    ui.Activate(&scope);
    EXPECT_FALSE(ui.IsChecked(IDC_SCOPE_AXIS_1 + 1));
    EXPECT_TRUE(ui.IsChecked(IDC_SCOPE_AXIS_1 + 4)) << "what the operator ticked stays";
  });
}

TEST_F(ScopeWindowTest, ThePanelsRefreshKeepsItsPaceAndItsCallsWithTheScopeOpen) {
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");
    ui.Click(IDC_SERVO_ON);
    ui.AdvanceTime(300);
    const char* kCalls[] = {"ecSlv_GetAlState_A", "ecSlv_ReadCoeSdo", "ecmSxCtl_SetSvon"};
    auto counts = [&] {
      std::vector<uint32_t> n;
      for (const char* name : kCalls) n.push_back(sim().CallCount(name));
      return n;
    };
    // Over three seconds each: the refreshes (one AL-state read each) within one of each other,
    // and each refresh making the same calls.
    const std::vector<uint32_t> start = counts();
    ui.AdvanceTime(3000);
    const std::vector<uint32_t> closed = counts();
    OpenScope();
    const std::vector<uint32_t> opened = counts();
    ui.AdvanceTime(3000);
    const std::vector<uint32_t> end = counts();
    const uint32_t refreshes_closed = closed[0] - start[0];
    const uint32_t refreshes_open = end[0] - opened[0];
    EXPECT_NEAR(refreshes_open, refreshes_closed, 1);
    EXPECT_GE(refreshes_closed, 27u);
    EXPECT_EQ((end[1] - opened[1]) * refreshes_closed, (closed[1] - start[1]) * refreshes_open)
        << "SDO reads per refresh";
    EXPECT_EQ(end[2] - opened[2], closed[2] - start[2]) << "servo calls";
  });
}

TEST_F(ScopeWindowTest, DuringAnAbsoluteMoveBothPlotsRiseInTheAxisColour) {
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");
    ui.Click(IDC_SERVO_ON);
    ui.AdvanceTime(300);
    CScopeWindow& scope = OpenScope();
    ui.Activate(nullptr);
    ui.Type(IDC_TARGET_POSITION, "5000");
    ui.Click(IDC_ABSOLUTE_MOVE);
    ui.AdvanceTime(600);
    ui.Activate(&scope);
    ui.Paint();
    const std::vector<TraceColumns> traces = TracesOf(0);
    ASSERT_EQ(traces.size(), 2u) << "position and velocity";
    const TraceColumns& position = traces[0];
    const TraceColumns& velocity = traces[1];
    EXPECT_LT(LastRow(position), FirstRow(position)) << "the position rises";
    EXPECT_LT(LastRow(position), FirstRow(velocity)) << "position plot above";
    const auto highest = std::min_element(
        velocity.begin(), velocity.end(),
        [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    EXPECT_LT(highest->second.first, FirstRow(velocity)) << "the velocity rises from rest";
    // One column after another: a line, not dots.
    for (const TraceColumns* trace : {&position, &velocity}) {
      EXPECT_EQ(trace->rbegin()->first - trace->begin()->first + 1,
                static_cast<int>(trace->size()));
    }
    EXPECT_TRUE(TracesOf(1).empty()) << "axis 2 is not shown";

    // Its latest values read as text, as the plot's legend draws them.
    const std::string shown = ui.Text(IDC_SCOPE_POSITION_1);
    ASSERT_FALSE(shown.empty());
    const bool in_legend = std::any_of(ui.Drawn().begin(), ui.Drawn().end(), [&](const DrawOp& op) {
      return op.kind == DrawOp::Kind::kText && op.text == "Axis 1: " + shown;
    });
    EXPECT_TRUE(in_legend) << shown;
    EXPECT_EQ(std::stoi(shown), scope.Samples().Newest().position[0]);
  });
}

// Six axes ticked: every legend item the painter draws lies inside its plot's frame and clear
// of the plot's title.
TEST_F(ScopeWindowTest, WithSixAxesTheLegendStaysInsideThePlotsAndOffTheirTitles) {
  RunPanel([&](ScriptedUi& ui) {
    OpenScope();
    for (int axis = 0; axis < scope::kAxes; ++axis) {
      if (!ui.IsChecked(IDC_SCOPE_AXIS_1 + axis)) ui.Click(IDC_SCOPE_AXIS_1 + axis);
    }
    ui.AdvanceTime(300);
    ui.Paint();
    CDC measuring;
    const auto box_of = [&](const DrawOp& op) {
      const CSize size = measuring.GetTextExtent(op.text.c_str());
      return CRect(op.points[0].x, op.points[0].y, op.points[0].x + size.cx,
                   op.points[0].y + size.cy);
    };
    const auto inside = [](const CRect& outer, const CRect& inner) {
      return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
             inner.bottom <= outer.bottom;
    };
    const auto overlap = [](const CRect& a, const CRect& b) {
      return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    std::vector<CRect> plots;
    std::vector<CRect> titles;
    std::vector<DrawOp> items;
    for (const DrawOp& op : ui.Drawn()) {
      if (op.kind == DrawOp::Kind::kRectangle) {
        plots.emplace_back(op.rect.left + 1, op.rect.top + 1, op.rect.right - 1,
                           op.rect.bottom - 1);
      } else if (op.kind == DrawOp::Kind::kText && op.text.rfind("Feedback ", 0) == 0) {
        titles.push_back(box_of(op));
      } else if (op.kind == DrawOp::Kind::kText && op.text.rfind("Axis ", 0) == 0) {
        items.push_back(op);
      }
    }
    ASSERT_EQ(plots.size(), 2u);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(items.size(), 2u * scope::kAxes) << "every axis in both legends";
    for (const DrawOp& item : items) {
      const CRect box = box_of(item);
      EXPECT_TRUE(inside(plots[0], box) || inside(plots[1], box)) << item.text;
      for (const CRect& title : titles) EXPECT_FALSE(overlap(title, box)) << item.text;
      // No trace runs under the legend: the newest values of a rising trace are at its corner.
      for (const DrawOp& op : ui.Drawn()) {
        if (op.kind != DrawOp::Kind::kFillRects) continue;
        for (const CRect& rect : op.rects) {
          EXPECT_FALSE(rect.left < box.right && box.left < rect.right && rect.top < box.bottom &&
                       box.top < rect.bottom)
              << item.text << " over a trace";
        }
      }
    }
  });
}

TEST_F(ScopeWindowTest, PauseHoldsTheViewWhileSamplingGoesOnAndSavesWhatIsShown) {
  const auto dir = std::filesystem::temp_directory_path() / "scope_window_test";
  std::filesystem::create_directories(dir);
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");
    CScopeWindow& scope = OpenScope();
    ui.AdvanceTime(200);
    ui.Click(IDC_SCOPE_PAUSE);
    EXPECT_EQ(ui.Text(IDC_SCOPE_PAUSE), "&Resume");
    const uint64_t held = scope.View().window.end_ms;
    const std::size_t size = scope.Samples().Size();
    ui.AdvanceTime(500);
    EXPECT_EQ(scope.View().window.end_ms, held);
    EXPECT_EQ(scope.Samples().Size(), size + 50) << "sampling goes on while paused";

    // A drop-down list: nothing typed can stand in the box without being chosen.
    EXPECT_THROW(ui.Type(IDC_SCOPE_WINDOW, "2 s"), std::logic_error);
    ui.SelectText(IDC_SCOPE_WINDOW, "1 s");
    EXPECT_EQ(ui.Text(IDC_SCOPE_WINDOW), "1 s");
    ui.OnSaveFile([&](const afx::SaveFileRequest& request, ScriptedUi&) {
      return (dir / request.file_name).string();
    });
    ui.Click(IDC_SCOPE_SAVE_CSV);
    std::ifstream csv(dir / "scope.csv");
    std::string line;
    int rows = -1;
    std::string last;
    while (std::getline(csv, line)) {
      ++rows;
      last = line;
    }
    EXPECT_EQ(rows, 21) << "the samples of the shown second: 200 ms before Pause";
    EXPECT_EQ(last.substr(0, 6), "0.000,");

    ui.Click(IDC_SCOPE_SAVE_PNG);
    ASSERT_EQ(ui.Images().size(), 1u);
    EXPECT_EQ(ui.Images()[0].path, (dir / "scope.png").string());
    const auto& ops = ui.Images()[0].ops;
    EXPECT_EQ(
        std::count_if(ops.begin(), ops.end(), [](const DrawOp& op) { return IsTrace(op, 0); }), 2);
    EXPECT_EQ(ui.Text(IDC_SCOPE_STATUS), "Saved " + (dir / "scope.png").string());

    ui.OnSaveFile(nullptr);
    ui.Click(IDC_SCOPE_SAVE_CSV);  // cancelled: nothing happens
    EXPECT_EQ(ui.Text(IDC_SCOPE_STATUS), "Saved " + (dir / "scope.png").string());
    ui.Click(IDC_SCOPE_PAUSE);
    EXPECT_EQ(ui.Text(IDC_SCOPE_PAUSE), "&Pause");
    EXPECT_GT(scope.View().window.end_ms, held);
  });
  std::filesystem::remove_all(dir);
}

// In a folder named in Korean ("scope"), over yesterday's CSV, a name typed without its extension:
// a save that the system refuses keeps yesterday's byte for byte and says why; one that it takes
// replaces it, and a file of the operator's named "scope.csv.tmp" beside it stays as it was.
TEST_F(ScopeWindowTest, ACsvSaveIsWholeOrNotAtAllAndTouchesNoOtherFile) {
  namespace fs = std::filesystem;
  const fs::path top =
      fs::temp_directory_path() / ("scope_window_save_" + std::to_string(std::random_device{}()));
  const fs::path dir = top / std::u8string(u8"\uC2A4\uCF54\uD504");
  fs::create_directories(dir);
  const fs::path target = dir / "scope.csv";
  const auto utf8 = [](const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  const std::string earlier("yesterday\r\n\0,", 13);
  std::ofstream(target, std::ios::binary) << earlier;
  std::ofstream(dir / "scope.csv.tmp", std::ios::binary) << "the operator's";
  const auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");
    OpenScope();
    ui.AdvanceTime(200);
    ui.OnSaveFile([&](const afx::SaveFileRequest& request, ScriptedUi&) {
      EXPECT_EQ(request.default_extension, "csv");
      return utf8(dir / "scope");
    });
    {
      const test_support::RefusedSave refused(target);
      ui.Click(IDC_SCOPE_SAVE_CSV);
    }
    EXPECT_EQ(read(target), earlier);
    EXPECT_EQ(ui.Text(IDC_SCOPE_STATUS).rfind("Not saved: " + utf8(target) + ": ", 0), 0u)
        << ui.Text(IDC_SCOPE_STATUS);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text.rfind("The scope's data was not saved: " + utf8(target), 0), 0u)
        << ui.Boxes()[0].text;

    ui.Click(IDC_SCOPE_SAVE_CSV);
    EXPECT_EQ(ui.Text(IDC_SCOPE_STATUS), "Saved " + utf8(target));
  });
  EXPECT_EQ(read(target).rfind("time_s,axis1_position_counts", 0), 0u) << read(target);
  EXPECT_EQ(read(dir / "scope.csv.tmp"), "the operator's");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(top);
}

// Pause held for 130 s, longer than the 120 s of memory, on the longest window: what is drawn
// and saved is still the whole minute that was shown at Pause.
TEST_F(ScopeWindowTest, APauseLongerThanTheMemoryStillSavesTheWholeWindowShown) {
  const auto dir = std::filesystem::temp_directory_path() / "scope_window_pause_test";
  std::filesystem::create_directories(dir);
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");
    CScopeWindow& scope = OpenScope();
    ui.SelectText(IDC_SCOPE_WINDOW, "60 s");
    // The bus and the acquisition run on the clock; the window's timers take what they found
    // once at the end of each stretch (the acquisition keeps 120 s for them).
    sim().AdvanceMillis(61'000);
    ui.AdvanceTime(100);
    ui.Click(IDC_SCOPE_PAUSE);
    const uint64_t held = scope.View().window.end_ms;
    sim().AdvanceMillis(130'000);
    ui.AdvanceTime(100);
    EXPECT_GT(scope.Samples().At(0).time_ms, held) << "the live memory moved past the window";

    ui.OnSaveFile([&](const afx::SaveFileRequest& request, ScriptedUi&) {
      return (dir / request.file_name).string();
    });
    ui.Click(IDC_SCOPE_SAVE_CSV);
    std::ifstream csv(dir / "scope.csv");
    std::string line;
    std::vector<std::string> rows;
    std::getline(csv, line);  // the header
    while (std::getline(csv, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 6001u) << "every 10 ms of the 60 s, both ends included";
    EXPECT_EQ(rows.front().substr(0, 8), "-60.000,");
    EXPECT_EQ(rows.back().substr(0, 6), "0.000,");

    ui.Paint();
    const std::vector<TraceColumns> traces = TracesOf(0);
    ASSERT_EQ(traces.size(), 2u) << "position and velocity";
    EXPECT_LE(traces[0].begin()->first, traces[1].begin()->first + 1);
    for (const TraceColumns& trace : traces) {
      EXPECT_EQ(trace.rbegin()->first - trace.begin()->first + 1, static_cast<int>(trace.size()))
          << "unbroken";
    }
  });
  std::filesystem::remove_all(dir);
}

class ScopeDropOutTest : public ScopeWindowTest {
 protected:
  // The drive drops off the bus 3 s after the device loaded.
  nlohmann::json Config() override {
    nlohmann::json config = SimHarness::DefaultConfig();
    config["slaves"][3]["faults"] = {{"drop_out_after_cycles", 3000}};
    return config;
  }
};

// A save's outcome stays on the status line for a while although the sampling's state changes
// (the drive drops out at 3 s), then the state replaces it.
TEST_F(ScopeDropOutTest, ASavesOutcomeHoldsTheStatusLineAWhile) {
  const auto dir = std::filesystem::temp_directory_path() / "scope_window_outcome_test";
  std::filesystem::create_directories(dir);
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");
    OpenScope();
    ui.AdvanceTime(1'000);
    ui.OnSaveFile([&](const afx::SaveFileRequest& request, ScriptedUi&) {
      return (dir / request.file_name).string();
    });
    ui.Click(IDC_SCOPE_SAVE_CSV);
    const std::string saved = "Saved " + (dir / "scope.csv").string();
    EXPECT_EQ(ui.Text(IDC_SCOPE_STATUS), saved);
    ui.AdvanceTime(4'500);  // the drive left Operational 2.5 s after the save
    EXPECT_EQ(ui.Text(IDC_SCOPE_STATUS), saved);
    ui.AdvanceTime(1'000);  // 5.5 s after it
    EXPECT_NE(ui.Text(IDC_SCOPE_STATUS).find("No line: drive not in Operational"),
              std::string::npos)
        << ui.Text(IDC_SCOPE_STATUS);
  });
  std::filesystem::remove_all(dir);
}

// The drive drops out: from then on the samples are invalid, the traces stop there instead of
// drawing a flat line, the status line says why, and the history says when the drive left.
TEST_F(ScopeDropOutTest, TheLineStopsWhereTheDriveLeftOperationalAndTheHistorySaysWhen) {
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "03");
    CScopeWindow& scope = OpenScope();
    ui.AdvanceTime(5'000);
    const scope::SampleRing& samples = scope.Samples();
    ASSERT_GT(samples.Size(), 400u);
    std::size_t first_invalid = samples.Size();
    for (std::size_t i = 0; i < samples.Size(); ++i) {
      if (!samples.At(i).valid) {
        first_invalid = i;
        break;
      }
    }
    ASSERT_LT(first_invalid, samples.Size()) << "the samples after the drop are invalid";
    for (std::size_t i = first_invalid; i < samples.Size(); ++i) {
      EXPECT_FALSE(samples.At(i).valid) << i;
    }
    const uint64_t left_ms = samples.At(first_invalid).time_ms;
    EXPECT_GT(samples.Newest().time_ms - left_ms, 1'500u) << "a long invalid span";
    EXPECT_NE(ui.Text(IDC_SCOPE_STATUS).find("No line: drive not in Operational"),
              std::string::npos)
        << ui.Text(IDC_SCOPE_STATUS);
    EXPECT_EQ(ui.Text(IDC_SCOPE_POSITION_1), "") << "no latest value where nothing was read";

    ui.Activate(&scope);
    ui.Paint();
    const std::vector<TraceColumns> traces = TracesOf(0);
    ASSERT_EQ(traces.size(), 2u);
    const CRect area = [&] {
      CRect r;
      scope.GetClientRect(&r);
      return r;
    }();
    // 10 s across the plot; the last 2 s or more are not drawn.
    for (const TraceColumns& trace : traces) {
      EXPECT_LT(trace.rbegin()->first, area.right - area.Width() / 10) << "no line after the drop";
    }

    const std::vector<HistoryEntry> entries = panel_->History().Entries();
    const auto left = std::find_if(entries.begin(), entries.end(), [](const HistoryEntry& entry) {
      return entry.event == HistoryEvent::kLeftOperational;
    });
    ASSERT_NE(left, entries.end());
    EXPECT_EQ(left->text, "drive not in Operational");
  });
}

}  // namespace
