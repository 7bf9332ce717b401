// The plots' axes: a value range grown to round tick values, ticks at 1, 2 or 5 times a power of
// ten, and their labels; and the mapping from values and times to pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scope {

struct Tick {
  double value;
  std::string label;
};

struct Scale {
  double low = 0;
  double high = 1;
  double step = 1;
  std::vector<Tick> ticks;  // from low to high, both included
};

// A scale that holds [min, max] with about `target_ticks` intervals of a round step. An empty or
// single-value range gets a range around the value.
Scale NiceScale(double min, double max, int target_ticks = 5);

// The time axis of a window of `span_ms` ending now: ticks in seconds before the end, labelled
// "-10 s" ... "0 s" (with decimals when the step is below a second).
Scale TimeScale(uint32_t span_ms, int target_ticks = 6);

// `value` with `decimals` digits after a decimal point (never a comma, whatever the locale).
std::string FixedDecimal(double value, int decimals);

// The label of a tick value with the decimals its step needs.
std::string TickLabel(double value, double step);

// Where `value` lies on a pixel span [top, bottom] for the scale (bottom is low).
int ValueToPixel(double value, const Scale& scale, int top, int bottom);

// A pixel coordinate rounded to the nearest whole pixel, halves away from zero.
inline int RoundPixel(double pixel) {
  return pixel >= 0 ? static_cast<int>(pixel + 0.5) : -static_cast<int>(-pixel + 0.5);
}

// ValueToPixel for the many values of one scale and span: what they share worked out once.
class PixelMapper {
 public:
  PixelMapper(const Scale& scale, int top, int bottom)
      : low_(scale.low),
        rows_per_value_(scale.high > scale.low ? (bottom - top) / (scale.high - scale.low) : 0),
        top_(top),
        bottom_(bottom) {}
  // Unrounded, inside [top, bottom].
  double Exact(double value) const {
    const double pixel = bottom_ - (value - low_) * rows_per_value_;
    return pixel < top_ ? top_ : pixel > bottom_ ? bottom_ : pixel;
  }
  int Row(double value) const { return RoundPixel(Exact(value)); }

 private:
  double low_;
  double rows_per_value_;  // 0 for an empty range: every value on the bottom row
  int top_;
  int bottom_;
};

}  // namespace scope
