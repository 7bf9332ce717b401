/*
 * Lays out the legend in right-aligned rows at the top of the plot, within its upper half.
 * LayoutLegend measures the full texts and lets FillRows break them into rows; if an item is too
 * wide or the rows are too many, it starts again with the short texts and drops entries from the
 * end until the rest fits. Only then are the rows turned into boxes and text positions.
 */
#include "panel/scope/scope_legend.h"

#include <algorithm>

namespace scope {
namespace {

constexpr int kMargin = 3;   // inside an item, and between the legend and the plot's frame
constexpr int kItemGap = 8;  // between the items of a row
constexpr int kLineToText = 3;

// Points into the caller's entries, which must outlive the layout; the text is copied only into
// the finished LegendItem.
struct Sized {
  const LegendEntry* entry;
  const std::string* text;
  int width;
};

// Rows of items, each at most `room` wide, in axis order; an item wider than `room` alone ends
// the layout there (false).
bool FillRows(const std::vector<Sized>& items, int room, std::vector<std::vector<Sized>>& rows) {
  rows.clear();
  int used = 0;
  for (const Sized& item : items) {
    if (item.width > room) return false;
    // With a room of 100 and widths 40, 40 and 30, the first two share a row (40 + 8 + 40 = 88)
    // and the third starts another, since 88 + 8 + 30 = 126.
    if (rows.empty() || used + kItemGap + item.width > room) {
      rows.emplace_back();
      used = item.width;
    } else {
      used += kItemGap + item.width;
    }
    rows.back().push_back(item);
  }
  return true;
}

std::vector<Sized> Measure(const std::vector<LegendEntry>& entries, bool shortened,
                           const std::function<int(const std::string&)>& measure) {
  std::vector<Sized> items;
  for (const LegendEntry& entry : entries) {
    const std::string& text = shortened ? entry.short_text : entry.text;
    items.push_back({&entry, &text, 2 * kMargin + kLegendLineLength + kLineToText + measure(text)});
  }
  return items;
}

}  // namespace

std::vector<LegendItem> LayoutLegend(const Box& plot, int text_height,
                                     const std::vector<LegendEntry>& entries,
                                     const std::function<int(const std::string&)>& measure) {
  std::vector<LegendItem> placed;
  const int room = plot.right - plot.left - 2 * kMargin;
  const int row_height = text_height + 2 * kMargin;
  // Half the plot's height, less the top margin, in whole rows: a plot 200 high with text 14 high
  // has rows of 20 and room for (100 - 3) / 20 = 4.
  const int max_rows = std::max(0, ((plot.bottom - plot.top) / 2 - kMargin) / row_height);
  if (entries.empty() || room <= 0 || max_rows == 0) return placed;

  std::vector<std::vector<Sized>> rows;
  const bool full_fits = FillRows(Measure(entries, false, measure), room, rows) &&
                         static_cast<int>(rows.size()) <= max_rows;
  if (!full_fits) {
    // Shortened, as many items as fit in whole rows.
    std::vector<Sized> items = Measure(entries, true, measure);
    while (!items.empty() &&
           (!FillRows(items, room, rows) || static_cast<int>(rows.size()) > max_rows)) {
      items.pop_back();
    }
    // The last failed attempt may have left rows behind, which would otherwise be placed although
    // every item was dropped.
    if (items.empty()) rows.clear();
  }

  int top = plot.top + kMargin;
  for (const std::vector<Sized>& row : rows) {
    int width = 0;
    // The gap goes before each item but the first, matching the width FillRows counted.
    for (const Sized& item : row) width += item.width + (width > 0 ? kItemGap : 0);
    int left = plot.right - kMargin - width;
    for (const Sized& item : row) {
      LegendItem shown;
      shown.axis = item.entry->axis;
      shown.text = *item.text;
      shown.box = Box{left, top, left + item.width, top + row_height};
      shown.line_x = left + kMargin;
      shown.text_x = shown.line_x + kLegendLineLength + kLineToText;
      shown.text_y = top + kMargin;
      placed.push_back(std::move(shown));
      left += item.width + kItemGap;
    }
    top += row_height;
  }
  return placed;
}

}  // namespace scope
