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

int Quant(int v, int u) {
  static constexpr int kT[8] = {16, 16, 20, 30, 50, 70, 80, 99};
  return v == 0 && u == 0 ? 24 : kT[std::max(v, u)];
}

// C(u) cos((2x + 1) u pi / 16) scaled by 2^13, for the inverse transform.
const std::array<std::array<std::int64_t, 8>, 8>& Basis() {
  static const auto table = [] {
    std::array<std::array<std::int64_t, 8>, 8> k{};
    for (int x = 0; x < 8; ++x) {
      for (int u = 0; u < 8; ++u) {
        const double c = u == 0 ? std::sqrt(0.5) : 1.0;
        k[x][u] = std::llround(c * std::cos((2 * x + 1) * u * std::numbers::pi / 16) * 8192.0);
      }
    }
    return k;
  }();
  return table;
}

int Signed7(int v) { return v > 64 ? v - 128 : v; }
std::uint8_t Mod128(int v) { return static_cast<std::uint8_t>(((v % 128) + 128) % 128); }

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

}  // namespace

PhotoValues ForwardPhoto(const TilePixels& tile, DcPredictors& predictors) {
  int y[64], c1[64], c2[64];
  for (int i = 0; i < 64; ++i) {
    const int b0 = tile[i] & 0xFF, b1 = (tile[i] >> 8) & 0xFF, b2 = (tile[i] >> 16) & 0xFF;
    y[i] = (612 * b0 + 1202 * b1 + 233 * b2 + 1024) >> 11;
    c1[i] = (-346 * b0 - 678 * b1 + 1024 * b2 + 1024) >> 11;
    c2[i] = (1024 * b0 - 857 * b1 - 167 * b2 + 1024) >> 11;
  }
  PhotoValues out{};
  // Luma: DCT-II at eight times the orthonormal scale (the DC is the sum of the 64 values),
  // separable over a cosine table.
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
  double rows[64];
  for (int yy = 0; yy < 8; ++yy) {
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int xx = 0; xx < 8; ++xx) sum += y[yy * 8 + xx] * cosines[xx][u];
      rows[yy * 8 + u] = sum;
    }
  }
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int yy = 0; yy < 8; ++yy) sum += rows[yy * 8 + u] * cosines[yy][v];
      const auto coef = static_cast<std::int64_t>(std::lround(2.0 * sum));
      if (u == 0 && v == 0) {
        const int dc = static_cast<int>(std::clamp<std::int64_t>(coef * 341 / 65536, 0, 127));
        out[0] = Mod128(dc - predictors.luma);
        predictors.luma = dc;
      } else {
        const std::int64_t r = 8192 / Quant(v, u);
        out[v * 8 + u] = Mod128(CompressAc(static_cast<int>((coef * r + 32768) >> 16)));
      }
    }
  }
  // Chroma: the four lowest frequencies only.
  auto chroma = [](const int* c, int& dc, int& f01, int& f10, int& f11) {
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
    constexpr std::int64_t kDiv = std::int64_t{1} << 22;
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

  std::int64_t f[64];
  f[0] = predictors.luma * 24;
  for (int i = 1; i < 64; ++i) f[i] = ExpandAc(Signed7(values[i])) * Quant(i / 8, i % 8);
  // Inverse DCT at four times the orthonormal scale, separable, basis scaled by 2^13.
  const auto& k = Basis();
  std::int64_t tmp[64];
  for (int v = 0; v < 8; ++v) {
    for (int x = 0; x < 8; ++x) {
      std::int64_t s = 0;
      for (int u = 0; u < 8; ++u) s += k[x][u] * f[v * 8 + u];
      tmp[v * 8 + x] = s;
    }
  }
  std::int64_t t[64];
  for (int yy = 0; yy < 8; ++yy) {
    for (int x = 0; x < 8; ++x) {
      std::int64_t s = 0;
      for (int v = 0; v < 8; ++v) s += k[yy][v] * tmp[v * 8 + x];
      t[yy * 8 + x] = (s + (std::int64_t{1} << 25)) >> 26;
    }
  }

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

  TilePixels px{};
  for (int i = 0; i < 64; ++i) {
    const std::int64_t base = t[i] * 16384;
    const int b0 = Clamp8((base + 22976 * c2[i]) >> 16);
    const int b1 = Clamp8((base - 5632 * c1[i] - 11712 * c2[i]) >> 16);
    const int b2 = Clamp8((base + 29024 * c1[i]) >> 16);
    px[i] = static_cast<std::uint32_t>(b0 | (b1 << 8) | (b2 << 16));
  }
  return px;
}

}  // namespace kx::screen
