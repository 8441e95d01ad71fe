// The change scan on synthetic screens: which rows it reads and sends, why it stops, and when it
// switches to exact colours.

#include "screen/capture/row_scan.h"

#include <gtest/gtest.h>

#include <set>

#include "screen/capture/synthetic_screen_source.h"
#include "platform/testing/fake_clock.h"

namespace kx::screen {
namespace {

// Records the rows a pass reads and lets time pass per row.
class RecordingSource : public ScreenSource {
 public:
  RecordingSource(SyntheticScreenSource& inner, kx::testing::FakeClock& clock)
      : inner_(inner), clock_(clock) {}
  ScreenGeometry Geometry() override { return inner_.Geometry(); }
  bool BeginCycle() override { return inner_.BeginCycle(); }
  void ReadRow(int y, std::span<PixelWord> out) override {
    rows.push_back(y);
    clock_.Advance(std::chrono::milliseconds(ms_per_row));
    inner_.ReadRow(y, out);
  }
  CursorSample Cursor() override { return inner_.Cursor(); }

  std::vector<int> rows;
  int ms_per_row = 0;

 private:
  SyntheticScreenSource& inner_;
  kx::testing::FakeClock& clock_;
};

class RowScanTest : public ::testing::Test {
 protected:
  static constexpr int kW = 80, kH = 64;

  RowScanTest() : screen_(kW, kH), source_(screen_, clock_), scan_(clock_) {
    screen_.Window(4, 4, 60, 50, 3, 7);
    screen_.Photo(50, 30, 30, 30, 3);
    previous_.assign(kW * kH, 0x00FFFFFFu | (PixelWord{kNeverIndex} << 24));
    shower_.Start(kW, kH, 4, 4);
  }

  ScanStop Pass(ScanSettings settings = {1000000, 1000000}) {
    source_.rows.clear();
    shower_.BeginUpdate();
    source_.BeginCycle();
    return scan_.Run(shower_, source_, kW, kH, previous_, {}, settings);
  }

  kx::testing::FakeClock clock_;
  SyntheticScreenSource screen_;
  RecordingSource source_;
  RowScan scan_;
  tBasisShower shower_;
  std::vector<PixelWord> previous_;
};

TEST_F(RowScanTest, FirstPassSendsEveryRowInCubeColours) {
  EXPECT_EQ(Pass(), ScanStop::kComplete);
  std::vector<PixelWord> row(kW);
  for (int y = 0; y < kH; ++y) {
    screen_.ReadRow(y, row);
    for (int x = 0; x < kW; ++x) {
      ASSERT_EQ(previous_[y * kW + x], Tables().cube_word[IndexOf(row[x])]) << x << "," << y;
    }
  }
  EXPECT_EQ(scan_.completion(), 1);
  // A second pass over the unchanged screen reads one row in sixteen and sends nothing.
  EXPECT_EQ(Pass(), ScanStop::kComplete);
  EXPECT_EQ(shower_.size(), 6u);  // just the row position command
  EXPECT_LE(source_.rows.size(), static_cast<std::size_t>(kH / 16 + 2));
}

TEST_F(RowScanTest, QuietPassesWalkThroughAllSixteenPhases) {
  // Cube colours only: fine mode would find the exact colours missing and look closer.
  const ScanSettings cube_only{1000000, 1000000, true, false};
  Pass(cube_only);
  std::vector<int> phases;
  for (int pass = 0; pass < 16; ++pass) {
    const int start = scan_.next_row();
    ASSERT_EQ(Pass(cube_only), ScanStop::kComplete);
    for (int row : source_.rows) {
      ASSERT_EQ(row % 16, start) << "pass " << pass;
    }
    if (!phases.empty()) {
      EXPECT_EQ(start, (phases.back() + 9) % 16);
    }
    phases.push_back(start);
  }
  EXPECT_EQ(std::set<int>(phases.begin(), phases.end()).size(), 16u);
}

TEST_F(RowScanTest, ChangedRowOpensDetailWindowAroundIt) {
  Pass();
  // Find the phase of the next pass, then change a row that pass samples and one just above it,
  // which only the detail window reaches.
  const int phase = scan_.next_row();
  const int sampled = phase + 32;
  screen_.FillRect(10, sampled, 5, 1, 0x000000FF);
  screen_.FillRect(20, sampled - 3, 5, 1, 0x0000FF00);
  Pass();
  std::vector<PixelWord> row(kW);
  for (int y : {sampled, sampled - 3}) {
    screen_.ReadRow(y, row);
    for (int x = 0; x < kW; ++x) ASSERT_EQ(IndexOf(previous_[y * kW + x]), IndexOf(row[x]));
  }
}

struct StopCase {
  const char* name;
  std::size_t budget;
  std::size_t hard_limit;
  int ms_per_row;
  ScanStop expected;
};

class RowScanStops : public RowScanTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RowScanStops, FirstPassStopsForTheRightReason) {
  const StopCase& c = GetParam();
  source_.ms_per_row = c.ms_per_row;
  ScanSettings settings;
  settings.budget = c.budget;
  settings.hard_limit = c.hard_limit;
  EXPECT_EQ(Pass(settings), c.expected);
  EXPECT_LE(shower_.size(), c.hard_limit);
  if (c.expected == ScanStop::kBudget) {
    EXPECT_GT(shower_.size(), c.budget);
  }
  if (c.expected != ScanStop::kComplete) {
    EXPECT_EQ(scan_.completion(), 0);
  }
  EXPECT_FALSE(scan_.fine_mode());
}

INSTANTIATE_TEST_SUITE_P(Cases, RowScanStops,
                         ::testing::Values(StopCase{"budget", 500, 100000, 0, ScanStop::kBudget},
                                           StopCase{"hard_limit", 100000, 700, 0, ScanStop::kFull},
                                           StopCase{"time", 100000, 100000, 20, ScanStop::kTime},
                                           StopCase{"complete", 100000, 100000, 0,
                                                    ScanStop::kComplete}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RowScanTest, FiveQuietPassesSwitchToExactColours) {
  for (int pass = 1; pass <= 5; ++pass) {
    EXPECT_FALSE(scan_.fine_mode()) << pass;
    Pass();  // each complete and far below a third of the budget
  }
  EXPECT_TRUE(scan_.fine_mode());
  EXPECT_EQ(scan_.quiet_passes(), 5);
  // Fine passes now bring every row to its exact colour (within the residual's rounding).
  for (int pass = 0; pass < 20; ++pass) Pass();
  std::vector<PixelWord> row(kW);
  for (int y = 0; y < kH; ++y) {
    screen_.ReadRow(y, row);
    for (int x = 0; x < kW; ++x) ASSERT_EQ(previous_[y * kW + x], row[x]) << x << "," << y;
  }
  EXPECT_EQ(scan_.completion(), 2);
}

TEST_F(RowScanTest, RoomTooSmallForAFineRowLeavesFineModeSoRowsStillArrive) {
  for (int pass = 0; pass < 5; ++pass) Pass();
  ASSERT_TRUE(scan_.fine_mode());
  // Room for a coarse row of this width (88 bytes at most) but never for a fine one (256).
  const ScanSettings small{200, 200};
  screen_.FillRect(0, 16, kW, 16, 0x000000FF);
  for (int pass = 0; pass < 10; ++pass) Pass(small);
  std::vector<PixelWord> row(kW);
  for (int y = 16; y < 32; ++y) {
    screen_.ReadRow(y, row);
    for (int x = 0; x < kW; ++x) ASSERT_EQ(IndexOf(previous_[y * kW + x]), IndexOf(row[x])) << y;
  }
}

TEST_F(RowScanTest, BusyPassBeforeFiveResetsTheQuietCount) {
  Pass();
  Pass();
  Pass();
  EXPECT_EQ(scan_.quiet_passes(), 3);
  screen_.Photo(0, 0, kW, kH, 99);  // a busy pass: far above a third of the budget
  ScanSettings settings;
  settings.budget = 3000;
  Pass(settings);
  EXPECT_EQ(scan_.quiet_passes(), 0);
  EXPECT_FALSE(scan_.fine_mode());
}

TEST_F(RowScanTest, CubeOnlyNeverStartsFineModeAndCompletesAtFinalQuality) {
  ScanSettings settings{1000000, 1000000, true, false};
  for (int pass = 0; pass < 12; ++pass) {
    Pass(settings);
    EXPECT_EQ(scan_.completion(), 2);
  }
  // Exact colours never reach the previous frame.
  std::vector<PixelWord> row(kW);
  screen_.ReadRow(40, row);
  EXPECT_EQ(previous_[40 * kW + 55], Tables().cube_word[IndexOf(row[55])]);
}

TEST_F(RowScanTest, FailedCaptureShowsDarkRedRows) {
  screen_.set_capture_fails(true);
  Pass();
  for (PixelWord w : previous_) ASSERT_EQ(w, Tables().cube_word[108]);
}

}  // namespace
}  // namespace kx::screen
