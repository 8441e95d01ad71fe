/*
 * Reads one variable with getenv, first copying the name into a std::string because getenv needs
 * zero-terminated text.
 */
#include "log/environment.h"

#include <cstdlib>

namespace kx::log {

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace kx::log
