/*
 * Encodes and decodes the hello record and its answer in a fixed layout. A hello is four 32-bit
 * version numbers, then the check block, then a 32-bit zero. An answer is three bytes (status, key
 * check, direction) followed by the 32-bit agreed build.
 */
#include "session/connection/hello_record.h"

#include <algorithm>

#include "session/connection/record_values.h"

namespace kx::session::connection {

std::vector<std::uint8_t> EncodeHello(const HelloRecord& hello) {
  std::vector<std::uint8_t> out;
  out.reserve(kHelloBytes);
  // The version numbers fill offsets 0, 4, 8 and 12, which DecodeHello reads back; the check block
  // follows at offset 16.
  for (std::int32_t number :
       {hello.version.major, hello.version.minor, hello.version.release, hello.version.build}) {
    PutU32(out, static_cast<std::uint32_t>(number));
  }
  out.insert(out.end(), hello.check.begin(), hello.check.end());
  PutU32(out, 0);
  return out;
}

std::optional<HelloRecord> DecodeHello(std::span<const std::uint8_t> data) {
  // Returns no value for anything shorter than kHelloBytes, so callers such as OnHello treat a
  // short hello as one without a check block. The trailing zero word is not read.
  if (data.size() < kHelloBytes) return std::nullopt;
  HelloRecord hello;
  hello.version.major = static_cast<std::int32_t>(ReadU32(data, 0));
  hello.version.minor = static_cast<std::int32_t>(ReadU32(data, 4));
  hello.version.release = static_cast<std::int32_t>(ReadU32(data, 8));
  hello.version.build = static_cast<std::int32_t>(ReadU32(data, 12));
  std::copy_n(data.begin() + 16, kCheckBlockBytes, hello.check.begin());
  return hello;
}

std::vector<std::uint8_t> EncodeHelloAnswer(const HelloAnswerRecord& answer) {
  std::vector<std::uint8_t> out = {answer.status, answer.key_check, answer.direction};
  PutU32(out, static_cast<std::uint32_t>(answer.agreed_build));
  return out;
}

std::optional<HelloAnswerRecord> DecodeHelloAnswer(std::span<const std::uint8_t> data) {
  if (data.size() < kHelloAnswerBytes) return std::nullopt;
  // The agreed build is read as the 32-bit word at offset 3, right after the three single bytes
  // EncodeHelloAnswer writes first.
  return HelloAnswerRecord{data[0], data[1], data[2], static_cast<std::int32_t>(ReadU32(data, 3))};
}

}  // namespace kx::session::connection
