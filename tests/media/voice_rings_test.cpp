/*
 * Checks the two voice block rings, each driven by one writing and one reading side. The capture
 * ring holds at most 255 blocks and refuses more. The playback ring tracks written, submitted and
 * played blocks, with its counts taken modulo 256. Every block is stamped with a 16-bit number
 * split over bytes 0 and 64, so order and loss can be checked after a block crosses threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "media/voice/capture_ring.h"
#include "media/voice/playback_ring.h"

namespace kx::media::voice {
namespace {

// Splits n over two bytes far apart: for n = 300, block[0] is 44 and block[64] is 1, and numbers
// above 65535 would wrap.
GsmBlock Numbered(int n) {
  GsmBlock block{};
  block[0] = static_cast<std::uint8_t>(n);
  block[64] = static_cast<std::uint8_t>(n >> 8);
  return block;
}
// Reverses Numbered: 44 | (1 << 8) gives back 300.
int NumberOf(const GsmBlock& block) { return block[0] | (block[64] << 8); }

TEST(CaptureRing, HoldsAtMost255BlocksAndDropsTheRest) {
  CaptureRing ring;
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(ring.Put(Numbered(i)));
  // The refused Put must not disturb the queue: the reads below still yield 0 to 254 and never
  // 999.
  EXPECT_FALSE(ring.Put(Numbered(999)));
  for (int i = 0; i < 255; ++i) ASSERT_EQ(NumberOf(*ring.Take()), i);
  EXPECT_FALSE(ring.Take());
  ring.Put(Numbered(1));
  // DropWaiting discards the queued block, so the next Take finds nothing.
  ring.DropWaiting();
  EXPECT_FALSE(ring.Take());
}

// Both rings carry every block in order from one thread to another (run under the sanitizers,
// this also shows the hand-over is free of data races).
TEST(CaptureRing, CarriesBlocksInOrderBetweenThreads) {
  CaptureRing ring;
  constexpr int kBlocks = 5000;
  std::thread capture([&] {
    for (int i = 0; i < kBlocks; ++i) {
      while (!ring.Put(Numbered(i))) std::this_thread::yield();
    }
  });
  for (int expected = 0; expected < kBlocks;) {
    // Polls without waiting; expected only advances on a real block, so a lost or reordered block
    // fails the assertion.
    if (std::optional<GsmBlock> block = ring.Take()) {
      ASSERT_EQ(NumberOf(*block), expected);
      ++expected;
    }
  }
  capture.join();
}

TEST(PlaybackRing, CountsQueuedAndUnsubmittedModulo256) {
  PlaybackRing ring;
  // 300 rounds push every position past 256, so the counts checked below only hold if they are
  // taken modulo 256.
  for (int i = 0; i < 300; ++i) {
    ring.Write(Numbered(i));
    ASSERT_EQ(NumberOf(*ring.Submit()), i);
    ring.MarkPlayed();
  }
  for (int i = 0; i < 10; ++i) ring.Write(Numbered(i));
  EXPECT_EQ(ring.Queued(), 10u);
  EXPECT_EQ(ring.Unsubmitted(), 10u);
  // Submitting moves blocks out of Unsubmitted without leaving Queued; only MarkPlayed shrinks
  // Queued.
  ring.Submit();
  ring.Submit();
  EXPECT_EQ(ring.Unsubmitted(), 8u);
  EXPECT_EQ(ring.Queued(), 10u);
  ring.MarkPlayed();
  EXPECT_EQ(ring.Queued(), 9u);
}

TEST(PlaybackRing, CarriesBlocksInOrderToThePlayThread) {
  PlaybackRing ring;
  constexpr int kBlocks = 5000;
  std::thread play([&] {
    for (int expected = 0; expected < kBlocks;) {
      if (std::optional<GsmBlock> block = ring.Submit()) {
        ASSERT_EQ(NumberOf(*block), expected);
        ring.MarkPlayed();
        ++expected;
      }
    }
  });
  // The writer waits while kMaxQueuedBlocks are queued, so it never runs ahead of the play thread
  // by more than that.
  for (int i = 0; i < kBlocks; ++i) {
    while (ring.Queued() >= kMaxQueuedBlocks) std::this_thread::yield();
    ring.Write(Numbered(i));
  }
  play.join();
}

}  // namespace
}  // namespace kx::media::voice
