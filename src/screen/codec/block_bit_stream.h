#pragma once
// The bit stream of the block codec. Bits are written least significant first, so a field of n
// bits is its n low bits, lowest first. At level 1 the stream is padded to whole 32-bit
// little-endian words plus one spare word; at levels 2 and 3 to whole bytes. Both packings put
// the bits in the same order; only the length differs.
//
// Both classes move bits through a 64-bit buffer rather than one at a time, because every pixel
// of a palette tile costs a few symbols. BitReader reads from bytes it does not own (they must
// outlive it) and never reads past them: a read beyond the end returns 0 and sets failed(), and
// the reader stays failed. Neither class is thread-safe.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "screen/codec/update_format.h"

namespace kx::screen {

enum class BitPacking { kWords32, kBytes };

class BitWriter {
 public:
  explicit BitWriter(BitPacking packing) : packing_(packing) {}

  // Appends the `count` (0-32) low bits of `value`.
  void Put(std::uint32_t value, int count) {
    buffer_ |= (static_cast<std::uint64_t>(value) & ((std::uint64_t{1} << count) - 1)) << fill_;
    fill_ += count;
    if (fill_ >= 32) Flush32();
  }

  std::size_t bit_count() const { return 8 * length_ + static_cast<std::size_t>(fill_); }
  // The stream's length in bytes once finished.
  std::size_t byte_length() const;
  // The finished stream; the writer may not be used afterwards.
  Bytes Finish();

 private:
  // Moves the buffer's 32 low bits to the bytes.
  void Flush32();

  BitPacking packing_;
  Bytes bytes_;             // bytes_[0, length_) are written; the rest is room
  std::size_t length_ = 0;  // a multiple of 4
  std::uint64_t buffer_ = 0;
  int fill_ = 0;  // bits in buffer_, below 32 between calls
};

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}

  // The next `count` (0-32) bits as a value, or 0 with failed() set when the data ends first.
  std::uint32_t Get(int count) {
    if (failed_ || remaining() < static_cast<std::size_t>(count)) {
      failed_ = true;
      return 0;
    }
    const std::uint32_t value = Peek(count);
    bit_ += static_cast<std::size_t>(count);
    return value;
  }
  std::uint32_t GetBit() { return Get(1); }

  // The next `count` (0-32) bits without consuming them; bits past the end read as 0.
  std::uint32_t Peek(int count) const {
    const std::size_t byte = bit_ / 8;
    std::uint64_t word = 0;
    if (byte + 8 <= data_.size()) {
      std::memcpy(&word, data_.data() + byte, 8);  // little-endian hosts only
    } else {
      for (std::size_t i = byte; i < data_.size(); ++i)
        word |= static_cast<std::uint64_t>(data_[i]) << (8 * (i - byte));
    }
    return static_cast<std::uint32_t>((word >> (bit_ % 8)) & ((std::uint64_t{1} << count) - 1));
  }
  // Consumes `count` bits; false (and failed()) when fewer are left.
  bool Skip(int count) {
    if (failed_ || remaining() < static_cast<std::size_t>(count)) {
      failed_ = true;
      return false;
    }
    bit_ += static_cast<std::size_t>(count);
    return true;
  }
  bool failed() const { return failed_; }

 private:
  std::size_t remaining() const { return data_.size() * 8 - bit_; }

  std::span<const std::uint8_t> data_;
  std::size_t bit_ = 0;
  bool failed_ = false;
};

}  // namespace kx::screen
