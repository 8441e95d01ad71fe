/*
 * Packs and unpacks the 9-byte whiteboard pointer record, and builds the control records (tool
 * choice, pen width, clear, notice) that carry a sub-code in x and a value in y.
 * EncodeWhiteboardPointer writes x, y, kind and sender little-endian. DecodeWhiteboardPointer
 * reverses that and refuses input shorter than the record. The ToString functions name kinds and
 * notice codes, with "unknown" for any other value.
 */
#include "collab/whiteboard/whiteboard_pointer.h"

namespace kx::collab::whiteboard {

std::string_view ToString(PointerKind kind) {
  switch (kind) {
    case PointerKind::kMouseDown:
      return "mouse down";
    case PointerKind::kMouseMove:
      return "mouse move";
    case PointerKind::kMouseUp:
      return "mouse up";
    case PointerKind::kSelectTool:
      return "select tool";
    case PointerKind::kClear:
      return "clear";
    case PointerKind::kWidth:
      return "width";
    case PointerKind::kNotice:
      return "notice";
  }
  // The kind byte comes from the wire and may hold any value, such as 5 or 7, that no case
  // matches; the switch then falls through to here.
  return "unknown";
}

std::string_view ToString(NoticeCode code) {
  switch (code) {
    case NoticeCode::kParticipantMayDraw:
      return "participant may draw";
    case NoticeCode::kStillImage:
      return "still image";
    case NoticeCode::kDrawingChanged:
      return "drawing changed";
  }
  return "unknown";
}

std::array<std::uint8_t, kPointerRecordBytes> EncodeWhiteboardPointer(
    const WhiteboardPointer& pointer) {
  // Converting to unsigned first keeps the right shifts well defined for a negative sender: -1
  // becomes 0xFFFFFFFF and is written as four 0xFF bytes.
  const auto sender = static_cast<std::uint32_t>(pointer.sender);
  return {static_cast<std::uint8_t>(pointer.x),
          static_cast<std::uint8_t>(pointer.x >> 8),
          static_cast<std::uint8_t>(pointer.y),
          static_cast<std::uint8_t>(pointer.y >> 8),
          pointer.kind,
          static_cast<std::uint8_t>(sender),
          static_cast<std::uint8_t>(sender >> 8),
          static_cast<std::uint8_t>(sender >> 16),
          static_cast<std::uint8_t>(sender >> 24)};
}

std::optional<WhiteboardPointer> DecodeWhiteboardPointer(std::span<const std::uint8_t> data) {
  if (data.size() < kPointerRecordBytes) return std::nullopt;
  WhiteboardPointer pointer;
  // Byte 0 is the low byte, so bytes 0x34, 0x12 give x = 0x1234.
  pointer.x = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  pointer.y = static_cast<std::uint16_t>(data[2] | data[3] << 8);
  pointer.kind = data[4];
  // The four bytes are assembled as unsigned and only then converted, so 0xFF 0xFF 0xFF 0xFF comes
  // back as -1.
  pointer.sender = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(data[5]) | static_cast<std::uint32_t>(data[6]) << 8 |
      static_cast<std::uint32_t>(data[7]) << 16 | static_cast<std::uint32_t>(data[8]) << 24);
  return pointer;
}

WhiteboardPointer SelectToolRecord(std::uint16_t wire_code, std::int32_t sender) {
  // The tool's wire code rides in x, and y stays 0.
  return {wire_code, 0, static_cast<std::uint8_t>(PointerKind::kSelectTool), sender};
}

WhiteboardPointer WidthRecord(int width, std::int32_t sender) {
  // A width outside 0..65535 wraps modulo 65536 in the cast.
  return {static_cast<std::uint16_t>(width), 0, static_cast<std::uint8_t>(PointerKind::kWidth),
          sender};
}

WhiteboardPointer ClearRecord(ClearCode code, std::int32_t sender) {
  return {static_cast<std::uint16_t>(code), 0, static_cast<std::uint8_t>(PointerKind::kClear),
          sender};
}

WhiteboardPointer NoticeRecord(NoticeCode code, int value, std::int32_t sender) {
  // A negative value wraps into 16 bits, so -1 becomes 65535, as the notice codes expect.
  return {static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(value),
          static_cast<std::uint8_t>(PointerKind::kNotice), sender};
}

}  // namespace kx::collab::whiteboard
