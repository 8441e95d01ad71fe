#include "screen/codec/block_bit_stream.h"

namespace kx::screen {

void BitWriter::Put(std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    if (bits_ % 8 == 0) bytes_.push_back(0);
    if ((value >> i) & 1) bytes_.back() |= static_cast<std::uint8_t>(1u << (bits_ % 8));
    ++bits_;
  }
}

std::size_t BitWriter::byte_length() const {
  if (packing_ == BitPacking::kBytes) return (bits_ + 7) / 8;
  return ((bits_ + 31) / 32 + 1) * 4;
}

Bytes BitWriter::Finish() {
  bytes_.resize(byte_length(), 0);
  return std::move(bytes_);
}

std::uint32_t BitReader::Get(int count) {
  if (failed_ || data_.size() * 8 - bit_ < static_cast<std::size_t>(count)) {
    failed_ = true;
    return 0;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i, ++bit_) {
    value |= static_cast<std::uint32_t>((data_[bit_ / 8] >> (bit_ % 8)) & 1) << i;
  }
  return value;
}

}  // namespace kx::screen
