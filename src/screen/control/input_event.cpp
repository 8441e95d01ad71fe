/*
 * Builds the 32-bit event words: KindBits puts the kind in the top byte, and Parts masks each
 * coordinate to 11 bits.
 */
#include "screen/control/input_event.h"

#include <algorithm>

namespace kx::screen::control {
namespace {

std::uint32_t KindBits(EventKind kind) { return static_cast<std::uint32_t>(kind) << 24; }

std::uint32_t Parts(int x, int y) {
  return (static_cast<std::uint32_t>(x) & 0x7FF) | ((static_cast<std::uint32_t>(y) & 0x7FF) << 11);
}

}  // namespace

InputEvent InputEvent::Key(int virtual_key, bool released) {
  return InputEvent(KindBits(EventKind::kKey) | (static_cast<std::uint32_t>(virtual_key) & 0xFF) |
                    (released ? 0x10000u : 0u));
}

InputEvent InputEvent::Command(int number) {
  return InputEvent(KindBits(EventKind::kCommand) | (static_cast<std::uint32_t>(number) & 0xFFFF));
}

InputEvent InputEvent::Pointer(EventKind kind, int x, int y) {
  return InputEvent(KindBits(kind) | Parts(x, y));
}

InputEvent InputEvent::HighParts(int x_high, int y_high) {
  return InputEvent(KindBits(EventKind::kHighParts) | Parts(x_high, y_high));
}

PointerWords InputEvent::EncodePointer(EventKind kind, int x, int y) {
  if (kind != EventKind::kMove) {
    // Values already above kMaxCoordinate are clamped anyway, and skipping the offset for them
    // keeps the addition from overflowing int.
    x = x > kMaxCoordinate ? x : x + kOffsetX;
    y = y > kMaxCoordinate ? y : y + kOffsetY;
  }
  x = std::clamp(x, 0, kMaxCoordinate);
  y = std::clamp(y, 0, kMaxCoordinate);
  PointerWords out;
  // A left press at (3000, 100) is sent as (3007, 124): first a high-parts word (1, 0), then the
  // press with parts (959, 124).
  if (x >= kLowSpan || y >= kLowSpan) {
    out.words[out.count++] = HighParts(x / kLowSpan, y / kLowSpan).word();
  }
  out.words[out.count++] = Pointer(kind, x % kLowSpan, y % kLowSpan).word();
  return out;
}

}  // namespace kx::screen::control
