#include "screen/codec/sync_zipper.h"

#include <gtest/gtest.h>

#include <random>

namespace kx::screen {
namespace {

Bytes Pattern(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i % 7 == 0 ? rng() : i);
  return b;
}

TEST(tSyncZipper, EachUpdateRoundTripsOnItsOwnAcrossSeveralUpdates) {
  tSyncZipper sender, receiver;
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const Bytes raw = Pattern(5000 + seed * 1000, seed);
    const std::optional<Bytes> body = sender.Compress(raw);
    ASSERT_TRUE(body.has_value());
    // zlib header of level 1, no trailer: the sync flush ends with an empty stored block.
    EXPECT_EQ((*body)[0], 0x78);
    EXPECT_EQ((*body)[1], 0x01);
    EXPECT_EQ((Bytes(body->end() - 4, body->end())), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(receiver.Inflate(*body), raw) << "seed " << seed;
  }
}

TEST(tSyncZipper, RefusesOversizedOutputAndBrokenInput) {
  tSyncZipper z;
  // Random bytes do not shrink: over the deflate limit.
  std::mt19937 rng(7);
  Bytes noise(70000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  EXPECT_FALSE(z.Compress(noise).has_value());

  // An inflate bomb: a small body that inflates past the receiver's bound.
  const Bytes zeros(kMaxInflated + 1, 0);
  const std::optional<Bytes> bomb = z.Compress(zeros);
  ASSERT_TRUE(bomb.has_value());
  EXPECT_FALSE(z.Inflate(*bomb).has_value());
  // Exactly at the bound is fine.
  const std::optional<Bytes> full = z.Compress(Bytes(kMaxInflated, 0));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(z.Inflate(*full)->size(), kMaxInflated);

  const std::optional<Bytes> good = z.Compress(Pattern(3000, 9));
  ASSERT_TRUE(good.has_value());
  Bytes trailing = *good;
  trailing.push_back(0xFF);  // a block of the reserved type
  Bytes corrupt = *good;
  corrupt[0] ^= 0xFF;
  for (const Bytes& bad : {Bytes{}, trailing, corrupt}) EXPECT_FALSE(z.Inflate(bad).has_value());
}

}  // namespace
}  // namespace kx::screen
