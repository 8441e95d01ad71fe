/*
 * Converts between raw mixer values and percentages. Each function first puts the range through
 * Ordered, so it lies within 32 bits and min <= max; e.g. {10, 0} becomes {0, 10}.
 */
#include "media/voice/mixer_volume.h"

#include <algorithm>
#include <climits>

#include "media/voice/round_half_even.h"

namespace kx::media::voice {

namespace {

// Mixer ranges are 32-bit; anything wider is cut to that, which keeps the products in 64 bits.
VolumeRange Ordered(VolumeRange range) {
  constexpr std::int64_t kLow = INT32_MIN, kHigh = INT32_MAX;
  range.min = std::clamp(range.min, kLow, kHigh);
  range.max = std::clamp(range.max, kLow, kHigh);
  if (range.min > range.max) std::swap(range.min, range.max);
  return range;
}

}  // namespace

std::string_view ToString(MixerDirection direction) {
  switch (direction) {
    case MixerDirection::kPlayback:
      return "playback";
    case MixerDirection::kCapture:
      return "capture";
  }
  return "?";
}

std::int64_t ClampVolume(VolumeRange range, std::int64_t value) {
  range = Ordered(range);
  return std::clamp(value, range.min, range.max);
}

std::int64_t PercentOfVolume(VolumeRange range, std::int64_t value) {
  range = Ordered(range);
  const std::int64_t span = range.max - range.min;
  if (span <= 0) return 0;
  // E.g. range 0..31 and value 16: 1600 / 31 = 51.6, giving 52.
  return RoundHalfEven((ClampVolume(range, value) - range.min) * 100, span);
}

std::int64_t VolumeOfPercent(VolumeRange range, std::int64_t percent) {
  range = Ordered(range);
  const std::int64_t span = range.max - range.min;
  if (span <= 0) return range.min;
  // E.g. range 0..31 at 50 %: 1550 / 100 = 15.5, a half, giving the even 16.
  return range.min + RoundHalfEven(span * std::clamp<std::int64_t>(percent, 0, 100), 100);
}

}  // namespace kx::media::voice
