/*
 * Writes and reads the layout of little-endian integers and length-prefixed texts. tByteStream
 * appends to a string it owns. ByteCursor narrows a view over borrowed bytes and advances only
 * after a read has succeeded.
 */
#include "foundation/byte_stream.h"

#include <stdexcept>

#include "foundation/parse_errors.h"
#include "foundation/win1252.h"

namespace kx::foundation {
namespace {

std::int32_t LoadLe32(std::string_view bytes) {
  std::uint32_t v = 0;
  // Builds the value from byte 3 down to byte 0, so 01 00 00 00 reads as 1 and FF FF FF FF as -1.
  // Callers make sure 4 bytes remain.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[i]);
  return static_cast<std::int32_t>(v);
}

}  // namespace

void tByteStream::WriteInteger(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>(v >> shift & 0xFF);
}

void tByteStream::WriteText(std::string_view utf8) {
  const std::string bytes = Utf8ToWin1252(utf8);
  // The prefix counts Windows-1252 bytes, not UTF-8 bytes, and must fit a non-negative int32.
  if (bytes.size() > 0x7FFFFFFF) throw std::length_error("text too long for a byte stream");
  WriteInteger(static_cast<std::int32_t>(bytes.size()));
  bytes_ += bytes;
}

std::int32_t ByteCursor::ReadInteger() {
  if (rest_.size() < 4) throw EParseException("byte stream ends inside an integer");
  const std::int32_t value = LoadLe32(rest_);
  rest_.remove_prefix(4);
  return value;
}

std::string ByteCursor::ReadText() {
  if (rest_.size() < 4) throw EParseException("byte stream ends inside a text length");
  const std::int32_t length = LoadLe32(rest_);
  // rest_ holds at least 4 bytes here, so rest_.size() - 4 cannot wrap.
  if (length < 0 || static_cast<std::size_t>(length) > rest_.size() - 4) {
    throw EParseException("text length out of bounds in byte stream");
  }
  std::string text = Win1252ToUtf8(rest_.substr(4, static_cast<std::size_t>(length)));
  rest_.remove_prefix(4 + static_cast<std::size_t>(length));
  return text;
}

}  // namespace kx::foundation
