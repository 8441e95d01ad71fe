// The block codec's exact bytes: both ends must produce the same bits forever, so the streams of a
// fixed frame sequence (palette, photo and uniform tiles, quiet updates with refinement cut short
// by a small budget) and the picture the decoder builds from them are pinned by their hashes.
// A change to either hash means a change to the wire format, not a harmless refactoring.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screen/codec/block_decoder.h"
#include "screen/codec/block_encoder.h"
#include "synthetic_screen.h"

namespace kx::screen {
namespace {

constexpr int kW = 301, kH = 190;  // 39 x 25 tiles with the margin, edges cut off the screen

// FNV-1a, 64 bits.
struct Hash {
  std::uint64_t value = 0xcbf29ce484222325ull;
  void Add(std::uint8_t b) { value = (value ^ b) * 0x100000001b3ull; }
  void AddWord(std::uint32_t w) {
    for (int i = 0; i < 4; ++i) Add(static_cast<std::uint8_t>(w >> (8 * i)));
  }
};

// The test frame of `number`: the synthetic desktop, a noisy photo area that changes on odd frames,
// a one-colour block that changes colour each frame and a patch of many-coloured text.
std::vector<std::uint32_t> Screen(int number) {
  const testing::Frame f = testing::MakeFrame(kW, kH, number);
  std::vector<std::uint32_t> s(f.pixels.size());
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = f.pixels[i] & 0x00FFFFFF;
  auto at = [&s](int x, int y) -> std::uint32_t& {
    return s[static_cast<std::size_t>(y * kW + x)];
  };
  std::uint32_t r = 777u + static_cast<std::uint32_t>(number / 2);
  for (int y = 100; y < 180; ++y) {
    for (int x = 150; x < 290; ++x) {
      r = r * 1664525u + 1013904223u;
      const std::uint32_t base = static_cast<std::uint32_t>((x + 2 * y) & 0xFF);
      at(x, y) = base | ((base ^ 0x55) << 8) | (((r >> 24) & 0x3F) + 100) << 16;
    }
  }
  const std::uint32_t uniform = 0x00103050u + static_cast<std::uint32_t>(number) * 0x00070B0Du;
  for (int y = 120; y < 184; ++y) {
    for (int x = 8; x < 96; ++x) at(x, y) = uniform;
  }
  for (int y = 10; y < 40; ++y) {
    for (int x = 200; x < 280; ++x) {
      at(x, y) = (x * 7 + y * 3 + number) % 11 < 3
                     ? 0x00300000u + static_cast<std::uint32_t>(((x + y) % 20) * 0x0A0B03)
                     : 0x00F8F8F8u;
    }
  }
  return s;
}

struct Golden {
  int level;
  int colour_limit;
  std::uint64_t streams;
  std::uint64_t picture;
};

TEST(BlockStreamGolden, StreamsAndPicturesKeepTheirExactBytes) {
  const Golden cases[] = {
      {1, 6, 0x127044b833b8c40bu, 0x2c3548282b8a9212u},
      {2, 6, 0x343f96c95554a073u, 0x2c3548282b8a9212u},
      {3, 6, 0x6fc0a0776c3f1dfdu, 0xfff59a656ab82892u},
      {1, 31, 0x6dfbd69c54a7bc39u, 0xa294786f47319e35u},
      {3, 31, 0xbec96c0ef565dea9u, 0x90c7c77586da2ef5u},
  };
  for (const Golden& c : cases) {
    BlockEncoder encoder(c.level, kW, kH, c.colour_limit);
    BlockDecoder decoder(c.level, kW, kH);
    Hash streams;
    // Six changing frames, eight quiet repeats, then two more changes; the budget is small enough
    // that refinement is cut short and spread over several updates.
    const int frames[] = {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7};
    for (std::size_t i = 0; i < std::size(frames); ++i) {
      const Bytes stream = encoder.Encode(Screen(frames[i]), 10000);
      streams.AddWord(static_cast<std::uint32_t>(stream.size()));
      for (std::uint8_t b : stream) streams.Add(b);
      ASSERT_EQ(decoder.Decode(stream), BlockError::kNone)
          << "level " << c.level << " update " << i;
      ASSERT_EQ(decoder.prediction(), encoder.reference())
          << "level " << c.level << " update " << i;
    }
    Hash picture;
    for (std::uint32_t w : decoder.display().words) picture.AddWord(w);
    EXPECT_EQ(streams.value, c.streams) << "level " << c.level << " limit " << c.colour_limit;
    EXPECT_EQ(picture.value, c.picture) << "level " << c.level << " limit " << c.colour_limit;
  }
}

}  // namespace
}  // namespace kx::screen
