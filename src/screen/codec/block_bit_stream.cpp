#include "screen/codec/block_bit_stream.h"

#include <algorithm>
#include <bit>

namespace kx::screen {

static_assert(std::endian::native == std::endian::little, "the bit buffers assume little-endian");

void BitWriter::Flush32() {
  if (bytes_.size() - length_ < 4) bytes_.resize(std::max<std::size_t>(4096, 2 * bytes_.size()));
  const auto word = static_cast<std::uint32_t>(buffer_);
  std::memcpy(bytes_.data() + length_, &word, 4);
  length_ += 4;
  buffer_ >>= 32;
  fill_ -= 32;
}

std::size_t BitWriter::byte_length() const {
  const std::size_t bits = bit_count();
  if (packing_ == BitPacking::kBytes) return (bits + 7) / 8;
  return ((bits + 31) / 32 + 1) * 4;
}

Bytes BitWriter::Finish() {
  const std::size_t length = byte_length();
  bytes_.resize(std::max(length, length_ + 4), 0);
  const auto word = static_cast<std::uint32_t>(buffer_);
  std::memcpy(bytes_.data() + length_, &word, 4);
  bytes_.resize(length);
  return std::move(bytes_);
}

}  // namespace kx::screen
