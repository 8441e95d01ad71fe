#pragma once
// Reading and writing the plain values that record data carries: 32-bit little-endian numbers
// and Windows-1252 texts. Readers check the length first; a record that is too short for its
// value is a malformed record, and the thrown MalformedRecord becomes the cycle's failure.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kx::session::connection {

class MalformedRecord : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> U32Bytes(std::uint32_t value);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The 32-bit value at offset; throws MalformedRecord when fewer than 4 bytes are there.
std::uint32_t ReadU32(std::span<const std::uint8_t> data, std::size_t offset = 0);

// A UTF-8 text as the Windows-1252 bytes of a record, and back.
std::vector<std::uint8_t> TextBytes(std::string_view utf8);
std::string BytesText(std::span<const std::uint8_t> data);
// The record's bytes as they are, undecoded: for readers that look only at ASCII characters.
std::string_view AsText(std::span<const std::uint8_t> data);

}  // namespace kx::session::connection
