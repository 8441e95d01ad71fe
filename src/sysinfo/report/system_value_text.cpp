/*
 * Formats numbers of the local system data for the report. Byte counts become kilobytes with '.'
 * between thousands, 64-bit counts are clamped to 32 bits, and MAC bytes become colon-joined hex.
 */
#include "sysinfo/report/system_value_text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace kx::sysinfo {

std::string KilobyteText(std::uint64_t bytes) {
  const std::string digits = std::to_string(bytes / 1024);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before each digit that has a multiple of three digits after it: "1024" gives
    // "1.024".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
    text += digits[i];
  }
  return text + " KB";
}

std::string MemoryCountText(std::uint32_t bytes) {
  return bytes == 0 ? std::string() : KilobyteText(bytes);
}

std::uint32_t CappedByteCount(std::uint64_t bytes) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

std::string MacAddressText(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    if (!text.empty()) text += ':';
    text += hex;
  }
  return text;
}

}  // namespace kx::sysinfo
