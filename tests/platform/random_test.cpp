#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/secure_random.h"
#include "platform/system_random.h"
#include "platform/testing/fake_random.h"

namespace kx::platform {
namespace {

// Hands out exactly the 32-bit values a test queues, so the test sees what Below() draws.
class ScriptedRandom final : public SecureRandom {
 public:
  explicit ScriptedRandom(std::deque<std::uint32_t> values) : values_(std::move(values)) {}

  void Fill(std::span<std::uint8_t> out) override {
    // Throwing, not a failed assertion, so that Below() cannot go on drawing zeros.
    if (out.size() != 4 || values_.empty()) {
      throw std::logic_error("Below() drew more or other values than scripted");
    }
    const std::uint32_t value = values_.front();
    values_.pop_front();
    for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }

  std::size_t Left() const { return values_.size(); }

 private:
  std::deque<std::uint32_t> values_;
};

TEST(SecureRandom, BelowDrawsAgainInsteadOfFavouringLowResults) {
  // For bound 3 * 2^30, 2^32 mod bound = 2^30: a draw under 2^30 would make results under 2^30
  // twice as likely as the others, so it is drawn again.
  constexpr std::uint32_t kBound = 0xC000'0000u;
  ScriptedRandom random({0x3FFF'FFFFu, 0x4000'0000u});
  EXPECT_EQ(random.Below(kBound), 0x4000'0000u);
  EXPECT_EQ(random.Left(), 0u);

  // A power of two has no surplus: every draw counts.
  ScriptedRandom power_of_two({0x0000'0005u});
  EXPECT_EQ(power_of_two.Below(4), 1u);
}

TEST(SecureRandom, BelowStaysUnderTheBoundAndReachesEveryValue) {
  kx::testing::FakeRandom random(20240601);
  for (const std::uint32_t bound : {1u, 2u, 3u, 7u, 10u, 1000u, 0x8000'0001u, 0xFFFF'FFFFu}) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 5000; ++i) {
      const std::uint32_t value = random.Below(bound);
      ASSERT_LT(value, bound) << "bound " << bound;
      seen.insert(value);
    }
    if (bound <= 10) {
      EXPECT_EQ(seen.size(), bound) << "bound " << bound;
    }
  }
  EXPECT_THROW(random.Below(0), std::invalid_argument);
}

// A signal arriving during a long getrandom(2) makes it return early, with part of the buffer
// filled or with EINTR. A second thread keeps signalling this one (a handler without SA_RESTART)
// while it fills 16 MiB; every page must end up filled.
TEST(SystemRandom, FillsEveryByteWhileSignalsInterruptTheKernel) {
  struct sigaction action {};
  action.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  const pthread_t filler = pthread_self();
  std::atomic<bool> done{false};
  std::thread signaller([&] {
    while (!done) {
      pthread_kill(filler, SIGUSR1);
      std::this_thread::yield();
    }
  });

  std::vector<std::uint8_t> buffer(16u << 20, 0);
  SystemRandom().Fill(buffer);
  done = true;
  signaller.join();
  sigaction(SIGUSR1, &previous, nullptr);

  constexpr std::size_t kPage = 4096;
  for (std::size_t offset = 0; offset < buffer.size(); offset += kPage) {
    const auto page = std::span(buffer).subspan(offset, kPage);
    ASSERT_TRUE(std::any_of(page.begin(), page.end(), [](std::uint8_t b) { return b != 0; }))
        << "page at " << offset << " was not filled";
  }
}

TEST(FakeRandom, SameSeedGivesTheSameStreamHoweverItIsCut) {
  std::vector<std::uint8_t> whole(37);
  kx::testing::FakeRandom(7).Fill(whole);

  std::vector<std::uint8_t> pieces(37);
  kx::testing::FakeRandom cut(7);
  const std::span all(pieces);
  cut.Fill(all.subspan(0, 3));
  cut.Fill(all.subspan(3, 0));
  cut.Fill(all.subspan(3, 13));
  cut.Fill(all.subspan(16));
  EXPECT_EQ(pieces, whole);

  std::vector<std::uint8_t> other(37);
  kx::testing::FakeRandom(8).Fill(other);
  EXPECT_NE(other, whole);
}

}  // namespace
}  // namespace kx::platform
