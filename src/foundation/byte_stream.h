#pragma once
// A little byte layout of 32-bit little-endian integers and length-prefixed texts.
//
// tByteStream appends; ByteCursor reads back within an end bound. Texts are UTF-8 in the
// program and Windows-1252 in the bytes, with a 4-byte length before them and no
// terminator.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx::foundation {

class tByteStream {
 public:
  void WriteInteger(std::int32_t value);
  void WriteText(std::string_view utf8);

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class ByteCursor {
 public:
  // `bytes` must outlive the cursor; reading never goes past its end.
  explicit ByteCursor(std::string_view bytes) : rest_(bytes) {}

  // Each throws EParseException when the bytes end early or a text length is negative
  // or runs past the end; the cursor then stays where it was.
  std::int32_t ReadInteger();
  std::string ReadText();

  std::size_t Remaining() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

}  // namespace kx::foundation
