#pragma once
// Errors raised while reading text forms from outside (server answers, configuration
// strings, stored files). Callers decide what a failure means; nothing here logs.

#include <stdexcept>
#include <string>

namespace kx::foundation {

// Malformed quoting, token layout, counts or leftover text.
class EParseException : public std::runtime_error {
 public:
  EParseException() : std::runtime_error("EParseException") {}
  explicit EParseException(const std::string& what) : std::runtime_error(what) {}
};

// A text that the integer reader does not accept (see int_text.h).
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kx::foundation
