// Arbitrary bytes as block codec data: the decoder must refuse or apply them without a fault.
#include <cstddef>
#include <cstdint>

#include "screen/codec/block_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes choose the level and a small screen; the rest is the stream, decoded twice so
  // that the second pass starts from the state the first left.
  if (size < 3) return 0;
  const int level = data[0] % 3 + 1;
  kx::screen::BlockDecoder decoder(level, data[1] % 200 + 1, data[2] % 120 + 1);
  const std::span<const std::uint8_t> stream(data + 3, size - 3);
  decoder.Decode(stream);
  decoder.Decode(stream);
  return 0;
}
