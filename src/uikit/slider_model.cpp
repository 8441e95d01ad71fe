/*
 * Keeps a slider's value, thumb position and drag state consistent. Every setter goes through
 * Refresh, which clamps the value and recomputes the thumb. Pointer input goes through MoveThumb,
 * which turns a thumb position back into a value. Press must come before Drag because Drag reads
 * the grab offset that Press stores.
 */
#include "uikit/slider_model.h"

#include <algorithm>
#include <cmath>

namespace kx::uikit {
namespace {

// nearbyint follows the current rounding mode; in the default mode halves go to even.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

bool SliderModel::SetValue(int value) { return Refresh(value); }

bool SliderModel::SetMinimum(int minimum) {
  minimum_ = minimum;
  return Refresh(value_);
}

bool SliderModel::SetMaximum(int maximum) {
  maximum_ = maximum;
  return Refresh(value_);
}

bool SliderModel::SetWidth(int width) {
  width_ = width;
  return Refresh(value_);
}

bool SliderModel::Refresh(int value) {
  // The comparison is with the old value, not the input: setting 15 when the maximum is 10 and the
  // value is already 10 reports no change. A minimum above the maximum clamps to the minimum.
  const int clamped = std::max(minimum_, std::min(value, maximum_));
  const bool changed = clamped != value_;
  value_ = clamped;
  const int range = maximum_ - minimum_;
  thumb_ = range <= 0 || Track() <= 0
               ? 0
               : RoundHalfEven(static_cast<double>(value_ - minimum_) / range * Track());
  return changed;
}

bool SliderModel::MoveThumb(int left) {
  thumb_ = Track() <= 0 ? 0 : std::clamp(left, 0, Track());
  const int range = maximum_ - minimum_;
  const int value = Track() <= 0 || range <= 0
                        ? minimum_
                        : RoundHalfEven(static_cast<double>(range) * thumb_ / Track() + minimum_);
  const bool changed = value != value_;
  value_ = value;
  return changed;
}

bool SliderModel::Press(int x) {
  // A press beside the thumb leaves this offset outside 0..16, so the drags that follow it do
  // nothing.
  grab_offset_ = x - thumb_;
  if (grab_offset_ >= 0 && grab_offset_ <= kSliderThumbWidth) return false;
  return MoveThumb(x - kSliderThumbWidth / 2);
}

bool SliderModel::Drag(int x) {
  if (grab_offset_ < 0 || grab_offset_ > kSliderThumbWidth) return false;
  return MoveThumb(x - grab_offset_);
}

bool ThreeStepSliderModel::Drag(int x) {
  if (grab_offset_ < 0 || grab_offset_ >= kSliderThumbWidth) return false;
  const int minimum = slider_.Minimum();
  const int maximum = slider_.Maximum();
  const int width = slider_.Width();
  // Thirds of the full width, not of the track: width 90 picks the minimum below 30, the middle
  // below 60 and the maximum from 60 on.
  if (x < width / 3) return slider_.SetValue(minimum);
  if (x < width * 2 / 3) return slider_.SetValue((maximum - minimum) / 2);
  return slider_.SetValue(maximum);
}

}  // namespace kx::uikit
