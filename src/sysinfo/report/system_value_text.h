#pragma once
// How the report writes the numbers of the local system data. Pure text work; any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace kx::sysinfo {

// Whole kilobytes (bytes / 1024, rounded down) with "." between thousands, then " KB":
// 1048576 -> "1.024 KB", 100 -> "0 KB".
std::string KilobyteText(std::uint64_t bytes);

// KilobyteText, except that a count of 0 (unknown) gives an empty text.
std::string MemoryCountText(std::uint32_t bytes);

// A byte count as the reports carry it: 32 bits, capped rather than wrapped.
std::uint32_t CappedByteCount(std::uint64_t bytes);

// Two upper-case hexadecimal digits per byte, joined by ":"; empty for no bytes.
std::string MacAddressText(const std::vector<std::uint8_t>& bytes);

}  // namespace kx::sysinfo
