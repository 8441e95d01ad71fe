/*
 * Exercises the inactivity dialog's countdown. Start sets the first deadline one second ahead.
 * Each Poll at or after the deadline takes ticks off the seconds left and returns whether the
 * countdown changed. Reaching zero calls the end callback once, sets the result to cancel and
 * clears the deadline. Continue stops the count with result OK, unless the countdown has already
 * ended.
 */
#include "uikit/inactivity_countdown.h"

#include <gtest/gtest.h>

namespace kx::uikit {
namespace {

TEST(InactivityCountdown, SecondsAreTheConfiguredValueBelowAThousand) {
  const struct {
    bool running;
    std::int64_t value;
    int seconds;
  } cases[] = {
      {true, 5030, 30}, {true, 5000, 0}, {true, 999, 999}, {true, -5, 0}, {false, 5030, 0},
  };
  // Values of 1000 or more keep only their remainder below a thousand, so 5030 gives 30. A
  // negative value or a stopped countdown gives 0.
  for (const auto& c : cases) {
    EXPECT_EQ(InactivityCountdownSeconds(c.running, c.value), c.seconds) << c.value;
  }
}

TEST(InactivityCountdown, ReplacementIgnoresCase) {
  // Every match is replaced whatever its case, a partial match is left alone, and an empty pattern
  // leaves the text unchanged.
  EXPECT_EQ(ReplaceIgnoringCase("$b$ und $B$, $T$", "$b$", "X"), "X und X, $T$");
  EXPECT_EQ(ReplaceIgnoringCase("$t$$T$", "$t$", "12"), "1212");
  EXPECT_EQ(ReplaceIgnoringCase("$t", "$t$", "12"), "$t");
  EXPECT_EQ(ReplaceIgnoringCase("abc", "", "x"), "abc");
}

TEST(InactivityCountdown, TextNamesTheButtonAndTheSecondsLeft) {
  // A null callback is accepted when only the text is needed, and the text embeds the 30
  // configured seconds.
  const InactivityCountdown countdown(30, nullptr);
  EXPECT_EQ(countdown.Text(),
            "Sie haben seit längerer Zeit keine Aktionen durchgeführt. Wenn Sie die Sitzung "
            "fortsetzen möchten, klicken Sie auf \"Fortsetzen\".\r\n\r\nAndernfalls wird die "
            "Sitzung in 30 Sekunde(n) automatisch beendet.");
}

TEST(InactivityCountdown, CountsDownAndEndsTheSessionOnceAtZero) {
  int ended = 0;
  InactivityCountdown countdown(3, [&] { ++ended; });
  // Before Start there is no deadline, so polling changes nothing.
  EXPECT_FALSE(countdown.Poll(5000));  // not shown yet
  countdown.Start(10'000);
  EXPECT_EQ(countdown.Deadline(), 11'000);
  EXPECT_FALSE(countdown.Poll(10'999));
  EXPECT_TRUE(countdown.Poll(11'000));
  EXPECT_EQ(countdown.Seconds(), 2);
  EXPECT_NE(countdown.Text().find(" 2 Sekunde(n)"), std::string::npos);
  EXPECT_TRUE(countdown.Poll(12'500));
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(countdown.Result(), ModalResult::kNone);
  EXPECT_TRUE(countdown.Poll(13'000));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(countdown.Result(), ModalResult::kCancel);
  EXPECT_FALSE(countdown.Deadline());
  EXPECT_FALSE(countdown.Poll(20'000));
  countdown.Continue();  // too late to save the session
  EXPECT_EQ(countdown.Result(), ModalResult::kCancel);
  EXPECT_EQ(ended, 1);
}

TEST(InactivityCountdown, ZeroEndsAtTheFirstTickAndALatePollCatchesUp) {
  int ended = 0;
  InactivityCountdown zero(0, [&] { ++ended; });
  zero.Start(0);
  EXPECT_TRUE(zero.Poll(1000));
  EXPECT_EQ(ended, 1);

  InactivityCountdown late(30, [&] { ++ended; });
  late.Start(0);
  // The ticks due at 1000 through 29000 have all passed, so one poll applies all 29 and leaves 1.
  late.Poll(29'999);
  EXPECT_EQ(late.Seconds(), 1);
  late.Poll(90'000);  // one missed tick ends it; the count stops there
  EXPECT_EQ(late.Seconds(), 0);
  EXPECT_EQ(ended, 2);
}

TEST(InactivityCountdown, ContinuingStopsTheCountdown) {
  int ended = 0;
  InactivityCountdown countdown(2, [&] { ++ended; });
  countdown.Start(0);
  countdown.Poll(1000);
  countdown.Continue();
  // After Continue there is no deadline, so even a poll a minute later neither ticks nor ends the
  // session.
  EXPECT_FALSE(countdown.Poll(60'000));
  EXPECT_EQ(countdown.Seconds(), 1);
  EXPECT_EQ(countdown.Result(), ModalResult::kOk);
  EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace kx::uikit
