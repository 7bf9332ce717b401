// The scope's model without a window: the ring of samples, the reduction to pixel columns, the
// scales and their ticks, the plots built from them, and the CSV of what is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "panel/scope/scope_columns.h"
#include "panel/scope/scope_legend.h"
#include "panel/scope/scope_ring.h"
#include "panel/scope/scope_scale.h"
#include "panel/scope/scope_trace_shape.h"
#include "panel/scope/scope_view.h"
#include "tests/support/refused_save.h"

namespace {

using scope::Column;
using scope::Quantity;
using scope::Sample;
using scope::SampleRing;

// Fills one axis and leaves the others at the sample's defaults, which later tests expect to be 0.
// The axis counts from 0.
Sample At(uint64_t time_ms, int32_t position, int32_t velocity = 0, int axis = 0) {
  Sample sample;
  sample.time_ms = time_ms;
  sample.position[static_cast<std::size_t>(axis)] = position;
  sample.velocity[static_cast<std::size_t>(axis)] = velocity;
  return sample;
}

TEST(ScopeRing, KeepsTheNewestInTimeOrderAndRefusesTimeGoingBack) {
  // Five pushes into three places: 10 and 20 drop out and 30, 40 and 50 remain.
  SampleRing ring(3);
  for (uint64_t t : {10u, 20u, 30u, 40u, 50u})
    ASSERT_TRUE(ring.Push(At(t, static_cast<int32_t>(t))));
  ASSERT_EQ(ring.Size(), 3u);
  EXPECT_EQ(ring.At(0).time_ms, 30u);
  EXPECT_EQ(ring.Newest().time_ms, 50u);
  // Refused without any change to the ring. The order in time has to hold for LowerBound to find
  // its place.
  EXPECT_FALSE(ring.Push(At(49, 0)));
  // This push drops 30 and leaves 40, 50 and 50, which the indices below refer to.
  EXPECT_TRUE(ring.Push(At(50, 7))) << "the same time again is kept";
  EXPECT_EQ(ring.LowerBound(0), 0u);
  // The first sample at or after the time asked for: 40 is too early, so index 1. A time after the
  // newest gives Size(), one past the last valid index.
  EXPECT_EQ(ring.LowerBound(41), 1u);
  EXPECT_EQ(ring.LowerBound(51), 3u);
  EXPECT_THROW(ring.At(3), std::out_of_range);
  EXPECT_THROW(SampleRing(0), std::invalid_argument);
}

TEST(ScopeRing, HoldsTwoMinutesOfTenMillisecondSamples) {
  SampleRing ring;
  EXPECT_EQ(ring.Capacity(), 12'000u);
  // 13,000 pushes, of which the first 1,000 drop out. The ring then runs from 10,000 to 129,990,
  // which is 11,999 periods of 10 ms.
  for (uint64_t t = 0; t < 130'000; t += 10) ring.Push(At(t, 0));
  EXPECT_EQ(ring.Size(), 12'000u);
  EXPECT_EQ(ring.Newest().time_ms - ring.At(0).time_ms, 119'990u);
}

struct ColumnCase {
  const char* name;
  std::vector<std::pair<uint64_t, int32_t>> samples;
  // In the form of ReduceToColumns that takes bare numbers, the end itself lies outside: end 100
  // and span 40 cover 60 to 99. The form that takes a TimeWindow includes its end.
  uint64_t end_ms;
  uint32_t span_ms;
  int width;
  // Each column is given as has_samples, min, max, first and last.
  std::vector<Column> expected;
};

TEST(ScopeColumns, FoldEachColumnsSamplesIntoLeastGreatestFirstAndLast) {
  const Column none{};
  // In the last case a column is 10 ms wide and starts at 60: the sample at 62 goes to column 0
  // and the one at 85 to column 2, while those at 45 and 100 fall outside.
  const std::vector<ColumnCase> cases = {
      {"one sample per column",
       {{0, 5}, {10, 7}, {20, -1}, {30, 2}},
       40,
       40,
       4,
       {{true, 5, 5, 5, 5}, {true, 7, 7, 7, 7}, {true, -1, -1, -1, -1}, {true, 2, 2, 2, 2}}},
      {"many samples fold into one column",
       {{0, 5}, {1, 9}, {2, -3}, {3, 4}, {20, 1}},
       40,
       40,
       2,
       {{true, -3, 9, 5, 4}, {true, 1, 1, 1, 1}}},
      {"columns without samples stay empty; samples outside the window are left out",
       {{45, 100}, {62, 1}, {85, 2}, {100, 3}},
       100,
       40,
       4,
       {{true, 1, 1, 1, 1}, none, {true, 2, 2, 2, 2}, none}},
  };
  for (const ColumnCase& c : cases) {
    SampleRing ring(16);
    for (const auto& [t, v] : c.samples) ring.Push(At(t, v));
    const auto columns =
        scope::ReduceToColumns(ring, 0, Quantity::kPosition, c.end_ms, c.span_ms, c.width);
    ASSERT_EQ(columns.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(columns[i].has_samples, c.expected[i].has_samples) << c.name << " column " << i;
      // The values of a column without samples mean nothing and are not compared.
      if (!columns[i].has_samples) continue;
      EXPECT_EQ(columns[i].min, c.expected[i].min) << c.name << " column " << i;
      EXPECT_EQ(columns[i].max, c.expected[i].max) << c.name << " column " << i;
      EXPECT_EQ(columns[i].first, c.expected[i].first) << c.name << " column " << i;
      EXPECT_EQ(columns[i].last, c.expected[i].last) << c.name << " column " << i;
    }
  }
}

TEST(ScopeColumns, ReadTheAxisAndQuantityAsked) {
  SampleRing ring(4);
  // Position 11 and velocity 22 on axis 3 only, so a mix-up of axis or quantity gives another
  // number.
  Sample sample = At(5, 11, 22, 3);
  ring.Push(sample);
  EXPECT_EQ(scope::ReduceToColumns(ring, 3, Quantity::kVelocity, 10, 10, 1)[0].max, 22);
  EXPECT_EQ(scope::ReduceToColumns(ring, 3, Quantity::kPosition, 10, 10, 1)[0].max, 11);
  // Axis 2 has a sample too, with the value 0, unlike axis 6 below, which does not exist and
  // yields an empty column.
  EXPECT_EQ(scope::ReduceToColumns(ring, 2, Quantity::kPosition, 10, 10, 1)[0].max, 0);
  // An axis number beyond the last one is no error: the columns come back in the usual number,
  // without samples.
  EXPECT_TRUE(scope::ReduceToColumns(ring, 6, Quantity::kPosition, 10, 10, 1).size() == 1u);
  EXPECT_FALSE(scope::ReduceToColumns(ring, 6, Quantity::kPosition, 10, 10, 1)[0].has_samples);
}

// The columns a frame draws against a straightforward fold of the raw samples, for windows short
// and long (where columns fold the ring's buckets), ends on and off the buckets' bounds, rings
// holding a second or two minutes, missed samples (no sample at all) and invalid spans, which
// must stay breaks: the outcome is the samples' own, for one trace and for several at once.
TEST(ScopeColumns, EveryWindowDrawsWhatTheRawSamplesGive) {
  struct Case {
    uint64_t span_of_samples_ms;
    uint32_t span_ms;
    // Moves the window's end back from the newest sample, so that it also falls between samples
    // and between buckets.
    uint64_t end_before_newest_ms;
    int width;
  };
  // The widths run from one column for the whole window to one column per millisecond (60'001 for
  // a span of 60'000). In one case the samples cover only 2 of the 60 seconds.
  const Case cases[] = {{1'000, 1'000, 0, 700},   {10'000, 10'000, 0, 700},
                        {60'000, 60'000, 0, 700}, {60'000, 60'000, 13, 333},
                        {120'000, 60'000, 7, 1},  {120'000, 30'000, 5'555, 512},
                        {60'000, 5'000, 0, 37},   {60'000, 60'000, 0, 1'900},
                        {2'000, 60'000, 0, 700},  {120'000, 60'000, 0, 60'001}};
  // A fixed seed makes each run see the same samples, so a failure can be repeated.
  std::mt19937 random(20261218);
  for (const Case& c : cases) {
    SampleRing ring;
    std::vector<Sample> samples;
    const uint64_t first_ms = 1'600'003;  // off every bucket's bound
    for (uint64_t t = first_ms; t <= first_ms + c.span_of_samples_ms; t += scope::kSamplePeriodMs) {
      if (random() % 97 == 0) continue;  // a sample missed altogether
      Sample sample;
      sample.time_ms = t;
      for (int axis = 0; axis < scope::kAxes; ++axis) {
        // Evenly spread from -100,000 to 100,000, so the least and greatest value of a column can
        // be any of its samples.
        sample.position[static_cast<std::size_t>(axis)] =
            static_cast<int32_t>(random() % 200'001) - 100'000;
        sample.velocity[static_cast<std::size_t>(axis)] = static_cast<int32_t>(random() % 5'000);
      }
      // Invalid spans of one sample to a few seconds.
      const uint64_t in = t - first_ms;
      // Besides single samples, each 17 s hold a block of 3.21 s that starts 9 s in: at 26,500 ms
      // the remainder is 9,500, which is inside it.
      sample.valid =
          !(random() % 211 == 0 || (in % 17'000 >= 9'000 && in % 17'000 < 9'000 + 3'210));
      samples.push_back(sample);
      ring.Push(sample);
    }
    const scope::TimeWindow window{ring.Newest().time_ms - c.end_before_newest_ms, c.span_ms};
    const uint64_t past_end = window.PastEndMs();
    // Both ends of the window count, so a span of 60,000 ms holds 60,001 distinct milliseconds.
    const uint64_t length = window.span_ms + 1ull;
    // The times are unsigned, so a window longer than the time before its end starts at 0 instead
    // of wrapping round.
    const uint64_t start = past_end >= length ? past_end - length : 0;
    // Different axes in both quantities, so that traces reduced together cannot be swapped
    // unnoticed.
    const std::vector<scope::TraceKey> keys = {
        {0, Quantity::kPosition}, {3, Quantity::kVelocity}, {5, Quantity::kPosition}};
    const auto all = scope::ReduceToColumns(ring, keys, window, c.width);
    ASSERT_EQ(all.size(), keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      std::vector<Column> expected(static_cast<std::size_t>(c.width));
      // Set by an invalid sample and handed to the next valid one. Invalid samples before the
      // window are skipped earlier and cause no break at its start.
      bool broken = false;
      for (const Sample& sample : samples) {
        if (sample.time_ms < start || sample.time_ms >= past_end) continue;
        if (!sample.valid) {
          broken = true;
          continue;
        }
        // The rounding is down and the length is one more than the span, which keeps the index
        // below the width: at 700 columns the last millisecond gives 60,000 * 700 / 60,001 = 699.
        Column& column = expected[static_cast<std::size_t>(
            (sample.time_ms - start) * static_cast<uint64_t>(c.width) / length)];
        const int32_t v = scope::ValueOf(sample, keys[k].axis, keys[k].quantity);
        if (!column.has_samples) {
          // A break is recorded only when a column gets its first sample. An invalid span between
          // two samples of the same column has no place to show and is forgotten below.
          column = Column{true, v, v, v, v, broken};
        } else {
          column.min = std::min(column.min, v);
          column.max = std::max(column.max, v);
          column.last = v;
        }
        broken = false;
      }
      // The same trace through the form for a single key; both results are held against the same
      // expectation.
      const auto one =
          scope::ReduceToColumns(ring, keys[k].axis, keys[k].quantity, window, c.width);
      ASSERT_EQ(one.size(), expected.size());
      ASSERT_EQ(all[k].size(), expected.size());
      int breaks = 0;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string where = std::to_string(c.span_ms) + " ms over " +
                                  std::to_string(c.width) + " columns, trace " + std::to_string(k) +
                                  ", column " + std::to_string(i);
        for (const auto* got : {&one[i], &all[k][i]}) {
          ASSERT_EQ(got->has_samples, expected[i].has_samples) << where;
          if (!expected[i].has_samples) continue;
          EXPECT_EQ(got->break_before, expected[i].break_before) << where;
          EXPECT_EQ(got->min, expected[i].min) << where;
          EXPECT_EQ(got->max, expected[i].max) << where;
          EXPECT_EQ(got->first, expected[i].first) << where;
          EXPECT_EQ(got->last, expected[i].last) << where;
        }
        if (expected[i].has_samples && expected[i].break_before) ++breaks;
      }
      // Not every case can show a break: with a single column the whole window folds together, and
      // a break could stand only before its first sample. The check is kept to long windows with
      // enough columns.
      if (c.span_ms >= 30'000 && c.width >= 333) {
        EXPECT_GT(breaks, 0) << "invalid spans shown";
      }
    }
  }
}

// A ring smaller than its time span keeps buckets that still hold samples gone from it: those
// times come from the samples kept.
TEST(ScopeColumns, BucketsOfSamplesGoneFromTheRingAreNotDrawn) {
  SampleRing ring(30);
  // The ring keeps the last 30 of 100 samples, 700 to 990. Those dropped carry the value 1000,
  // higher than any kept, so a bucket that still counted them would raise the maximum to 1000.
  for (uint64_t t = 0; t < 1'000; t += 10)
    ring.Push(At(t, t < 700 ? 1'000 : static_cast<int32_t>(t)));
  const auto columns = scope::ReduceToColumns(ring, 0, Quantity::kPosition, 1'000, 1'000, 1);
  ASSERT_TRUE(columns[0].has_samples);
  EXPECT_EQ(columns[0].min, 700);
  EXPECT_EQ(columns[0].max, 990);
}

// The pixels of a trace: each column covers its least to greatest value, neighbours and the
// columns between two with samples join (the line between them), an invalid span breaks the
// trace, and the rectangles filled cover exactly those pixels, none twice.
TEST(ScopeTraceShape, ColumnsJoinBreakAndFillExactlyTheirPixels) {
  const scope::Scale scale = scope::NiceScale(0, 1000);
  constexpr int kTop = 10;
  constexpr int kBottom = 209;
  // Rows grow downwards: the scale's high end lies at kTop and its low end at kBottom, both
  // included.
  const scope::PixelMapper rows(scale, kTop, kBottom);
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::vector<Column> columns(300);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // In every fourth round about one column in nine gets samples, which leaves long gaps to
      // bridge; in the others it is about half.
      if (random() % (round % 4 == 0 ? 9 : 2) != 0) continue;  // sparse or dense
      const int32_t a = static_cast<int32_t>(random() % 1001);
      // Even rounds take two unrelated values and give tall columns. Odd rounds stay within 20 of
      // the first value, so neighbouring runs often miss each other and need joining.
      const int32_t b = round % 2 == 0 ? static_cast<int32_t>(random() % 1001)
                                       : std::clamp<int32_t>(
                                             a + static_cast<int32_t>(random() % 41) - 20, 0, 1000);
      columns[i] = Column{true, std::min(a, b), std::max(a, b), a, b, random() % 23 == 0};
    }
    const std::vector<scope::TraceStretch> stretches =
        scope::TraceStretches(columns, scale, kTop, kBottom);
    // Which column each stretch must start at and end at.
    std::vector<std::pair<int, int>> expected_spans;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!columns[i].has_samples) continue;
      // An empty column does not end a stretch; only a break does. Samples in columns 2, 5 and 9
      // with a break before 9 give the spans 2 to 5 and 9 to 9.
      if (expected_spans.empty() || columns[i].break_before) {
        expected_spans.push_back({static_cast<int>(i), static_cast<int>(i)});
      } else {
        expected_spans.back().second = static_cast<int>(i);
      }
    }
    ASSERT_EQ(stretches.size(), expected_spans.size()) << round;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
      const scope::TraceStretch& stretch = stretches[s];
      ASSERT_EQ(stretch.first_column, expected_spans[s].first);
      ASSERT_EQ(stretch.first_column + static_cast<int>(stretch.runs.size()) - 1,
                expected_spans[s].second);
      // The runs include the columns without samples inside a stretch. Those carry only the
      // joining line, so just their bounds and their contact with the neighbours are checked.
      for (std::size_t r = 0; r < stretch.runs.size(); ++r) {
        const scope::PixelRun& run = stretch.runs[r];
        const Column& column = columns[static_cast<std::size_t>(stretch.first_column) + r];
        ASSERT_LE(kTop, run.top);
        ASSERT_LE(run.top, run.bottom);
        ASSERT_LE(run.bottom, kBottom);
        if (column.has_samples) {
          // At least this far rather than exactly: a run may reach beyond its own values to meet
          // the neighbouring column.
          EXPECT_LE(run.top, rows.Row(column.max)) << "the column's greatest value";
          EXPECT_GE(run.bottom, rows.Row(column.min)) << "the column's least value";
        }
        if (r > 0) {
          const scope::PixelRun& before = stretch.runs[r - 1];
          // Two closed ranges of rows overlap if each begins no later than the other ends. A gap
          // of a single row would be seen as a hole in the line.
          EXPECT_TRUE(run.top <= before.bottom && before.top <= run.bottom)
              << "neighbours share a row: the line goes on";
        }
      }
      // Filled at pixel centres, the rectangles give back the runs, each pixel once.
      constexpr int kLeft = 50;
      // Counts for each pixel how often it is filled, since a mere mark would hide a pixel filled
      // twice. The rows go one beyond kBottom to catch a rectangle that is too tall.
      std::vector<std::vector<int>> covered(stretch.runs.size(), std::vector<int>(kBottom + 2));
      for (const scope::PixelRect& rect : scope::RectanglesOf(stretch, kLeft)) {
        ASSERT_LT(rect.left, rect.right);
        ASSERT_LT(rect.top, rect.bottom);
        // A rectangle's right and bottom edges lie outside it, while a run includes its bottom
        // row: rows 20 to 25 become top 20 and bottom 26.
        for (int x = rect.left; x < rect.right; ++x) {
          const int column = x - kLeft - stretch.first_column;
          ASSERT_GE(column, 0);
          ASSERT_LT(column, static_cast<int>(stretch.runs.size()));
          for (int y = rect.top; y < rect.bottom; ++y) {
            ++covered[static_cast<std::size_t>(column)][static_cast<std::size_t>(y)];
          }
        }
      }
      for (std::size_t r = 0; r < stretch.runs.size(); ++r) {
        for (int y = 0; y <= kBottom + 1; ++y) {
          // Every row of the column is looked at, so pixels outside the run fail as well as
          // missing ones.
          const bool inside = y >= stretch.runs[r].top && y <= stretch.runs[r].bottom;
          ASSERT_EQ(covered[r][static_cast<std::size_t>(y)], inside ? 1 : 0)
              << "round " << round << " column " << stretch.first_column + static_cast<int>(r)
              << " row " << y;
        }
      }
    }
  }
}

struct ScaleCase {
  double min, max;
  // The ends are multiples of the step that enclose the data: 12 to 4980 with step 1000 gives 0 to
  // 5000.
  double low, high, step;
  std::vector<std::string> labels;
};

TEST(ScopeScale, GrowsTheRangeToRoundTicks) {
  // A range without extent is widened, so 5 to 5 becomes 4 to 6 and the step is not zero. The
  // labels take their decimals from the step: with 0.5 even whole numbers get one, as in "4.0".
  const std::vector<ScaleCase> cases = {
      {0, 97, 0, 100, 20, {"0", "20", "40", "60", "80", "100"}},
      {-3, 3, -4, 4, 2, {"-4", "-2", "0", "2", "4"}},
      {12, 4980, 0, 5000, 1000, {"0", "1000", "2000", "3000", "4000", "5000"}},
      {-20000, 15000, -20000, 20000, 10000, {"-20000", "-10000", "0", "10000", "20000"}},
      {5, 5, 4, 6, 0.5, {"4.0", "4.5", "5.0", "5.5", "6.0"}},
      {0, 0.3, 0, 0.3, 0.1, {"0.0", "0.1", "0.2", "0.3"}},
  };
  for (const ScaleCase& c : cases) {
    const scope::Scale scale = scope::NiceScale(c.min, c.max);
    // The comparison allows for rounding in the last binary places, which steps such as 0.1 need:
    // three times 0.1 is not exactly 0.3 in a double.
    EXPECT_DOUBLE_EQ(scale.step, c.step) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(scale.low, c.low) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(scale.high, c.high) << c.min << ".." << c.max;
    std::vector<std::string> labels;
    for (const auto& tick : scale.ticks) labels.push_back(tick.label);
    EXPECT_EQ(labels, c.labels) << c.min << ".." << c.max;
  }
}

TEST(ScopeScale, TimeTicksCountTheSecondsBeforeNow) {
  // The decimals follow the step as on the value scale: one second is divided into steps of 0.2,
  // so its last label is "0.0 s" and not "0 s". Zero carries no minus sign.
  const struct {
    uint32_t span_ms;
    std::vector<std::string> labels;
  } cases[] = {
      {1'000, {"-1.0 s", "-0.8 s", "-0.6 s", "-0.4 s", "-0.2 s", "0.0 s"}},
      {5'000, {"-5 s", "-4 s", "-3 s", "-2 s", "-1 s", "0 s"}},
      {10'000, {"-10 s", "-8 s", "-6 s", "-4 s", "-2 s", "0 s"}},
      {30'000, {"-30 s", "-25 s", "-20 s", "-15 s", "-10 s", "-5 s", "0 s"}},
      {60'000, {"-60 s", "-50 s", "-40 s", "-30 s", "-20 s", "-10 s", "0 s"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> labels;
    for (const auto& tick : scope::TimeScale(c.span_ms).ticks) labels.push_back(tick.label);
    EXPECT_EQ(labels, c.labels) << c.span_ms;
  }
}

TEST(ScopeScale, LabelsAndCsvTimesKeepTheirPointInAnyLocale) {
  // A toolkit may set the user's locale; a comma there would split a CSV field in two.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the text that the pointer refers to.
  const std::string saved = previous != nullptr ? previous : "C";
  bool comma_locale = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ko_KR.UTF-8", "ru_RU.UTF-8"}) {
    // A locale that is not installed returns null and changes nothing. One that is installed but
    // has a decimal point is passed over, and the search goes on.
    if (std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      comma_locale = true;
      break;
    }
  }
  // Checked in whichever locale is set by now, also when none with a comma was found.
  EXPECT_EQ(scope::TickLabel(-0.5, 0.5), "-0.5");
  EXPECT_EQ(scope::FixedDecimal(-0.02, 3), "-0.020");
  // The locale belongs to the whole process and would carry over into later tests. It is restored
  // before the skip, because GTEST_SKIP leaves the function.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma_locale) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(ScopeScale, ValuesMapOntoThePixelSpanWithLowAtTheBottom) {
  const scope::Scale scale = scope::NiceScale(0, 100);
  // Pixel rows run downwards, so the low end of the scale gets the larger number: 0 lies at 110,
  // and 50 lies halfway at 110 - 50 = 60.
  EXPECT_EQ(scope::ValueToPixel(0, scale, 10, 110), 110);
  EXPECT_EQ(scope::ValueToPixel(100, scale, 10, 110), 10);
  EXPECT_EQ(scope::ValueToPixel(50, scale, 10, 110), 60);
  EXPECT_EQ(scope::ValueToPixel(1000, scale, 10, 110), 10) << "clamped into the plot";
}

TEST(ScopeView, PlotsOnlyTheShownAxesScaledToHoldThemWithTheirLatestValue) {
  SampleRing ring(100);
  for (int i = 0; i < 50; ++i) {
    Sample sample;
    sample.time_ms = static_cast<uint64_t>(1000 + i * 10);
    // Axis 0 rises to 49 and axis 5 falls to -4900. Axis 1 has values too but is not shown, so it
    // must not appear among the traces.
    sample.position = {i, 2 * i, 0, 0, 0, -i * 100};
    sample.velocity = {100, 200, 0, 0, 0, -5};
    ring.Push(sample);
  }
  scope::ViewSettings view;
  view.shown = {true, false, false, false, false, true};
  view.window.span_ms = 1000;
  // The time of the last sample, 1000 + 49 * 10, so the newest values lie just inside the window.
  view.window.end_ms = 1490;
  const scope::PlotModel plot = scope::BuildPlot(ring, Quantity::kPosition, view, 200);
  ASSERT_EQ(plot.traces.size(), 2u);
  EXPECT_EQ(plot.traces[0].axis, 0);
  // The trace keeps the number of its axis, which differs from its place in the list once axes are
  // hidden.
  EXPECT_EQ(plot.traces[1].axis, 5);
  EXPECT_EQ(plot.traces[0].latest, 49);
  EXPECT_EQ(plot.traces[1].latest, -4900);
  // All shown axes share one scale, so it has to hold the lowest and the highest of them at once.
  EXPECT_LE(plot.scale.low, -4900);
  EXPECT_GE(plot.scale.high, 49);
  EXPECT_STREQ(plot.unit, "counts");
  EXPECT_STREQ(scope::BuildPlot(ring, Quantity::kVelocity, view, 200).unit, "counts/s");
}

// The plot and the CSV take the same samples: both ends of the window inside, the millisecond
// before and after outside, and a window cut at time 0 begins there.
TEST(ScopeView, ThePlotAndTheCsvHoldTheSameSamplesAtTheWindowsEdges) {
  struct Case {
    uint64_t end_ms;
    uint32_t span_ms;
    std::vector<uint64_t> inside;
  };
  // With end 130 and span 20 the window runs from 110 to 130. One millisecond later it starts at
  // 111 and loses the sample at 110; one earlier, it ends at 129 and loses 130. With end 15 and
  // span 1000 it begins at 0.
  const Case cases[] = {
      {130, 20, {110, 119, 120, 129, 130}},
      {131, 20, {119, 120, 129, 130}},
      {129, 20, {110, 119, 120, 129}},
      {15, 1000, {0, 10}},
  };
  for (const Case& c : cases) {
    SampleRing ring(50);
    for (uint64_t t = 0; t <= 200; t += 10) {
      // Each sample's value is its own time, so a column's value tells which sample was drawn in
      // it.
      ring.Push(At(t, static_cast<int32_t>(t)));
      // Adds 119 and 129. They are pushed before the next round ten, as the ring takes no time
      // that goes back.
      if (t == 110 || t == 120) ring.Push(At(t + 9, static_cast<int32_t>(t + 9)));
    }
    scope::ViewSettings view;
    view.shown[0] = true;
    view.window = {c.end_ms, c.span_ms};
    std::vector<uint64_t> contained;
    for (std::size_t i = 0; i < ring.Size(); ++i) {
      if (view.window.Contains(ring.At(i).time_ms)) contained.push_back(ring.At(i).time_ms);
    }
    EXPECT_EQ(contained, c.inside) << c.end_ms << "/" << c.span_ms;
    const std::vector<uint64_t>& expected = c.inside;

    std::ostringstream csv;
    scope::WriteCsv(csv, ring, view);
    const std::string text = csv.str();
    // One line for each sample and one for the header.
    const auto rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(rows, expected.size() + 1) << text;

    // One column per millisecond: every sample inside lands in its own column.
    const scope::PlotModel plot =
        scope::BuildPlot(ring, Quantity::kPosition, view, static_cast<int>(c.span_ms) + 1);
    std::vector<uint64_t> drawn;
    for (const Column& column : plot.traces.at(0).columns) {
      if (column.has_samples) drawn.push_back(static_cast<uint64_t>(column.min));
    }
    EXPECT_EQ(drawn, expected) << c.end_ms << "/" << c.span_ms;
    // The latest value is that of the last sample inside the window, not of the ring: the ring
    // goes on to 200 while the first window ends at 130.
    EXPECT_EQ(static_cast<uint64_t>(plot.traces[0].latest), expected.back());
  }
}

// Six axes with the widest values: the legend stays inside the plot, clear of the title above it,
// its items apart and in axis order; wrapped where the plot is wide enough, shortened to the
// axes' names where rows of values would cover the plot, and fewer where even those do not fit.
TEST(ScopeLegend, SixAxesStayInsideThePlotWrappedOrShortened) {
  constexpr int kText = 13;
  // Six pixels for each character replace a real font, so the layout comes out the same on every
  // machine.
  const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 6; };
  std::vector<scope::LegendEntry> entries;
  for (int axis = 0; axis < scope::kAxes; ++axis) {
    // Each entry brings a long text with its value and a short one with the name alone; the layout
    // chooses one form for all the items.
    entries.push_back({axis, scope::AxisName(axis) + ": -2000000000", scope::AxisName(axis)});
  }
  struct Case {
    int width;
    int height;
    std::size_t shown;
    bool shortened;
    std::size_t rows;
  };
  const Case cases[] = {
      {1200, 300, 6, false, 1},  // one row
      {800, 300, 6, false, 2},   // wrapped
      {300, 60, 4, true, 1},     // one row's room: the names, as many as fit
      {300, 100, 6, true, 2},    // three rows of values would cover half: names in two
      {40, 200, 0, true, 0},     // not even a name
      {800, 10, 0, true, 0},     // no row's height
  };
  for (const Case& c : cases) {
    // The edges are left, top, right and bottom. The offset of 50 and 40 reveals a layout that
    // takes the plot to start at 0.
    const scope::Box plot{50, 40, 50 + c.width, 40 + c.height};
    // The title ends two pixels above the plot, so an item that slips over the top edge would run
    // into it.
    const scope::Box title{plot.left, plot.top - kText - 2,
                           plot.left + measure("Feedback velocity (counts/s)"), plot.top - 2};
    const std::vector<scope::LegendItem> legend =
        scope::LayoutLegend(plot, kText, entries, measure);
    ASSERT_EQ(legend.size(), c.shown) << c.width << "x" << c.height;
    std::vector<int> tops;
    for (std::size_t i = 0; i < legend.size(); ++i) {
      const scope::LegendItem& item = legend[i];
      // The items shown are the first ones without gaps: where room is short, axes are left out
      // from the end.
      EXPECT_EQ(item.axis, static_cast<int>(i));
      EXPECT_EQ(item.text, c.shortened ? entries[i].short_text : entries[i].text);
      EXPECT_TRUE(plot.Contains(item.box)) << c.width << "x" << c.height << " item " << i;
      EXPECT_FALSE(title.Overlaps(item.box)) << c.width << "x" << c.height << " item " << i;
      // However many axes there are, the lower half of the plot stays free for the traces.
      EXPECT_LE(item.box.bottom, plot.top + c.height / 2) << "at most half the plot";
      const scope::Box text{item.text_x, item.text_y, item.text_x + measure(item.text),
                            item.text_y + kText};
      EXPECT_TRUE(item.box.Contains(text)) << c.width << "x" << c.height << " item " << i;
      // Each item is compared with all those before it, which covers every pair once.
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(legend[j].box.Overlaps(item.box));
      // Items of one row have the same top, so the number of different tops is the number of rows.
      if (std::find(tops.begin(), tops.end(), item.box.top) == tops.end())
        tops.push_back(item.box.top);
    }
    EXPECT_EQ(tops.size(), c.rows) << c.width << "x" << c.height;
  }
}

TEST(ScopeView, CsvHoldsTheShownAxesInsideTheWindow) {
  SampleRing ring(10);
  for (int i = 0; i < 5; ++i) {
    Sample sample;
    sample.time_ms = static_cast<uint64_t>(100 + i * 10);
    sample.position[1] = 10 * i;
    sample.velocity[1] = -i;
    ring.Push(sample);
  }
  // Nothing is shown by default; only axis index 1 is switched on, and the header calls it axis2
  // because names count from 1.
  scope::ViewSettings view;
  view.shown[1] = true;
  view.window.span_ms = 20;
  // The samples lie at 100 to 140 and the window takes 110 to 130. Times are given relative to its
  // end, so 110 becomes (110 - 130) ms = -0.020 s.
  view.window.end_ms = 130;
  std::ostringstream out;
  scope::WriteCsv(out, ring, view);
  EXPECT_EQ(out.str(),
            "time_s,axis2_position_counts,axis2_velocity_counts_per_s\n"
            "-0.020,10,-1\n"
            "-0.010,20,-2\n"
            "0.000,30,-3\n");
}

// The Scope's CSV over yesterday's, in a folder that refuses the save, and then one that takes it
// beside a file of the operator's named "<name>.tmp".
TEST(ScopeView, AFailedCsvSaveKeepsTheEarlierFileAndASaveTouchesNoOtherFile) {
  namespace fs = std::filesystem;
  // The ring stays empty and no axis is shown, so a successful save writes just the time column's
  // header.
  SampleRing ring(2);
  scope::ViewSettings view;
  // The random suffix keeps runs at the same time from sharing a folder.
  const fs::path dir =
      fs::temp_directory_path() / ("scope_model_test_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path path = dir / "keep.csv";
  const auto read = [](const fs::path& file) {
    // Closed before the removal: Windows refuses to remove a file that is still open.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
  // save begins.
  std::ofstream(path, std::ios::binary) << "yesterday's recording\r\n";
  // The most obvious name for a temporary file is already taken here. A save that used it would
  // destroy this content.
  std::ofstream(dir / "keep.csv.tmp", std::ios::binary) << "the operator's";
  std::string error;
  {
    // The refusal lasts as long as this object, so the block ends before the save that is meant to
    // succeed.
    const test_support::RefusedSave refused(path);
    EXPECT_FALSE(scope::SaveCsvFile(path.string(), ring, view, error));
  }
  // The message begins with the path, so the operator sees which file was meant, and then says
  // which step failed and why.
  EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(" failed: "), std::string::npos) << error;
  // The old bytes are unchanged, down to the line ending; the save must not empty the target
  // before the new content is complete.
  EXPECT_EQ(read(path), "yesterday's recording\r\n");

  ASSERT_TRUE(scope::SaveCsvFile(path.string(), ring, view, error)) << error;
  EXPECT_EQ(read(path), "time_s\n");
  EXPECT_EQ(read(dir / "keep.csv.tmp"), "the operator's");
  // Just the recording and the operator's file: neither the failed save nor the successful one
  // leaves a temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  std::error_code ignored;
  // With an error code as argument the removal reports failures there instead of throwing, so a
  // problem in the clean-up does not fail the test.
  fs::remove_all(dir, ignored);
}

}  // namespace
