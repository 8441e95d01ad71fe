#pragma once
// InputEvent: one 32-bit word of remote input, as the watcher sends it and the shower replays it.
//
// Bits 24-31 hold the kind, bits 0-23 depend on it: a key event holds the Windows virtual key in
// bits 0-7 and sets bit 16 on release; pointer events hold the low 11 bits of x (bits 0-10) and
// of y (bits 11-21); a command holds its number in bits 0-15; a high-parts event holds x div 2048
// and y div 2048 for the pointer event that follows it.
//
// Pointer coordinates are pixels relative to the shared rectangle. Every pointer kind other than
// a move carries x + 7 and y + 24; the high parts are taken from these values as sent, so a press
// near a multiple of 2048 keeps its high part. Words are plain values; decoding never fails, the
// replayer decides what an unknown kind means.

#include <array>
#include <cstdint>

namespace kx::screen::control {

enum class EventKind : std::uint8_t {
  kKey = 0,
  kMove = 1,
  kLeftDown = 2,
  kLeftUp = 3,
  kRightDown = 4,
  kRightUp = 5,
  kMiddleDown = 6,
  kMiddleUp = 7,
  kWheelAway = 8,     // one notch away from the user (+120)
  kWheelTowards = 9,  // one notch towards the user (-120)
  kCommand = 10,
  kIgnored = 11,
  kHighParts = 12,
};

// Commands carried by command events.
namespace command {
inline constexpr int kCtrlAltDel = 0;
inline constexpr int kCtrlEsc = 1;
inline constexpr int kAltEsc = 2;
inline constexpr int kAltTab = 3;
inline constexpr int kReleaseModifiers = 4;
inline constexpr int kPointerLeftView = 19;
inline constexpr int kDragEntered = 20;
inline constexpr int kDragAction1 = 21;
inline constexpr int kDragAction2 = 22;
inline constexpr int kRestorePointer = 23;
inline constexpr int kMarkDropTarget = 28;
}  // namespace command

// The pointer event and, when a coordinate reaches 2048, the high-parts event before it.
struct PointerWords {
  std::array<std::uint32_t, 2> words{};
  int count = 0;
};

class InputEvent {
 public:
  static constexpr int kOffsetX = 7;
  static constexpr int kOffsetY = 24;
  static constexpr int kLowSpan = 2048;  // 11 bits per coordinate part
  // The largest coordinate the two parts can carry; larger ones are clamped.
  static constexpr int kMaxCoordinate = kLowSpan * kLowSpan - 1;

  explicit constexpr InputEvent(std::uint32_t word = 0) : word_(word) {}

  static InputEvent Key(int virtual_key, bool released);
  static InputEvent Command(int number);
  // A pointer word with the low 11 bits of already offset coordinates.
  static InputEvent Pointer(EventKind kind, int x, int y);
  static InputEvent HighParts(int x_high, int y_high);

  // The words for a pointer event of `kind` at (x, y) relative to the shared rectangle: the
  // offsets are added for every kind but kMove, negative values become 0, and a high-parts word
  // comes first when the sent x or y is 2048 or more.
  static PointerWords EncodePointer(EventKind kind, int x, int y);

  std::uint32_t word() const { return word_; }
  // The kind byte as sent; values above 12 are possible in hostile input.
  int raw_kind() const { return static_cast<int>(word_ >> 24); }
  EventKind kind() const { return static_cast<EventKind>(word_ >> 24); }
  bool is_pointer() const { return raw_kind() >= 1 && raw_kind() <= 9; }

  int virtual_key() const { return static_cast<int>(word_ & 0xFF); }
  bool released() const { return (word_ & 0x10000) != 0; }
  // Pointer and high-parts events: the two 11-bit fields.
  int x_part() const { return static_cast<int>(word_ & 0x7FF); }
  int y_part() const { return static_cast<int>((word_ >> 11) & 0x7FF); }
  int command() const { return static_cast<int>(word_ & 0xFFFF); }

  friend bool operator==(InputEvent, InputEvent) = default;

 private:
  std::uint32_t word_;
};

}  // namespace kx::screen::control
