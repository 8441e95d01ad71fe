#pragma once
// Item bytes, command codes and limits of a screen update, shared by the encoder and the decoder.
// An update is a sequence of items, each starting with one byte: 0xFB fine row record, 0xFC coarse
// row record, 0xFD repeated record, 0xFE command. docs/screen-codec.md describes the layout.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx::screen {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kFineRecord = 0xFB;
inline constexpr std::uint8_t kCoarseRecord = 0xFC;
inline constexpr std::uint8_t kRepeatedRecord = 0xFD;
inline constexpr std::uint8_t kCommand = 0xFE;

enum Command : std::uint8_t {
  kEndOfUpdate = 0x01,
  kCompressedUpdate = 0x03,
  kRowPosition = 0x04,
  kCursorShape = 0x06,
  kCursorPosition = 0x07,
  kRowCodecStart = 0x08,
  kCursorMovedLocally = 0x09,
  kDragNotify18 = 0x18,
  kDragNotify19 = 0x19,
  kDragNotify1A = 0x1A,
  kDragNotify1B = 0x1B,
  kBlockData = 0x80,
  kBlockDataComplete = 0x81,
  kBlockCodecStart = 0x82,
};

// Row positions are 12 bits, so neither side handles a screen larger than this.
inline constexpr int kMaxScreenSide = 4096;
// The row cache of the encoder and the record ring of the decoder.
inline constexpr std::uint32_t kRowCacheSize = 21097;
inline constexpr std::uint32_t kMaxRepeatDistance = 71087;
inline constexpr std::uint32_t kRecordRingSize = 71093;
// A compressed update never carries more than this many deflated bytes ...
inline constexpr std::size_t kMaxDeflated = 65500;
// ... nor inflates to more than this.
inline constexpr std::size_t kMaxInflated = 65521;
// Updates below this size are sent as they are.
inline constexpr std::size_t kMinCompressible = 51;

inline void PutU16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutU32(Bytes& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace kx::screen
