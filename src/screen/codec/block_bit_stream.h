#pragma once
// The bit stream of the block codec. Bits are written least significant first, so a field of n
// bits is its n low bits, lowest first. At level 1 the stream is padded to whole 32-bit
// little-endian words plus one spare word; at levels 2 and 3 to whole bytes. Both packings put
// the bits in the same order; only the length differs.
//
// BitReader reads from bytes it does not own (they must outlive it) and never reads past them:
// a read beyond the end returns 0 and sets failed(). Neither class is thread-safe.

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/codec/update_format.h"

namespace kx::screen {

enum class BitPacking { kWords32, kBytes };

class BitWriter {
 public:
  explicit BitWriter(BitPacking packing) : packing_(packing) {}

  // Appends the `count` (0-32) low bits of `value`.
  void Put(std::uint32_t value, int count);

  std::size_t bit_count() const { return bits_; }
  // The stream's length in bytes once finished.
  std::size_t byte_length() const;
  // The finished stream; the writer may not be used afterwards.
  Bytes Finish();

 private:
  BitPacking packing_;
  Bytes bytes_;
  std::size_t bits_ = 0;
};

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}

  // The next `count` (0-32) bits as a value, or 0 with failed() set when the data ends first.
  std::uint32_t Get(int count);
  std::uint32_t GetBit() { return Get(1); }
  bool failed() const { return failed_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t bit_ = 0;
  bool failed_ = false;
};

}  // namespace kx::screen
