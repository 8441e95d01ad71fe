#include "media/voice/jitter_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace kx::media::voice {
namespace {

TEST(PlaybackLatencyBlocks, RoundsHalvesToTheEvenNeighbourWithinTheRing) {
  struct Case {
    std::int64_t vlat;
    std::uint32_t rate;
    std::size_t blocks;
  };
  const Case cases[] = {
      {500, 1625, 12},                                              // 12.5
      {540, 1625, 14},                                              // 13.5
      {520, 1625, 13},      {40, 1625, 1},          {20, 1625, 0},  // 0.5
      {0, 1625, 0},         {-40, 1625, 0},         {500, 4478, 34},
      {100'000, 1625, 255}, {INT64_MAX, 4478, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaybackLatencyBlocks(c.vlat, c.rate), c.blocks) << c.vlat << " ms at " << c.rate;
  }
}

// After twenty single blocks the 95th percentile is 2 and, with L = 12, the target 14.
JitterBuffer SteadyBuffer(std::size_t latency) {
  JitterBuffer buffer(latency);
  for (int i = 0; i < 20; ++i) buffer.TakeBurst(1, 0);
  return buffer;
}

TEST(JitterBuffer, DropsTheOldestBlocksBeyondTheTargetButNeverFewerThanFive) {
  struct Case {
    std::size_t n, queued;
    std::size_t skip, keep;
  };
  const Case cases[] = {
      {4, 14, 0, 4},   // 4 over the target: kept
      {5, 14, 5, 0},   // 5 over: the excess covers the whole burst
      {20, 0, 6, 14},  // the burst alone is 6 over: its first 6 go
      {10, 5, 0, 10},  // 1 over: kept
      {3, 0, 0, 3},
  };
  for (const Case& c : cases) {
    JitterBuffer buffer = SteadyBuffer(12);
    const BurstDecision d = buffer.TakeBurst(c.n, c.queued);
    EXPECT_EQ(d.target, 14u);
    EXPECT_EQ(d.start_threshold, 12u);
    EXPECT_EQ(d.skip, c.skip) << c.n << " + " << c.queued;
    EXPECT_EQ(d.keep, c.keep) << c.n << " + " << c.queued;
  }
}

TEST(JitterBuffer, MarginFromThePercentileWhenItExceedsTheLatency) {
  JitterBuffer buffer(12);
  BurstDecision d;
  for (int i = 0; i < 10; ++i) d = buffer.TakeBurst(99, 0);
  // p95 = 100, c = 130: target 130, start after 30.
  EXPECT_EQ(buffer.Percentile95(), 100u);
  EXPECT_EQ(d.target, 130u);
  EXPECT_EQ(d.start_threshold, 30u);
  for (int i = 0; i < 10; ++i) d = buffer.TakeBurst(299, 0);
  EXPECT_EQ(d.target, 255u);
}

TEST(JitterBuffer, NeverQueuesMoreThanTheRingHolds) {
  JitterBuffer buffer = SteadyBuffer(PlaybackLatencyBlocks(100'000, 1625));
  // With L = 255 the threshold stays within what the ring can hold, so playing still starts.
  EXPECT_EQ(buffer.TakeBurst(1, 0).start_threshold, 254u);
  EXPECT_EQ(buffer.TakeBurst(10, 250).keep, 5u);  // target 255: the excess rule
  EXPECT_EQ(buffer.TakeBurst(3, 254).keep, 1u);   // 2 over, below 5: the ring still decides
  EXPECT_EQ(buffer.TakeBurst(400, 0).keep, 255u);
  EXPECT_EQ(buffer.TakeBurst(1, 255).keep, 0u);
}

// Blocks arriving on a recorded pattern, played at one per 40 ms. The play thread hands the
// written blocks to the device whenever more than the start threshold wait unsubmitted; from
// then on the device plays a block at every tick (20 ms out of step with the arrivals), or
// plays silence when it holds none.
struct Arrival {
  std::int64_t at_ms;
  std::size_t blocks;
};
struct Outcome {
  std::size_t dropped = 0;
  std::size_t target = 0;
  std::size_t start_threshold = 0;
  std::size_t silent_ticks = 0;  // ticks after the start with nothing to play
};

Outcome Play(std::size_t latency, const std::vector<Arrival>& arrivals) {
  JitterBuffer buffer(latency);
  Outcome outcome;
  std::size_t unsubmitted = 0, in_device = 0;
  std::optional<std::int64_t> next_tick;
  for (const Arrival& a : arrivals) {
    for (; next_tick && *next_tick < a.at_ms; *next_tick += 40) {
      if (in_device > 0) {
        --in_device;
      } else {
        ++outcome.silent_ticks;
      }
    }
    const BurstDecision d = buffer.TakeBurst(a.blocks, unsubmitted + in_device);
    outcome.dropped += d.skip;
    outcome.target = d.target;
    outcome.start_threshold = d.start_threshold;
    unsubmitted += d.keep;
    if (unsubmitted > d.start_threshold) {
      if (!next_tick) next_tick = a.at_ms + 20;
      in_device += unsubmitted;
      unsubmitted = 0;
    }
  }
  return outcome;
}

std::vector<Arrival> Steady(std::int64_t from_ms, std::size_t count) {
  std::vector<Arrival> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back({from_ms + 40 * std::int64_t(i) + 20, 1});
  return out;
}

TEST(JitterBuffer, DecisionsOnRecordedArrivalPatterns) {
  // Steady: one block every 40 ms. Nothing is dropped and the queue never runs dry.
  const Outcome steady = Play(12, Steady(0, 250));
  EXPECT_EQ(steady.dropped, 0u);
  EXPECT_EQ(steady.silent_ticks, 0u);
  EXPECT_EQ(steady.target, 14u);
  EXPECT_EQ(steady.start_threshold, 12u);

  // Bursty: five blocks every 200 ms. p95 = 6, so the target is 18; nothing is dropped.
  std::vector<Arrival> bursty;
  for (int i = 0; i < 50; ++i) bursty.push_back({200 * i + 20, 5});
  const Outcome bursts = Play(12, bursty);
  EXPECT_EQ(bursts.dropped, 0u);
  EXPECT_EQ(bursts.silent_ticks, 0u);
  EXPECT_EQ(bursts.target, 18u);
  EXPECT_EQ(bursts.start_threshold, 12u);

  // A gap of 2 s after 4 s of steady blocks: the 50 blocks held back arrive at once. Nine
  // blocks still wait unsubmitted, so 45 of the 50 go and the queue is back at the target.
  std::vector<Arrival> gap = Steady(0, 100);
  gap.push_back({6000, 50});
  for (const Arrival& a : Steady(6000, 50)) gap.push_back(a);
  const Outcome after_gap = Play(12, gap);
  EXPECT_EQ(after_gap.dropped, 45u);
  EXPECT_EQ(after_gap.target, 14u);
  // The last block before the gap plays at 4120 ms; the ticks from 4160 to 5960 are silent.
  EXPECT_EQ(after_gap.silent_ticks, 46u);
}

TEST(JitterBuffer, TheOrderOfBurstSizesDoesNotChangeTheAim) {
  std::vector<std::size_t> sizes;
  for (int round = 0; round < 5; ++round) {
    for (std::size_t n = 1; n <= 20; ++n) sizes.push_back(n);
  }
  std::vector<std::size_t> reordered = sizes;
  std::mt19937 random(20261213);  // fixed seed: the same order every run
  std::shuffle(reordered.begin(), reordered.end(), random);
  auto aim = [](const std::vector<std::size_t>& order) {
    JitterBuffer buffer(12);
    BurstDecision d;
    for (std::size_t n : order) d = buffer.TakeBurst(n, 0);
    return std::pair{d.target, d.start_threshold};
  };
  // p95 = 20, c = 26: the latency gives the larger margin.
  EXPECT_EQ(aim(sizes), (std::pair<std::size_t, std::size_t>{32, 12}));
  EXPECT_EQ(aim(reordered), aim(sizes));
}

}  // namespace
}  // namespace kx::media::voice
