#include "media/voice/voip_versions_handler.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"

namespace kx::media::voice {
namespace {

TEST(TVoipVersionsHandler, VersionSetsTheFormatAndWhetherItAdapts) {
  testing::FakeClock clock;
  TVoipVersionsHandler handler(clock);
  struct Case {
    std::int32_t version;
    std::uint8_t format;
    bool adaptive;
  };
  for (const Case& c : {Case{0, 1, false}, Case{1, 1, false}, Case{2, 33, false}, Case{3, 33, true},
                        Case{1, 1, false}}) {
    EXPECT_EQ(handler.VersionChanged(c.version), c.format) << c.version;
    EXPECT_EQ(handler.Adaptive(), c.adaptive) << c.version;
  }
}

TEST(TVoipVersionsHandler, AdaptsToTheLineOnlyAfterItsGuardTimes) {
  testing::FakeClock clock(1000);
  TVoipVersionsHandler handler(clock);
  handler.VersionChanged(3);  // adaptive at 33
  struct Step {
    std::int64_t advance_ms;
    double throughput;
    std::optional<std::uint8_t> switched;
  };
  const Step steps[] = {
      {3000, 10000, std::nullopt},   // slow, but only 3 s since the version: not more than 3 s
      {1, 10000, 1},                 // now it narrows
      {0, 14999, std::nullopt},      // already narrow
      {10000, 30000, std::nullopt},  // fast, but exactly 10 s since the change
      {1, 25000, std::nullopt},      // 25,000 is not above the mark
      {0, 25001, 33},
      {3001, 15000, std::nullopt},  // 15,000 is not below the mark
      {0, 20000, std::nullopt},     // between the marks nothing changes
      {0, 14000, 1},
  };
  for (const Step& s : steps) {
    clock.Advance(std::chrono::milliseconds(s.advance_ms));
    EXPECT_EQ(handler.AdaptVoiceFormat(s.throughput), s.switched)
        << "at " << clock.MonotonicMs() << " with " << s.throughput;
  }
}

TEST(TVoipVersionsHandler, FixedFormatsNeverAdapt) {
  testing::FakeClock clock;
  TVoipVersionsHandler handler(clock);
  handler.VersionChanged(2);
  clock.Advance(std::chrono::hours(1));
  EXPECT_EQ(handler.AdaptVoiceFormat(1000), std::nullopt);
  EXPECT_EQ(handler.Format(), 33);
}

}  // namespace
}  // namespace kx::media::voice
