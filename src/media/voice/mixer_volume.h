#pragma once
// Mixer volumes as percentages of an element's range. A range may be empty or upside down on
// odd hardware; an empty one reads as 0 % and takes its minimum, so nothing divides by zero.
// Products are 64-bit, so ranges of any 32-bit size neither overflow nor lose precision.
// Rounding is to the nearest, halves to the even neighbour.

#include <cstdint>

#include "media/voice/audio_mixer.h"

namespace kx::media::voice {

std::int64_t ClampVolume(VolumeRange range, std::int64_t value);
// 0..100 for any value, which is clamped into the range first.
std::int64_t PercentOfVolume(VolumeRange range, std::int64_t value);
// The raw value for a percentage, which is clamped into 0..100 first.
std::int64_t VolumeOfPercent(VolumeRange range, std::int64_t percent);

}  // namespace kx::media::voice
