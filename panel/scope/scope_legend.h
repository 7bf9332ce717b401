// Where a plot's legend goes: inside the plot's top right corner, in rows that wrap to the plot's
// width, so that six axes never run past the plot's left edge nor over its title above. Where the
// rows with the latest values would cover too much of the plot, the items are shortened to the
// axes' names (the values stay in the fields above the plots); what still does not fit is left
// out. No window code: widths come from the caller's measure.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace scope {

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Contains(const Box& other) const {
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
  }
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

struct LegendEntry {
  int axis;
  std::string text;        // "Axis 2: 1234"
  std::string short_text;  // "Axis 2"
};

struct LegendItem {
  int axis;
  std::string text;  // the one shown
  Box box;           // the colour's line, a gap, and the text, with a margin all round
  int line_x;        // the colour's line runs from line_x to line_x + kLegendLineLength
  int text_x;
  int text_y;
};

inline constexpr int kLegendLineLength = 16;

// The legend of `entries` inside `plot` for text `text_height` pixels high, each text `measure`d
// in pixels; at most half the plot's height.
std::vector<LegendItem> LayoutLegend(const Box& plot, int text_height,
                                     const std::vector<LegendEntry>& entries,
                                     const std::function<int(const std::string&)>& measure);

}  // namespace scope
