#include "screen/codec/photo_tile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kx::screen {

const std::array<std::uint8_t, kPhotoValues> kPhotoScan = {
    8,  0,  1,  9,  70, 71, 16, 2,  17, 10, 18, 24, 3,  25, 11, 26, 19, 32, 66, 27, 4,  67, 64, 33,
    12, 40, 65, 34, 20, 5,  28, 35, 48, 56, 6,  36, 13, 7,  41, 68, 42, 69, 14, 21, 43, 15, 29, 37,
    44, 45, 49, 22, 58, 57, 52, 63, 53, 60, 55, 50, 59, 38, 51, 39, 31, 30, 54, 23, 46, 61, 62, 47};

namespace {

constexpr int kC1_01 = 64, kC2_01 = 65, kC1_10 = 66, kC2_10 = 67, kC1_11 = 68, kC2_11 = 69;
constexpr int kC1Dc = 70, kC2Dc = 71;

// The luma quantiser Q(v, u) at index 8v + u.
constexpr std::array<int, 64> kQuant = [] {
  constexpr int kT[8] = {16, 16, 20, 30, 50, 70, 80, 99};
  std::array<int, 64> q{};
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) q[static_cast<std::size_t>(8 * v + u)] = kT[std::max(v, u)];
  }
  q[0] = 24;
  return q;
}();

// The forward quantisation's reciprocals 8192 div Q(v, u).
constexpr std::array<int, 64> kReciprocal = [] {
  std::array<int, 64> r{};
  for (std::size_t i = 0; i < 64; ++i) r[i] = 8192 / kQuant[i];
  return r;
}();

// C(u) cos((2x + 1) u pi / 16) at [u][x], scaled by 2^13 for the inverse transform.
const std::array<std::array<std::int64_t, 8>, 8>& Basis() {
  static const auto table = [] {
    std::array<std::array<std::int64_t, 8>, 8> k{};
    for (int x = 0; x < 8; ++x) {
      for (int u = 0; u < 8; ++u) {
        const double c = u == 0 ? std::sqrt(0.5) : 1.0;
        k[u][x] = std::llround(c * std::cos((2 * x + 1) * u * std::numbers::pi / 16) * 8192.0);
      }
    }
    return k;
  }();
  return table;
}

// std::lround without the library call: the integer part, moved away from zero when the
// fraction (exact in double for these magnitudes) is at least one half.
std::int64_t RoundHalfAway(double x) {
  auto t = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(t);
  if (fraction >= 0.5) {
    ++t;
  } else if (fraction <= -0.5) {
    --t;
  }
  return t;
}

int Signed7(int v) { return v > 64 ? v - 128 : v; }
std::uint8_t Mod128(int v) { return static_cast<std::uint8_t>(v & 127); }

int CompressAc(int q) {
  if (q > 5) {
    for (int k = 5; q > k; k += 5) q = static_cast<int>(static_cast<unsigned>(q + k) >> 1);
  } else if (q < -5) {
    for (int k = -5; q < k; k -= 5) q = (q + k + 1) >> 1;
  }
  return std::clamp(q, -63, 64);
}

int ExpandAc(int v) {
  const int a = std::abs(v);
  if (a <= 5) return v;
  int band = std::min((a - 1) / 5, 7);  // 6..10 -> 1, 11..15 -> 2, ...; above 35 -> 7
  static constexpr int kOffset[8] = {0, 5, 25, 85, 245, 645, 1605, 3845};
  const int e = (a << band) - kOffset[band];
  return v < 0 ? -e : e;
}

int Clamp8(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); }

// The pixel word of luma `t` and chroma `c1`, `c2`.
std::uint32_t OutputPixel(std::int64_t t, std::int64_t c1, std::int64_t c2) {
  const std::int64_t base = t * 16384;
  const int b0 = Clamp8((base + 22976 * c2) >> 16);
  const int b1 = Clamp8((base - 5632 * c1 - 11712 * c2) >> 16);
  const int b2 = Clamp8((base + 29024 * c1) >> 16);
  return static_cast<std::uint32_t>(b0 | (b1 << 8) | (b2 << 16));
}

// Luma DCT-II coefficients (index 8v + u) at eight times the orthonormal scale, rounded: the DC
// is the sum of the 64 values, at most 64 x 255.
using LumaCoefficients = std::array<std::int32_t, 64>;

LumaCoefficients ForwardLuma(const int* y) {
  static const auto cosines = [] {
    std::array<std::array<double, 8>, 8> c{};
    for (int x = 0; x < 8; ++x) {
      for (int u = 0; u < 8; ++u) {
        c[x][u] =
            (u == 0 ? std::sqrt(0.5) : 1.0) * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
      }
    }
    return c;
  }();
  // Separable over the cosine table. Each sum adds its eight products in index order; the loops
  // are turned so that the eight sums of a row run side by side.
  double rows[64];
  for (int yy = 0; yy < 8; ++yy) {
    double sum[8] = {};
    for (int xx = 0; xx < 8; ++xx) {
      const double value = y[yy * 8 + xx];
      for (int u = 0; u < 8; ++u) sum[u] += value * cosines[xx][u];
    }
    std::copy_n(sum, 8, rows + yy * 8);
  }
  LumaCoefficients out;
  for (int v = 0; v < 8; ++v) {
    double sum[8] = {};
    for (int yy = 0; yy < 8; ++yy) {
      const double c = cosines[yy][v];
      for (int u = 0; u < 8; ++u) sum[u] += rows[yy * 8 + u] * c;
    }
    for (int u = 0; u < 8; ++u) {
      out[static_cast<std::size_t>(v * 8 + u)] =
          static_cast<std::int32_t>(RoundHalfAway(2.0 * sum[u]));
    }
  }
  return out;
}

// ForwardLuma of the flat tiles of every luma value 0-255.
const std::array<LumaCoefficients, 256>& FlatLuma() {
  static const auto table = [] {
    std::array<LumaCoefficients, 256> t{};
    for (int v = 0; v < 256; ++v) {
      int y[64];
      std::fill_n(y, 64, v);
      t[static_cast<std::size_t>(v)] = ForwardLuma(y);
    }
    return t;
  }();
  return table;
}

}  // namespace

PhotoValues ForwardPhoto(const TilePixels& tile, DcPredictors& predictors) {
  int y[64], c1[64], c2[64];
  // A tile of one colour (flat backgrounds are common) needs the colour transform once.
  const bool one_colour =
      std::all_of(tile.begin() + 1, tile.end(), [&tile](std::uint32_t w) { return w == tile[0]; });
  for (int i = 0; i < (one_colour ? 1 : 64); ++i) {
    const int b0 = tile[i] & 0xFF, b1 = (tile[i] >> 8) & 0xFF, b2 = (tile[i] >> 16) & 0xFF;
    y[i] = (612 * b0 + 1202 * b1 + 233 * b2 + 1024) >> 11;
    c1[i] = (-346 * b0 - 678 * b1 + 1024 * b2 + 1024) >> 11;
    c2[i] = (1024 * b0 - 857 * b1 - 167 * b2 + 1024) >> 11;
  }
  PhotoValues out{};
  // A tile of one luma value takes its coefficients from a table computed by the same transform.
  const bool flat = one_colour || std::all_of(y + 1, y + 64, [&y](int v) { return v == y[0]; });
  LumaCoefficients coefficients;
  if (flat) {
    coefficients = FlatLuma()[static_cast<std::size_t>(y[0])];
  } else {
    coefficients = ForwardLuma(y);
  }
  for (int i = 0; i < 64; ++i) {
    const std::int64_t coef = coefficients[static_cast<std::size_t>(i)];
    if (i == 0) {
      const int dc = static_cast<int>(std::clamp<std::int64_t>(coef * 341 / 65536, 0, 127));
      out[0] = Mod128(dc - predictors.luma);
      predictors.luma = dc;
    } else if (coef != 0) {  // a zero coefficient quantises to 0, already in `out`
      const std::int64_t r = kReciprocal[static_cast<std::size_t>(i)];
      out[static_cast<std::size_t>(i)] =
          Mod128(CompressAc(static_cast<int>((coef * r + 32768) >> 16)));
    }
  }
  // Chroma: the four lowest frequencies only. Of one colour (only c[0] is set), the row sums are
  // equal and their differences 0, so only the DC remains.
  auto chroma = [one_colour](const int* c, int& dc, int& f01, int& f10, int& f11) {
    constexpr std::int64_t kDiv = std::int64_t{1} << 22;
    if (one_colour) {
      const std::int64_t s0 = 8 * (181 * (8 * static_cast<std::int64_t>(c[0])));
      dc = static_cast<int>(std::clamp<std::int64_t>(181 * s0 / kDiv, -64, 63));
      f01 = f10 = f11 = 0;
      return;
    }
    std::int64_t r0[8], r1[8];
    auto pair_sum = [](const std::int64_t* x, int stride) {
      return 251 * (x[0] - x[7 * stride]) + 213 * (x[stride] - x[6 * stride]) +
             142 * (x[2 * stride] - x[5 * stride]) + 50 * (x[3 * stride] - x[4 * stride]);
    };
    for (int row = 0; row < 8; ++row) {
      std::int64_t v[8];
      for (int x = 0; x < 8; ++x) v[x] = c[row * 8 + x];
      r0[row] = 181 * (v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7]);
      r1[row] = pair_sum(v, 1);
    }
    std::int64_t s0 = 0, s1 = 0;
    for (int row = 0; row < 8; ++row) s0 += r0[row], s1 += r1[row];
    dc = static_cast<int>(std::clamp<std::int64_t>(181 * s0 / kDiv, -64, 63));
    f01 = static_cast<int>(std::clamp<std::int64_t>(181 * s1 / kDiv, -63, 64));
    f10 = static_cast<int>(std::clamp<std::int64_t>(pair_sum(r0, 1) / kDiv, -63, 64));
    f11 = static_cast<int>(std::clamp<std::int64_t>(pair_sum(r1, 1) / kDiv, -63, 64));
  };
  int dc1, dc2, a, b, c;
  chroma(c1, dc1, a, b, c);
  out[kC1_01] = Mod128(a), out[kC1_10] = Mod128(b), out[kC1_11] = Mod128(c);
  chroma(c2, dc2, a, b, c);
  out[kC2_01] = Mod128(a), out[kC2_10] = Mod128(b), out[kC2_11] = Mod128(c);
  out[kC1Dc] = Mod128(dc1 - predictors.c1);
  out[kC2Dc] = Mod128(dc2 - predictors.c2);
  predictors.c1 = dc1;
  predictors.c2 = dc2;
  return out;
}

TilePixels InversePhoto(const PhotoValues& values, DcPredictors& predictors) {
  predictors.luma = (predictors.luma + values[0]) % 128;
  predictors.c1 = ((predictors.c1 + Signed7(values[kC1Dc]) + 64) % 128 + 128) % 128 - 64;
  predictors.c2 = ((predictors.c2 + Signed7(values[kC2Dc]) + 64) % 128 + 128) % 128 - 64;

  // Most coefficients of a photo tile are 0, so only the non-zero ones and the rows holding
  // them enter the (exact, integer) sums.
  std::int64_t f[64];
  bool row_used[8] = {};
  f[0] = predictors.luma * 24;
  row_used[0] = f[0] != 0;
  for (int i = 1; i < 64; ++i) {
    const std::uint8_t value = values[static_cast<std::size_t>(i)];
    f[i] = value == 0 ? 0 : ExpandAc(Signed7(value)) * kQuant[static_cast<std::size_t>(i)];
    row_used[i / 8] = row_used[i / 8] || f[i] != 0;
  }
  // Without luma AC and chroma AC values every pixel is the same.
  bool flat = true;
  for (int i = 1; i < 64 && flat; ++i) flat = f[i] == 0;
  for (int slot : {kC1_01, kC2_01, kC1_10, kC2_10, kC1_11, kC2_11}) {
    flat = flat && values[static_cast<std::size_t>(slot)] == 0;
  }
  const auto& k = Basis();
  if (flat) {
    // The general sums below with only the DCs non-zero.
    const std::int64_t t = (k[0][0] * (k[0][0] * f[0]) + (std::int64_t{1} << 25)) >> 26;
    const std::int64_t c1 = (724 * (724 * std::int64_t{predictors.c1}) + 512) >> 16;
    const std::int64_t c2 = (724 * (724 * std::int64_t{predictors.c2}) + 512) >> 16;
    TilePixels px;
    px.fill(OutputPixel(t, c1, c2));
    return px;
  }
  // Inverse DCT at four times the orthonormal scale, separable, basis scaled by 2^13.
  std::int64_t sums[64];
  bool any_row = false;
  for (int v = 0; v < 8; ++v) {
    if (!row_used[v]) continue;
    std::int64_t tmp[8] = {};
    for (int u = 0; u < 8; ++u) {
      const std::int64_t c = f[v * 8 + u];
      if (c == 0) continue;
      for (int x = 0; x < 8; ++x)
        tmp[x] += k[static_cast<std::size_t>(u)][static_cast<std::size_t>(x)] * c;
    }
    for (int yy = 0; yy < 8; ++yy) {
      const std::int64_t c = k[static_cast<std::size_t>(v)][static_cast<std::size_t>(yy)];
      for (int x = 0; x < 8; ++x) {
        sums[yy * 8 + x] = (any_row ? sums[yy * 8 + x] : 0) + c * tmp[x];
      }
    }
    any_row = true;
  }
  std::int64_t t[64];
  for (int i = 0; i < 64; ++i) t[i] = any_row ? (sums[i] + (std::int64_t{1} << 25)) >> 26 : 0;

  static constexpr std::int64_t kPair[4] = {1004, 850, 569, 200};
  auto chroma = [](int dc, int f01, int f10, int f11, std::int64_t* out) {
    std::int64_t rows[2][8];
    const int x0[2] = {dc, f10}, x1[2] = {f01, f11};
    for (int v = 0; v < 2; ++v) {
      const std::int64_t b = 724 * static_cast<std::int64_t>(x0[v]);
      for (int i = 0; i < 4; ++i) {
        rows[v][i] = b + kPair[i] * x1[v];
        rows[v][7 - i] = b - kPair[i] * x1[v];
      }
    }
    for (int x = 0; x < 8; ++x) {
      const std::int64_t b = 724 * rows[0][x] + 512;
      for (int i = 0; i < 4; ++i) {
        out[i * 8 + x] = (b + kPair[i] * rows[1][x]) >> 16;
        out[(7 - i) * 8 + x] = (b - kPair[i] * rows[1][x]) >> 16;
      }
    }
  };
  std::int64_t c1[64], c2[64];
  chroma(predictors.c1, Signed7(values[kC1_01]), Signed7(values[kC1_10]), Signed7(values[kC1_11]),
         c1);
  chroma(predictors.c2, Signed7(values[kC2_01]), Signed7(values[kC2_10]), Signed7(values[kC2_11]),
         c2);

  TilePixels px;
  for (std::size_t i = 0; i < 64; ++i) px[i] = OutputPixel(t[i], c1[i], c2[i]);
  return px;
}

}  // namespace kx::screen
