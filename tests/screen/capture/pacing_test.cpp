// The update size basis and the compression switch from the measured line.

#include <gtest/gtest.h>

#include <limits>

#include "screen/capture/update_pacing.h"

namespace kx::screen {
namespace {

// One row of the table: name becomes the test's suffix, in is passed to ComputePacing, and budget
// and compress are the expected results.
struct PacingCase {
  const char* name;
  PacingInput in;
  std::size_t budget;
  bool compress;
};

// Fills only throughput and base latency; every other input keeps its PacingInput default.
PacingInput In(double throughput, double latency) {
  PacingInput in;
  in.throughput = throughput;
  in.base_latency_ms = latency;
  return in;
}

// Takes the input by value, so each case gets its own changed copy.
template <typename F>
PacingInput With(PacingInput in, F change) {
  change(in);
  return in;
}

class PacingTable : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacingTable, BudgetAndCompression) {
  const Pacing p = ComputePacing(GetParam().in);
  EXPECT_EQ(p.budget, GetParam().budget);
  EXPECT_EQ(p.compression_allowed, GetParam().compress);
}

// The budget is throughput times 200 ms less the clamped latency. A latency of 0 becomes 20,
// giving 50,000 × 0.18 = 9000, and a latency of 500 becomes 60, giving 7000. In these cases
// compression is off at the 45,000 ceiling, for a throughput that is not a number and under the
// voice cap.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacingTable,
    ::testing::Values(
        // 50,000 B/s over the 160 ms left after 40 ms latency.
        PacingCase{"throughput_share", In(50000, 40), 8000, true},
        // Latency is clamped to 20..60 ms.
        PacingCase{"latency_low_clamp", In(50000, 0), 9000, true},
        PacingCase{"latency_high_clamp", In(50000, 500), 7000, true},
        // The basis is clamped to 4000..45,000.
        PacingCase{"basis_floor", In(1000, 40), 4000, true},
        PacingCase{"basis_ceiling", In(1000000, 20), 45000, false},
        PacingCase{
            "not_a_number",
            In(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()),
            4000, false},
        PacingCase{"voice_cap", With(In(500000, 40), [](auto& i) { i.voice_on = true; }), 6000,
                   false},
        PacingCase{"fixed_rate_not_tcp",
                   With(In(500000, 40),
                        [](auto& i) {
                          // A fixed rate brings the budget down to 6000 only when the connection
                          // is not TCP, and compression then stays allowed.
                          i.fixed_rate = true;
                          i.tcp_connection = false;
                        }),
                   6000, true},
        PacingCase{"fixed_rate_on_tcp_ignored",
                   With(In(500000, 40), [](auto& i) { i.fixed_rate = true; }), 45000, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kx::screen
