#pragma once
// The whiteboard's pointer record (MsgKind::kWhiteboardPointer), 9 bytes, little-endian:
//   0  u16   x, or the sub-code
//   2  u16   y, or the value (a signed value travels in 16 bits: -1 arrives as 65535)
//   4  u8    kind (PointerKind)
//   5  i32   sender's user number; the receiver does not use it
// A record shorter than 9 bytes is refused; bytes beyond the ninth are ignored. The kind byte is
// kept as it came: a kind this program does not know is the caller's to ignore.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kx::collab::whiteboard {

inline constexpr std::size_t kPointerRecordBytes = 9;

enum class PointerKind : std::uint8_t {
  kMouseDown = 0,  // made by the shower from the remote mouse, never sent
  kMouseMove = 1,
  kMouseUp = 2,
  kSelectTool = 3,  // sub-code: the tool's wire code
  kClear = 4,       // sub-code: ClearCode
  kWidth = 6,       // sub-code: the pen width
  kNotice = 8,      // sub-code: NoticeCode, value: its value; for the viewer
};
std::string_view ToString(PointerKind kind);

enum class ClearCode : std::uint16_t {
  kDrawings = 1,
  kToWhite = 2,
};

enum class NoticeCode : std::uint16_t {
  kParticipantMayDraw = 0,  // value -1 (65535) on, 1 off
  kStillImage = 1,          // value 1 on
  kDrawingChanged = 2,
};
std::string_view ToString(NoticeCode code);

struct WhiteboardPointer {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint8_t kind = 0;
  std::int32_t sender = 0;

  friend bool operator==(const WhiteboardPointer&, const WhiteboardPointer&) = default;
};

std::array<std::uint8_t, kPointerRecordBytes> EncodeWhiteboardPointer(
    const WhiteboardPointer& pointer);
// Nothing when the record is shorter than 9 bytes.
std::optional<WhiteboardPointer> DecodeWhiteboardPointer(std::span<const std::uint8_t> data);

// The records the viewer and the shower send.
WhiteboardPointer SelectToolRecord(std::uint16_t wire_code, std::int32_t sender);
WhiteboardPointer WidthRecord(int width, std::int32_t sender);
WhiteboardPointer ClearRecord(ClearCode code, std::int32_t sender);
WhiteboardPointer NoticeRecord(NoticeCode code, int value, std::int32_t sender);

}  // namespace kx::collab::whiteboard
