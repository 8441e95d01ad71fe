#pragma once
// RowScan: the row codec's change scan, one pass per update.
//
// The scan samples every 16th row; a changed sample opens a detail window of 33 rows read one at
// a time (from 15 rows above the sample), extended by 16 rows as long as its last row changed.
// A pass stops when the update passes its budget (kBudget), when the next row might not fit the
// update's hard size limit (kFull), after 200 ms (kTime), or once it has advanced over the whole
// height (kComplete). Only a complete pass moves the sampling phase on (0, 9, 2, 11, ... 7) and
// counts as quiet when it stayed below a third of the budget; after five quiet passes the scan
// adds exact-colour (fine) records, and any busy pass (including one the hard limit stopped) or
// failed fine record falls back to cube colours.
//
// The state (current row, fine mode, quiet-pass count, completion status) persists across
// updates; Reset() returns to the state after a re-initialise. Not thread-safe; the capture
// thread owns it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "screen/capture/screen_source.h"
#include "screen/codec/basis_shower.h"

namespace kx::screen {

enum class ScanStop { kBudget, kFull, kTime, kComplete };

struct ScanSettings {
  std::size_t budget = 20000;  // bytes the update should not pass
  // Bytes the update must never pass; the scan stops before a row that might cross it. The
  // caller leaves room for what follows the rows (cursor, end of update).
  std::size_t hard_limit = 60000;
  bool cube_only = false;     // 256-colour method: never fine mode
  bool fast_refresh = false;  // stop at 60,000 bytes instead of the budget
};

class RowScan {
 public:
  static constexpr std::int64_t kTimeLimitMs = 200;
  static constexpr int kQuietPassesForFine = 5;
  static constexpr std::size_t kFastRefreshLimit = 60000;

  explicit RowScan(const platform::MonotonicClock& clock) : clock_(clock) {}

  void Reset();

  // Runs one pass: writes the row position command and the row records into `shower`, reading
  // rows from `source` (whose cycle has begun). `previous` is the width x height frame the
  // watcher is known to have and is updated with what was sent; every captured row is also
  // copied into `full_frame` when it is not empty (same size).
  ScanStop Run(tBasisShower& shower, ScreenSource& source, int width, int height,
               std::span<PixelWord> previous, std::span<PixelWord> full_frame,
               const ScanSettings& settings);

  bool fine_mode() const { return fine_; }
  int quiet_passes() const { return quiet_; }
  // 0 no pass completed yet since Reset, 1 complete in cube colours, 2 complete at final quality.
  int completion() const { return completion_; }
  // The row the next pass starts from.
  int next_row() const { return row_; }

 private:
  // Captures row y, encodes what changed and returns whether it had changed.
  bool ScanRow(tBasisShower& shower, ScreenSource& source, int y, std::span<PixelWord> previous_row,
               std::span<PixelWord> full_row, std::size_t budget);

  const platform::MonotonicClock& clock_;
  std::vector<PixelWord> row_buffer_;
  int row_ = 0;
  bool fine_ = false;
  int quiet_ = 0;
  int completion_ = 0;
};

}  // namespace kx::screen
