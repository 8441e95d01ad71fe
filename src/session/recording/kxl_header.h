#pragma once
// The fixed header at the start of a recording file (".kxl"). See docs/recording.md for the
// layout; all integers are little-endian, texts are Windows-1252 in the file and UTF-8 here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx::session::recording {

inline constexpr std::uint32_t kKxlMagic = 0x0223786B;  // "kx#" and 0x02
inline constexpr std::uint32_t kKxlFormatA = 4;
inline constexpr std::uint32_t kKxlFormatB = 7;
inline constexpr std::uint8_t kKxlFormatC = 3;
// Bytes from offset 16 up to the version text; the header length field holds this plus the
// length of the version text.
inline constexpr std::uint32_t kKxlHeaderFixedLength = 561;
// Offset of the version text, the last field of the header.
inline constexpr std::size_t kKxlVersionTextOffset = 577;
// A comment field is a length byte and room for 255 characters.
inline constexpr std::size_t kKxlCommentBytes = 255;
// No program writes a longer version text; a reader refuses anything above.
inline constexpr std::size_t kKxlMaxVersionTextBytes = 1024;

struct KxlHeader {
  // Date-time values: days since 1899-12-30 with the time of day as the fraction.
  double session_start = 0;
  double end_time = 0;  // 0 until the recording is finished
  double first_record_time = 0;
  double last_record_time = 0;
  std::uint32_t record_count = 0;
  std::string comment1;  // UTF-8; cut to 255 Windows-1252 bytes when written
  std::string comment2;
  std::uint32_t write_errors = 0;  // records that could not be written
  std::uint32_t recorded_ms = 0;   // sum of the recording stretches
  std::string version_text;        // the recording program's version, UTF-8

  bool operator==(const KxlHeader&) const = default;
};

// The header's bytes. Throws std::length_error when the version text is longer than
// kKxlMaxVersionTextBytes in Windows-1252.
std::string EncodeKxlHeader(const KxlHeader& header);

}  // namespace kx::session::recording
