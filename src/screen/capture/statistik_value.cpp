/*
 * Keeps minimum, maximum, total and count one value behind. Add first folds the pending value into
 * the totals, then holds the new one. Example: Add(5) followed by Add(9) gives count 1 and total
 * 5, with 9 still waiting.
 */
#include "screen/capture/statistik_value.h"

#include <algorithm>
#include <cstdio>

namespace kx::screen {

void StatistikValue::Add(std::int64_t value) {
  if (pending_) {
    const std::int64_t v = *pending_;
    // The first value to join seeds both minimum and maximum instead of being compared with their
    // initial 0.
    minimum_ = count_ == 0 ? v : std::min(minimum_, v);
    maximum_ = count_ == 0 ? v : std::max(maximum_, v);
    total_ += v;
    ++count_;
  }
  pending_ = value;
}

double StatistikValue::average() const {
  return count_ == 0 ? 0.0 : static_cast<double>(total_) / static_cast<double>(count_);
}

std::string StatistikValue::ToString() const {
  char text[128];
  std::snprintf(text, sizeof text, "min: %lld max: %lld avg: %.0f sum: %lld",
                static_cast<long long>(minimum_), static_cast<long long>(maximum_), average(),
                static_cast<long long>(total_));
  return text;
}

}  // namespace kx::screen
