#pragma once
// A syntax error of the XML reader: the message and the place in the text (line from 1, column
// from 0, counted in bytes) at the moment the reader gave up. Reading stops at the first one.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kx::sysinfo {

class ESAXParseException : public std::runtime_error {
 public:
  ESAXParseException(const std::string& message, std::int32_t column, std::int32_t line)
      : std::runtime_error(message), column_(column), line_(line) {}

  std::int32_t Column() const { return column_; }
  std::int32_t Line() const { return line_; }

 private:
  std::int32_t column_;
  std::int32_t line_;
};

}  // namespace kx::sysinfo
