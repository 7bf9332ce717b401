#include "panel/scope/scope_trace_shape.h"

#include <algorithm>
#include <deque>

namespace scope {
namespace {

void Cover(PixelRun& run, int top, int bottom) {
  run.top = std::min(run.top, top);
  run.bottom = std::max(run.bottom, bottom);
}

// The height from which a column's rows are kept open across columns. A fill's cost is mostly
// per rectangle, and a tall column that its neighbours continue adds about two small ones.
constexpr int kRowsKeptOpen = 32;

}  // namespace

std::vector<TraceStretch> TraceStretches(const std::vector<Column>& columns, const Scale& scale,
                                         int top, int bottom) {
  std::vector<TraceStretch> stretches;
  const PixelMapper rows(scale, top, bottom);
  int previous = -1;      // the last column with samples
  double previous_y = 0;  // the row of its last value
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    if (!column.has_samples) continue;
    const int c = static_cast<int>(i);
    const PixelRun own{rows.Row(column.max), rows.Row(column.min)};
    const double first_y = rows.Row(column.first);
    // Where samples were missing or invalid the line stops: nothing is drawn that was not read.
    if (previous < 0 || column.break_before) {
      stretches.push_back({c, {own}});
    } else {
      // The line from the previous column's last value to this one's first: each column it
      // passes covers the rows the line crosses within it.
      TraceStretch& stretch = stretches.back();
      if (c == previous + 1) {
        // Neighbours (the common case): each takes the line's half on its side.
        const int middle = RoundPixel((previous_y + first_y) / 2);
        const int previous_row = static_cast<int>(previous_y);
        Cover(stretch.runs.back(), std::min(previous_row, middle), std::max(previous_row, middle));
        PixelRun run = own;
        Cover(run, std::min(middle, static_cast<int>(first_y)),
              std::max(middle, static_cast<int>(first_y)));
        stretch.runs.push_back(run);
        previous = c;
        previous_y = rows.Row(column.last);
        continue;
      }
      stretch.runs.reserve(columns.size() - static_cast<std::size_t>(stretch.first_column));
      const double slope = (first_y - previous_y) / (c - previous);
      const auto row_at = [&](double x) { return previous_y + slope * (x - previous); };
      for (int x = previous; x <= c; ++x) {
        const int a = RoundPixel(row_at(std::max<double>(previous, x - 0.5)));
        const int b = RoundPixel(row_at(std::min<double>(c, x + 0.5)));
        const PixelRun line{std::min(a, b), std::max(a, b)};
        if (x == previous) {
          Cover(stretch.runs.back(), line.top, line.bottom);
        } else if (x < c) {
          stretch.runs.push_back(line);
        } else {
          PixelRun run = own;
          Cover(run, line.top, line.bottom);
          stretch.runs.push_back(run);
        }
      }
    }
    previous = c;
    previous_y = rows.Row(column.last);
  }
  return stretches;
}

std::vector<PixelRect> RectanglesOf(const TraceStretch& stretch, int left) {
  // Rows of the previous column, top first, each open since column `from`: together they cover
  // its run. A column whose top or bottom moves closes only the rows it no longer covers and
  // opens only the rows it adds.
  struct Open {
    int top;
    int bottom;
    int from;
  };
  std::vector<PixelRect> rects;
  std::deque<Open> open;
  const auto close = [&](const Open& o, int to, int top, int bottom) {
    if (top <= bottom && o.from < to) rects.push_back({left + o.from, top, left + to, bottom + 1});
  };
  const auto close_all = [&](int to) {
    for (const Open& o : open) close(o, to, o.top, o.bottom);
    open.clear();
  };
  int x = stretch.first_column;
  for (const PixelRun& run : stretch.runs) {
    if (run.bottom - run.top < kRowsKeptOpen) {
      // A short column is cheaper as a rectangle of its own than as pieces of open ones.
      close_all(x);
      rects.push_back({left + x, run.top, left + x + 1, run.bottom + 1});
      ++x;
      continue;
    }
    if (open.empty() || run.top > open.back().bottom || run.bottom < open.front().top) {
      close_all(x);
      open.push_back({run.top, run.bottom, x});
      ++x;
      continue;
    }
    const int previous_top = open.front().top;
    if (run.top > previous_top) {
      while (open.front().bottom < run.top) {
        close(open.front(), x, open.front().top, open.front().bottom);
        open.pop_front();
      }
      Open& first = open.front();
      if (first.top < run.top) {
        close(first, x, first.top, run.top - 1);
        first.top = run.top;
      }
    } else if (run.top < previous_top) {
      open.push_front({run.top, previous_top - 1, x});
    }
    const int previous_bottom = open.back().bottom;
    if (run.bottom < previous_bottom) {
      while (open.back().top > run.bottom) {
        close(open.back(), x, open.back().top, open.back().bottom);
        open.pop_back();
      }
      Open& last = open.back();
      if (last.bottom > run.bottom) {
        close(last, x, run.bottom + 1, last.bottom);
        last.bottom = run.bottom;
      }
    } else if (run.bottom > previous_bottom) {
      open.push_back({previous_bottom + 1, run.bottom, x});
    }
    ++x;
  }
  close_all(x);
  return rects;
}

}  // namespace scope
