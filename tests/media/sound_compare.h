#pragma once
// Measures of how alike two recordings of a sound are, for the voice tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace kx::media::voice::test {

// The normalised cross-correlation of a with b shifted by lag samples (b[i + lag] against a[i]),
// over the samples both hold.
inline double CorrelationAt(std::span<const std::int16_t> a, std::span<const std::int16_t> b,
                            long lag) {
  double ab = 0, aa = 0, bb = 0;
  for (long i = 0; i < static_cast<long>(a.size()); ++i) {
    const long j = i + lag;
    if (j < 0 || j >= static_cast<long>(b.size())) continue;
    ab += double(a[i]) * b[j];
    aa += double(a[i]) * a[i];
    bb += double(b[j]) * b[j];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

struct BestCorrelation {
  double value = 0;
  long lag = 0;
};

// The best correlation over lags 0..max_lag (b runs late).
inline BestCorrelation BestCorrelationOf(std::span<const std::int16_t> a,
                                         std::span<const std::int16_t> b, long max_lag) {
  BestCorrelation best;
  for (long lag = 0; lag <= max_lag; ++lag) {
    const double c = CorrelationAt(a, b, lag);
    if (c > best.value) best = {c, lag};
  }
  return best;
}

// A sound with speech-like changes: two tones whose loudness rises and falls, 8000 Hz.
inline std::vector<std::int16_t> TestSound(std::size_t samples, double rate = 8000) {
  std::vector<std::int16_t> out(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
    const double v =
        std::sin(2 * std::numbers::pi * 440 * t) + 0.5 * std::sin(2 * std::numbers::pi * 1250 * t);
    out[i] = static_cast<std::int16_t>(8000 * envelope * v);
  }
  return out;
}

}  // namespace kx::media::voice::test
