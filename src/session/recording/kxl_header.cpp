/*
 * Turns a KxlHeader into the header bytes the reader checks. The fields are fixed-width and
 * little-endian, with two 256-byte comment fields, and the version text comes last. Only the
 * version text varies in length, so re-encoding with the same version text always gives the same
 * size.
 */
#include "session/recording/kxl_header.h"

#include <stdexcept>

#include "foundation/win1252.h"
#include "session/recording/kxl_bytes.h"

namespace kx::session::recording {
namespace {

// Writes a fixed 256-byte field: the length byte, the text cut to 255 bytes, then zero padding, so
// comment2 and every later field keep fixed offsets.
void PutComment(std::string& out, std::string_view utf8) {
  std::string bytes = foundation::Utf8ToWin1252(utf8);
  if (bytes.size() > kKxlCommentBytes) bytes.resize(kKxlCommentBytes);
  out += static_cast<char>(bytes.size());
  out += bytes;
  out.append(kKxlCommentBytes - bytes.size(), '\0');
}

}  // namespace

std::string EncodeKxlHeader(const KxlHeader& header) {
  const std::string version = foundation::Utf8ToWin1252(header.version_text);
  if (version.size() > kKxlMaxVersionTextBytes) {
    throw std::length_error("recording version text too long");
  }
  const auto version_length = static_cast<std::uint32_t>(version.size());

  std::string out;
  out.reserve(kKxlVersionTextOffset + version.size());
  detail::PutU32(out, kKxlMagic);
  detail::PutU32(out, kKxlFormatA);
  detail::PutU32(out, kKxlFormatB);
  // With a 10-byte version text this field holds 571, and the whole header is 587 bytes.
  detail::PutU32(out, kKxlHeaderFixedLength + version_length);
  detail::PutF64(out, header.session_start);
  detail::PutF64(out, header.end_time);
  detail::PutF64(out, header.first_record_time);
  detail::PutF64(out, header.last_record_time);
  detail::PutU32(out, header.record_count);
  PutComment(out, header.comment1);
  PutComment(out, header.comment2);
  detail::PutU32(out, header.write_errors);
  out += static_cast<char>(kKxlFormatC);
  detail::PutU32(out, header.recorded_ms);
  detail::PutU32(out, version_length);
  out += version;
  return out;
}

}  // namespace kx::session::recording
