/*
 * Builds the brushed-metal bitmap: the size is clamped, and a given colour gives a plain fill.
 * Otherwise each row is the base row plus random streaks. A generated row is held back as above,
 * because the next row's streaks still brighten it; only then does WriteRow copy it out.
 */
#include "uikit/metal_background.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kx::uikit {
namespace {

constexpr int kStreaksPerRow = 81;

using Row = std::vector<std::array<int, 3>>;  // red, green, blue

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

Row BaseRow(int width) {
  Row row(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Integer division truncates toward zero. With width 100, x 0 gives e = -14 - 25 = -39, which
    // as bytes is blue 217, green 221 and red 225.
    const int e = (x - width) / 7 - 25;
    row[static_cast<std::size_t>(x)] = {(e + 8) & 0xFF, (e + 4) & 0xFF, e & 0xFF};
  }
  return row;
}

void Streak(Row& row, Row* above, int width, const std::function<double()>& random) {
  // The three random() calls come in this order for every streak, so a scripted source always
  // gives the same picture.
  double r = 0.025 + 0.025 * random();
  const double s = 0.8 + 0.16 * random();
  int x = static_cast<int>(std::floor(random() * (width + 30))) - 30;
  // r shrinks before the x < 0 skip, so the part of a streak left of the bitmap still uses up its
  // strength.
  for (; x < width && r >= 0.01; ++x) {
    r *= s;
    if (x < 0) continue;
    for (int& c : row[static_cast<std::size_t>(x)]) c = RoundHalfEven((c - 160) * (1 - r) + 160);
    if (above == nullptr) continue;
    for (int& c : (*above)[static_cast<std::size_t>(x)]) {
      c = std::min(255, RoundHalfEven(c * (1 + r / 3)));
    }
  }
}

void WriteRow(SkinBitmap& bitmap, int y, const Row& row) {
  for (int x = 0; x < bitmap.width; ++x) {
    const auto& [red, green, blue] = row[static_cast<std::size_t>(x)];
    bitmap.Set(x, y,
               Rgb{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                   static_cast<std::uint8_t>(blue)}
                   .Packed());
  }
}

}  // namespace

SkinBitmap MakeMetalBackground(int width, int height, const std::optional<Rgb>& plain,
                               const std::function<double()>& random) {
  width = std::clamp(width, 0, kMaxMetalWidth);
  height = std::clamp(height, 0, kMaxMetalHeight);
  if (width == 0 || height == 0) return {};
  if (plain) return SkinBitmap(width, height, plain->Packed());

  SkinBitmap bitmap(width, height, 0);
  const Row base = BaseRow(width);
  Row above;
  // The loop runs height + 1 times; the last row built is never written and only brightens the
  // bottom row.
  for (int y = 0; y <= height; ++y) {
    Row row = base;
    for (int i = 0; i < kStreaksPerRow; ++i) Streak(row, y > 0 ? &above : nullptr, width, random);
    if (y > 0) WriteRow(bitmap, y - 1, above);
    above = std::move(row);
  }
  return bitmap;
}

}  // namespace kx::uikit
