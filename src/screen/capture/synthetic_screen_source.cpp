/*
 * Implements ScreenSource over an in-memory 0x00RRGGBB buffer that tests draw into. BeginCycle
 * counts cycles and latches the failure switch, so ReadRow for the cycle either fills rows with
 * FailedRowWord or converts the stored row with ConvertRow32. Drawing calls clip to the buffer and
 * clear the top byte of each colour. Window is built from FillRect, Gradient and Text, and
 * ScrollUp is a CopyRect inside one rectangle. Patterns depend only on arguments and Hash, so
 * equal calls draw equal pixels.
 */
#include "screen/capture/synthetic_screen_source.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "screen/capture/pixel_convert.h"

namespace kx::screen {
namespace {

// Moves each of the three low colour bytes num/den of the way from a towards b using integer
// division; the top byte stays 0. Example: 0x00 to 0xFF at 1/2 gives 127.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int num, int den) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF),
              cb = static_cast<int>((b >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(ca + (cb - ca) * num / den) << shift;
  }
  return out;
}

// Mixes the bits with xor-shifts and multiplications, giving a repeatable pattern source for
// Photo, Text and Window.
std::uint32_t Hash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

}  // namespace

// width_ and height_ stay 0 until Resize sets them. The cursor is a visible 4 x 4 shape (handle 1)
// whose pixels are all 0.
SyntheticScreenSource::SyntheticScreenSource(int width, int height, std::uint32_t background)
    : width_(0), height_(0) {
  Resize(width, height);
  std::fill(pixels_.begin(), pixels_.end(), background & 0x00FFFFFF);
  cursor_.shape.handle = 1;
  cursor_.shape.width = cursor_.shape.height = 4;
  cursor_.shape.pixels.assign(16, 0);
}

// Throws before changing anything when a side is out of range; geometry_.depth keeps its value.
void SyntheticScreenSource::Resize(int width, int height) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    throw std::invalid_argument("synthetic screen size out of range");
  }
  width_ = width;
  height_ = height;
  geometry_.width = width;
  geometry_.height = height;
  pixels_.assign(static_cast<std::size_t>(width) * height, 0);
}

// The switch is read here, so set_capture_fails takes effect from the next cycle, not the one in
// progress.
bool SyntheticScreenSource::BeginCycle() {
  ++cycles_;
  failed_ = capture_fails_;
  return !failed_;
}

void SyntheticScreenSource::ReadRow(int y, std::span<PixelWord> out) {
  if (failed_) {
    std::fill(out.begin(), out.end(), FailedRowWord());
    return;
  }
  // The source span is cut to the shorter of out and the stored width, so a row is never read past
  // its end.
  const std::size_t n = std::min(out.size(), static_cast<std::size_t>(width_));
  ConvertRow32(
      std::span<const std::uint32_t>(pixels_.data() + static_cast<std::size_t>(y) * width_, n),
      out);
}

void SyntheticScreenSource::FillRect(int x, int y, int w, int h, std::uint32_t colour) {
  const int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
  for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
    for (int col = x0; col < x1; ++col) at(col, row) = colour & 0x00FFFFFF;
  }
}

void SyntheticScreenSource::Gradient(int x, int y, int w, int h, std::uint32_t left,
                                     std::uint32_t right) {
  for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
    for (int col = std::max(x, 0); col < std::min(x + w, width_); ++col) {
      // The column's offset is measured within the full rectangle, so clipping does not stretch
      // the gradient; a width of 1 uses divisor 1. Example: w 5 and offset 2 give 2/4, the
      // midpoint.
      at(col, row) = Mix(left, right, col - x, std::max(w - 1, 1));
    }
  }
}

void SyntheticScreenSource::Photo(int x, int y, int w, int h, std::uint32_t seed) {
  for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
    for (int col = std::max(x, 0); col < std::min(x + w, width_); ++col) {
      // u and v are offsets in the unclipped rectangle. The noise, 0..15, is added to red and
      // green and subtracted from blue before each channel is clamped to 0..255.
      const int u = col - x, v = row - y;
      const int noise =
          static_cast<int>(Hash(seed ^ static_cast<std::uint32_t>(u * 7919 + v * 104729)) & 15);
      const int r = std::clamp(128 + (u * 3 % 200) - v / 3 + noise, 0, 255);
      const int g = std::clamp(90 + (v * 2 % 150) + noise, 0, 255);
      const int b = std::clamp(60 + ((u + v) % 180) - noise, 0, 255);
      at(col, row) = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    }
  }
}

// Each non-space character is a 5-wide, 9-high grid of one-pixel cells at a 7-pixel pitch,
// starting one row below y. Cell k uses hash bit k mod 32, so cells 32..44 repeat bits 0..12.
// Characters above 'Z' skip the ninth row, and spaces advance without drawing.
void SyntheticScreenSource::Text(int x, int y, const char* text, std::uint32_t ink) {
  for (int i = 0; text[i] != 0; ++i) {
    if (text[i] == ' ') continue;
    const std::uint32_t bits = Hash(static_cast<unsigned char>(text[i]));
    for (int cell = 0; cell < 45; ++cell) {
      if (((bits >> (cell % 32)) & 1) == 0 || (cell / 5 == 8 && text[i] > 'Z')) continue;
      const int px = x + i * 7 + cell % 5, py = y + 1 + cell / 5;
      if (px >= 0 && px < width_ && py >= 0 && py < height_) at(px, py) = ink & 0x00FFFFFF;
    }
  }
}

// Draws a grey body, an 18-row gradient title inset by 2 pixels, and a white client area from row
// 22. Text lines sit 14 rows apart from row 26, and a line is drawn only while its row plus 12
// stays below h.
void SyntheticScreenSource::Window(int x, int y, int w, int h, int lines, std::uint32_t seed) {
  FillRect(x, y, w, h, 0x00C0C0C0);
  Gradient(x + 2, y + 2, w - 4, 18, 0x00000080, 0x001084D0);
  Text(x + 6, y + 5, "Dokument - Editor", 0x00FFFFFF);
  FillRect(x + 2, y + 22, w - 4, h - 24, 0x00FFFFFF);
  static const char* const kWords[] = {"Lorem", "ipsum",      "dolor",      "sit",
                                       "amet,", "consetetur", "sadipscing", "elitr,",
                                       "sed",   "diam",       "nonumy",     "eirmod"};
  for (int line = 0; line < lines && 26 + line * 14 + 12 < h; ++line) {
    int col = x + 6;
    for (std::uint32_t word = 0; word < 10; ++word) {
      // Words are picked by hash from seed, line and word index, each followed by one 7-pixel
      // space. A line ends at the first word that would pass the 6-pixel right margin.
      const char* text = kWords[Hash(seed + static_cast<std::uint32_t>(line) * 31 + word) % 12];
      const int len = static_cast<int>(std::strlen(text));
      if (col + len * 7 > x + w - 6) break;
      Text(col, y + 26 + line * 14, text, 0x00202020);
      col += (len + 1) * 7;
    }
  }
}

// Copies the rectangle from dy rows lower onto its top, leaving the bottom dy rows unchanged.
void SyntheticScreenSource::ScrollUp(int x, int y, int w, int h, int dy) {
  CopyRect(x, y + dy, w, h - dy, x, y);
}

// Reading the whole source into a temporary first keeps overlapping moves correct. Source pixels
// off the screen copy as 0, and target pixels off the screen are skipped.
void SyntheticScreenSource::CopyRect(int x, int y, int w, int h, int to_x, int to_y) {
  std::vector<std::uint32_t> copy;
  copy.reserve(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0));
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int sx = x + col, sy = y + row;
      copy.push_back(sx >= 0 && sx < width_ && sy >= 0 && sy < height_ ? at(sx, sy) : 0);
    }
  }
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int tx = to_x + col, ty = to_y + row;
      if (tx >= 0 && tx < width_ && ty >= 0 && ty < height_) {
        at(tx, ty) = copy[static_cast<std::size_t>(row) * w + col];
      }
    }
  }
}

}  // namespace kx::screen
