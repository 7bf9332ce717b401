/*
 * Builds the value and time axes: NiceStep picks a round step from the range and the wanted tick
 * count, and the ticks and their labels follow from that step. NiceScale widens its range to whole
 * steps, while TimeScale keeps the exact span, so its oldest tick may lie inside the axis.
 */
#include "panel/scope/scope_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace scope {
namespace {

// Rounds up: 0.37 is 3.7 times 0.1, so the step is 0.5. `rough` must be above zero for the
// logarithm; both callers see to that.
double NiceStep(double rough) {
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double fraction = rough / power;
  const double nice = fraction <= 1.0 ? 1.0 : fraction <= 2.0 ? 2.0 : fraction <= 5.0 ? 5.0 : 10.0;
  return nice * power;
}

std::vector<Tick> TicksOf(double low, double high, double step) {
  std::vector<Tick> ticks;
  // Rounded because the division may land just off a whole number; each tick is computed from
  // `low`, so errors do not add up.
  const auto count = static_cast<long long>(std::llround((high - low) / step));
  for (long long i = 0; i <= count; ++i) {
    const double value = low + static_cast<double>(i) * step;
    ticks.push_back({value, TickLabel(value, step)});
  }
  return ticks;
}

}  // namespace

std::string FixedDecimal(double value, int decimals) {
  // A point, whatever the program's locale says (a GUI toolkit may have set the user's).
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

std::string TickLabel(double value, double step) {
  int decimals = 0;
  // A step of 0.5 needs one decimal. The 1e-9 keeps a logarithm a hair above a whole number from
  // adding a digit.
  if (step < 1.0)
    decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
  if (std::fabs(value) < step * 1e-6) value = 0.0;  // no "-0"
  return FixedDecimal(value, decimals);
}

Scale NiceScale(double min, double max, int target_ticks) {
  // Written as a negation so that NaN is caught too.
  if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max)) {
    min = 0;
    max = 0;
  }
  // A zero range would give NiceStep a zero: 500 alone becomes 450 to 550, and 0 becomes -1 to 1.
  if (max - min < 1e-9) {
    const double pad = std::max(1.0, std::fabs(min) * 0.1);
    min -= pad;
    max += pad;
  }
  target_ticks = std::max(target_ticks, 1);
  Scale scale;
  // For -130 to 870 and five intervals the step is 200 and the scale runs from -200 to 1000, six
  // intervals.
  scale.step = NiceStep((max - min) / target_ticks);
  scale.low = std::floor(min / scale.step) * scale.step;
  scale.high = std::ceil(max / scale.step) * scale.step;
  scale.ticks = TicksOf(scale.low, scale.high, scale.step);
  return scale;
}

Scale TimeScale(uint32_t span_ms, int target_ticks) {
  const double span_s = std::max<uint32_t>(span_ms, 1) / 1000.0;
  Scale scale;
  scale.step = NiceStep(span_s / std::max(target_ticks, 1));
  scale.low = -span_s;
  scale.high = 0;
  // A 7 s span has a step of 2 and a count of 3: ticks at -6, -4, -2 and 0, with `low` still -7.
  const auto count = static_cast<long long>(std::floor(span_s / scale.step + 1e-9));
  for (long long i = count; i >= 0; --i) {
    const double value = -static_cast<double>(i) * scale.step;
    scale.ticks.push_back({value, TickLabel(value, scale.step) + " s"});
  }
  return scale;
}

int ValueToPixel(double value, const Scale& scale, int top, int bottom) {
  return PixelMapper(scale, top, bottom).Row(value);
}

}  // namespace scope
