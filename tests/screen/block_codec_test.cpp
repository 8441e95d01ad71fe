// Block encoder to block decoder at every level: the watcher's prediction picture must equal the
// shower's reference after every update, palette and uniform tiles must arrive exactly, photo
// tiles closely, and refinement must bring photo tiles to within the dropped small differences.

#include <gtest/gtest.h>

#include <cstdlib>

#include "screen/codec/basic_watcher.h"
#include "screen/codec/basis_shower.h"
#include "screen/codec/block_code_tables.h"
#include "screen/codec/block_decoder.h"
#include "screen/codec/block_encoder.h"
#include "synthetic_screen.h"

namespace kx::screen {
namespace {

constexpr int kW = 61, kH = 35;  // not multiples of 8: the grid reaches past the screen

std::vector<std::uint32_t> Screen(const testing::Frame& f) {
  std::vector<std::uint32_t> s(f.pixels.size());
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = f.pixels[i] & 0x00FFFFFF;
  return s;
}

// The largest (or, with `mean`, the average) channel difference between picture and screen.
int Error(const BlockDecoder& d, const std::vector<std::uint32_t>& screen, bool mean = false) {
  int worst = 0;
  long total = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t a = d.display().at(x, y),
                          b = screen[static_cast<std::size_t>(y * kW + x)];
      for (int k = 0; k < 3; ++k) {
        const int e = std::abs(static_cast<int>((a >> (8 * k)) & 0xFF) -
                               static_cast<int>((b >> (8 * k)) & 0xFF));
        worst = std::max(worst, e);
        total += e;
      }
    }
  }
  return mean ? static_cast<int>(total / (3 * kW * kH)) : worst;
}

class BlockCodecLevels : public ::testing::TestWithParam<int> {};

TEST_P(BlockCodecLevels, PredictionMatchesReferenceAndPictureFollowsTheScreen) {
  const int level = GetParam();
  BlockEncoder encoder(level, kW, kH);
  BlockDecoder decoder(level, kW, kH);
  for (int n = 0; n < 10; ++n) {
    const std::vector<std::uint32_t> screen = Screen(testing::MakeFrame(kW, kH, n));
    const Bytes stream = encoder.Encode(screen, 100000);
    if (level == 1) {
      EXPECT_EQ(stream.size() % 4, 0u);
    }
    std::vector<TileRun> runs;
    ASSERT_EQ(decoder.Decode(stream, &runs), BlockError::kNone) << "frame " << n;
    ASSERT_EQ(decoder.prediction(), encoder.reference()) << "frame " << n;
    EXPECT_FALSE(runs.empty());
    EXPECT_LT(Error(decoder, screen, true), 10) << "frame " << n;
  }
}

TEST_P(BlockCodecLevels, FewColourScreensArriveExactly) {
  const int level = GetParam();
  BlockEncoder encoder(level, kW, kH);
  BlockDecoder decoder(level, kW, kH);
  std::vector<std::uint32_t> screen(kW * kH, 0x00F0F0F0);
  for (int n = 0; n < 4; ++n) {
    // Text-like strokes in two colours on a light background, moving each frame.
    for (int i = 0; i < kW * kH; i += 7 + n)
      screen[static_cast<std::size_t>(i)] = i % 3 ? 0x00202020 : 0x000000C0;
    ASSERT_EQ(decoder.Decode(encoder.Encode(screen, 100000)), BlockError::kNone);
    EXPECT_EQ(Error(decoder, screen), 0) << "frame " << n;
    EXPECT_EQ(decoder.prediction(), encoder.reference());
  }
}

TEST_P(BlockCodecLevels, QuietUpdatesRefinePhotoTiles) {
  const int level = GetParam();
  BlockEncoder encoder(level, kW, kH);
  BlockDecoder decoder(level, kW, kH);
  const std::vector<std::uint32_t> screen = Screen(testing::MakeFrame(kW, kH, 3));
  for (int n = 0; n < 8; ++n) {
    ASSERT_EQ(decoder.Decode(encoder.Encode(screen, 1000000)), BlockError::kNone);
    ASSERT_EQ(decoder.prediction(), encoder.reference());
  }
  if (level == 1) {
    EXPECT_GT(Error(decoder, screen), 8);  // level 1 never refines
  } else {
    EXPECT_LE(Error(decoder, screen), 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BlockCodecLevels, ::testing::Values(1, 2, 3));

TEST(BlockCodecUpdates, WatcherDecodesBlockDataCarriedInUpdates) {
  struct Tiles : WatcherListener {
    int runs = 0;
    void TilesChanged(int, int, int) override { ++runs; }
  } listener;
  tBasicWatcher watcher(&listener);
  watcher.set_block_level(2);
  tBasisShower shower;
  BlockEncoder encoder(2, kW, kH);
  BlockDecoder mirror(2, kW, kH);
  for (int n = 0; n < 3; ++n) {
    const std::vector<std::uint32_t> screen = Screen(testing::MakeFrame(kW, kH, n));
    const Bytes block = encoder.Encode(screen, 100000);
    ASSERT_EQ(mirror.Decode(block), BlockError::kNone);
    shower.BeginUpdate();
    if (n == 0) shower.StartBlock(kW, kH, 2, 2);
    shower.WriteBlockData(block);
    const std::optional<Bytes> update = shower.FinishUpdate(true);
    ASSERT_TRUE(update.has_value());
    ASSERT_EQ(watcher.ProcessUpdate(*update), UpdateError::kNone) << "update " << n;
    ASSERT_TRUE(watcher.block_mode());
    EXPECT_EQ(watcher.picture().words, mirror.display().words);
  }
  EXPECT_EQ(watcher.screen_width(), kW);
  EXPECT_GT(listener.runs, 0);
}

// A 16 x 8 screen is one coded tile row of two tiles (grid 3 x 2 with the margin): the left tile
// black with one dark red pixel (colours differing only in byte 2), the right tile one grey.
TEST(BlockEncoder, ClassifiesByContrastAndLevel) {
  std::vector<std::uint32_t> screen(16 * 8, 0);
  screen[3] = 0x00050000;
  for (int y = 0; y < 8; ++y) {
    for (int x = 8; x < 16; ++x) screen[static_cast<std::size_t>(y * 16 + x)] = 0x00808080;
  }
  for (int level : {1, 3}) {
    BlockEncoder encoder(level, 16, 8);
    const Bytes stream = encoder.Encode(screen, 100000);
    BitReader in(stream);
    EXPECT_EQ(in.Get(8), kMapStart);
    EXPECT_EQ(in.Get(8), 1u);  // unchanged: margin row and column, 8-bit count
    EXPECT_EQ(in.Get(8), 4u);
    if (level == 1) {
      // The one-colour tile takes the palette type of the changed tile on its left.
      EXPECT_EQ(in.Get(8), 5u);
      EXPECT_EQ(in.Get(8), 2u);
    } else {
      EXPECT_EQ(in.Get(8), 4u);  // one palette tile
    }
    // The first pixel, black, is the fresh hash entry's second choice: run symbol 1 first, then a
    // run symbol that covers that pixel.
    EXPECT_EQ(Codes().palette.Read(in), 1);
    EXPECT_EQ(Codes().palette.Read(in), 3);  // the black pixel and two predicted ones
    BlockDecoder decoder(level, 16, 8);
    ASSERT_EQ(decoder.Decode(stream), BlockError::kNone);
    EXPECT_EQ(decoder.display().at(3, 0), 0x00050000u);
    EXPECT_EQ(decoder.display().at(15, 7), 0x00808080u);
  }
}

// Thirty random colours in every tile (sub-pixel font smoothing allows 31) make palette data of
// some 300 bytes per tile, so one update cannot hold the whole screen: the tiles left out must be
// coded by the next updates until the picture is exact.
TEST(BlockEncoder, TilesBeyondTheStreamLimitFollowInLaterUpdates) {
  constexpr int w = 1024, h = 768;
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(w) * h);
  std::uint32_t r = 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      r = r * 1664525u + 1013904223u;
      const std::uint32_t tile = static_cast<std::uint32_t>((y / 8) * 1000 + x / 8);
      screen[static_cast<std::size_t>(y * w + x)] =
          ((tile * 2654435761u) ^ (((r >> 20) % 30) * 0x9E3779B1u)) & 0x00FFFFFF;
    }
  }
  BlockEncoder encoder(3, w, h, 31);
  BlockDecoder decoder(3, w, h);
  int updates = 0;
  for (std::size_t size = BlockEncoder::kMaxStream; size > BlockEncoder::kMaxStream / 2;) {
    const Bytes stream = encoder.Encode(screen, 1u << 30);
    ASSERT_EQ(decoder.Decode(stream), BlockError::kNone);
    size = stream.size();
    ASSERT_LE(size, BlockEncoder::kMaxStream + 70000);  // the limit, passed by one run at most
    ASSERT_LT(++updates, 5);
  }
  EXPECT_GT(updates, 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ASSERT_EQ(decoder.display().at(x, y), screen[static_cast<std::size_t>(y * w + x)])
          << x << "," << y;
    }
  }
}

TEST(BlockLevels, FollowTheAgreedModuleVersion) {
  const int versions[] = {0, 1, 2, 3, 4, 5, 6, 7};
  const int shower[] = {0, 0, 1, 1, 2, 2, 3, 0};
  const int watcher[] = {2, 1, 1, 1, 2, 2, 3, 2};  // 0 and 7 keep the current level 2
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ShowerBlockLevel(versions[i]), shower[i]) << versions[i];
    EXPECT_EQ(WatcherBlockLevel(versions[i], 2), watcher[i]) << versions[i];
  }
}

TEST(PhotoTile, FlatGreyComesBackAFewLevelsDarker) {
  TilePixels grey;
  grey.fill(0x00787878);  // 120
  DcPredictors enc, dec;
  const PhotoValues values = ForwardPhoto(grey, enc);
  EXPECT_EQ(values[0], 39);
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i], 0) << i;
  const TilePixels back = InversePhoto(values, dec);
  EXPECT_EQ(dec.luma, 39);
  EXPECT_NEAR(static_cast<int>(back[0] & 0xFF), 117, 1);
}

TEST(BlockDecoder, HostileStreamsAreRefused) {
  struct Case {
    const char* name;
    Bytes data;
    BlockError error;
  };
  const Case cases[] = {
      {"empty", {}, BlockError::kTruncated},
      {"no map start", {15}, BlockError::kBadSymbol},
      {"no end", {14}, BlockError::kTruncated},
      {"unknown map symbol", {14, 13}, BlockError::kBadSymbol},
      {"unchanged run past the grid", {14, 2, 0xFF, 0xFF}, BlockError::kBadRun},
      {"coded run in the margin", {14, 4}, BlockError::kBadRun},
      {"coded run across the row end", {14, 0, 5, 200}, BlockError::kBadRun},
      {"refinement in the first map", {14, 1, 10, 10}, BlockError::kBadSymbol},
      {"third map", {14, 14, 14}, BlockError::kBadSymbol},
      {"palette data cut off", {14, 1, 10, 4}, BlockError::kTruncated},
      {"uniform colour cut off", {14, 1, 10, 16, 1}, BlockError::kTruncated},
  };
  for (const Case& c : cases) {
    BlockDecoder decoder(2, kW, kH);  // 9 x 6 tiles
    EXPECT_EQ(decoder.Decode(c.data), c.error) << c.name;
    EXPECT_FALSE(ToString(c.error).empty());
  }
}

}  // namespace
}  // namespace kx::screen
