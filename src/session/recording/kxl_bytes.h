#pragma once
// Little-endian integer and date-time fields of the recording file, shared by its writer and
// reader. Internal to the recording library.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace kx::session::recording::detail {

inline void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

inline std::uint32_t GetU32(const char* p) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(p[i]);
  return value;
}

inline void PutF64(std::string& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  PutU32(out, static_cast<std::uint32_t>(bits));
  PutU32(out, static_cast<std::uint32_t>(bits >> 32));
}

inline double GetF64(const char* p) {
  const std::uint64_t bits = GetU32(p) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32);
  return std::bit_cast<double>(bits);
}

}  // namespace kx::session::recording::detail
