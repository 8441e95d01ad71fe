/*
 * Parses a recording stream in two stages. ReadHeader takes the fixed 577 bytes, checks the magic,
 * the format numbers, the version length against its bound and the header length field, then reads
 * the version text. Next then reads one record head and its data per call. All reading goes
 * through ReadExactly, which advances offset_, and every failure goes through Fail, which stores
 * the message with that offset.
 */
#include "session/recording/kxl_reader.h"

#include <algorithm>
#include <utility>

#include "foundation/win1252.h"
#include "session/recording/kxl_bytes.h"

namespace kx::session::recording {
namespace {

// The length byte is at most 255 and each field has 255 bytes after it, so the view stays inside
// the 577-byte buffer at both comment offsets.
std::string Comment(const char* field) {
  const auto length = static_cast<unsigned char>(field[0]);
  return foundation::Win1252ToUtf8(std::string_view(field + 1, length));
}

}  // namespace

bool KxlReader::ReadHeader(KxlHeader& header) {
  std::string fixed;
  if (!ReadExactly(fixed, kKxlVersionTextOffset)) return Fail("file too short for a header");
  const char* p = fixed.data();
  if (detail::GetU32(p) != kKxlMagic) return Fail("not a recording (wrong magic)");
  if (detail::GetU32(p + 4) != kKxlFormatA || detail::GetU32(p + 8) != kKxlFormatB ||
      static_cast<std::uint8_t>(p[568]) != kKxlFormatC) {
    return Fail("unknown format numbers");
  }
  const std::uint32_t version_length = detail::GetU32(p + 573);
  // Bounding the length first also keeps the sum below from wrapping around in 32 bits and
  // matching by accident.
  if (version_length > kKxlMaxVersionTextBytes) return Fail("version text too long");
  if (detail::GetU32(p + 12) != kKxlHeaderFixedLength + version_length) {
    return Fail("header length does not match the version text");
  }
  std::string version;
  if (!ReadExactly(version, version_length)) return Fail("file ends inside the version text");

  header.session_start = detail::GetF64(p + 16);
  header.end_time = detail::GetF64(p + 24);
  header.first_record_time = detail::GetF64(p + 32);
  header.last_record_time = detail::GetF64(p + 40);
  header.record_count = detail::GetU32(p + 48);
  header.comment1 = Comment(p + 52);
  header.comment2 = Comment(p + 308);
  header.write_errors = detail::GetU32(p + 564);
  header.recorded_ms = detail::GetU32(p + 569);
  header.version_text = foundation::Win1252ToUtf8(version);
  return true;
}

KxlReadStatus KxlReader::Next(KxlRecord& record) {
  std::string head;
  const std::uint64_t start = offset_;
  if (!ReadExactly(head, kKxlRecordHeadBytes)) {
    // Zero bytes consumed means the file ended exactly at a record boundary, the only clean end; a
    // partial head is damage.
    if (offset_ == start) return KxlReadStatus::kEnd;
    Fail("file ends inside a record head");
    return KxlReadStatus::kMalformed;
  }
  const auto flags = static_cast<std::uint8_t>(head[5]);
  if ((flags & ~(kKxlReceivedFlag | kKxlLocalShowsFlag)) != 0) {
    Fail("unknown record flags");
    return KxlReadStatus::kMalformed;
  }
  const std::uint32_t length = detail::GetU32(head.data() + 6);
  if (length > kKxlMaxRecordData) {
    Fail("record data too long");
    return KxlReadStatus::kMalformed;
  }
  std::string data;
  if (!ReadExactly(data, length)) {
    Fail("file ends inside record data");
    return KxlReadStatus::kMalformed;
  }
  // The record is filled only after every check passed, so on kMalformed it keeps its previous
  // content.
  record.time_ms = detail::GetU32(head.data());
  record.kind = static_cast<std::uint8_t>(head[4]);
  record.received = (flags & kKxlReceivedFlag) != 0;
  record.local_shows = (flags & kKxlLocalShowsFlag) != 0;
  record.data = std::move(data);
  return KxlReadStatus::kRecord;
}

bool KxlReader::Fail(std::string message) {
  // offset_ already includes the bytes that a failed read still consumed, so the message points
  // past them.
  error_ = std::move(message) + " (at offset " + std::to_string(offset_) + ")";
  return false;
}

bool KxlReader::ReadExactly(std::string& out, std::size_t n) {
  // Grows in steps, so a length field larger than the file never allocates its full value.
  constexpr std::size_t kStep = 64 * 1024;
  out.clear();
  // An n of zero returns true with an empty out. Example: n of 150000 reads 65536, 65536, then
  // 18928, so memory grows only as far as the stream really delivers.
  while (out.size() < n) {
    const std::size_t want = std::min(kStep, n - out.size());
    const std::size_t had = out.size();
    out.resize(had + want);
    in_.read(out.data() + had, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in_.gcount());
    offset_ += got;
    if (got < want) {
      out.resize(had + got);
      return false;
    }
  }
  return true;
}

}  // namespace kx::session::recording
