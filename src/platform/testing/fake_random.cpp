#include "platform/testing/fake_random.h"

namespace kx::testing {
namespace {

// SplitMix64: a small generator whose every seed gives a well-mixed stream.
std::uint64_t NextWord(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

FakeRandom::FakeRandom(std::uint64_t seed) : state_(seed) {}

void FakeRandom::Fill(std::span<std::uint8_t> out) {
  for (std::uint8_t& byte : out) {
    if (bytes_left_ == 0) {
      word_ = NextWord(state_);
      bytes_left_ = 8;
    }
    byte = static_cast<std::uint8_t>(word_);
    word_ >>= 8;
    --bytes_left_;
  }
}

}  // namespace kx::testing
