#include "screen/capture/row_scan.h"

#include <algorithm>
#include <cstring>

namespace kx::screen {
namespace {

constexpr int kSampleStep = 16;
constexpr int kWindowRows = 33;
constexpr std::size_t kFineReserve = 4000;

// The most bytes one row can add: a record header and position, one byte per pixel for the
// coarse record, two per pixel for the fine one.
std::size_t WorstRowBytes(int width, bool fine) {
  const std::size_t w = static_cast<std::size_t>(width);
  return fine ? 3 * w + 16 : w + 8;
}

}  // namespace

void RowScan::Reset() {
  row_ = 0;
  fine_ = false;
  quiet_ = 0;
  completion_ = 0;
}

bool RowScan::ScanRow(tBasisShower& shower, ScreenSource& source, int y,
                      std::span<PixelWord> previous_row, std::span<PixelWord> full_row,
                      std::size_t budget) {
  std::span<PixelWord> row(row_buffer_.data(), previous_row.size());
  source.ReadRow(y, row);
  if (!full_row.empty()) std::copy(row.begin(), row.end(), full_row.begin());
  if (!fine_) return shower.EncodeCoarse(y, row, previous_row);
  if (std::memcmp(row.data(), previous_row.data(), row.size_bytes()) == 0) return false;
  shower.EncodeCoarse(y, row, previous_row);
  if (shower.size() + kFineReserve < budget) {
    if (shower.EncodeFine(y, row, previous_row) == FineRowResult::kIndexMismatch) fine_ = false;
  } else {
    fine_ = false;
  }
  return true;
}

ScanStop RowScan::Run(tBasisShower& shower, ScreenSource& source, int width, int height,
                      std::span<PixelWord> previous, std::span<PixelWord> full_frame,
                      const ScanSettings& settings) {
  if (settings.cube_only) fine_ = false;
  row_buffer_.resize(static_cast<std::size_t>(width));
  shower.WriteRowPosition();
  const std::size_t limit = settings.fast_refresh ? kFastRefreshLimit : settings.budget;
  const std::int64_t start = clock_.MonotonicMs();
  const auto w = static_cast<std::size_t>(width);

  ScanStop stop;
  int distance = 0;
  int window = 0;  // rows left in the detail window; 0 = sampling every 16th row
  for (;;) {
    if (shower.size() + WorstRowBytes(width, fine_) > settings.hard_limit) {
      stop = ScanStop::kFull;
      break;
    }
    const int y = ((row_ % height) + height) % height;
    row_ = y;
    const std::size_t offset = static_cast<std::size_t>(y) * w;
    const bool changed =
        ScanRow(shower, source, y, previous.subspan(offset, w),
                full_frame.empty() ? full_frame : full_frame.subspan(offset, w), settings.budget);

    int step = kSampleStep;
    if (window > 0) {
      --window;
      if (window > 0) {
        step = 1;
      } else if (changed) {
        window = kSampleStep;
        step = 1;
      }
    } else if (changed) {
      step = 1 - kSampleStep;
      window = kWindowRows;
    }
    row_ += step;
    distance += step;

    if (shower.size() > limit) {
      stop = ScanStop::kBudget;
      break;
    }
    if (clock_.MonotonicMs() - start > kTimeLimitMs) {
      stop = ScanStop::kTime;
      break;
    }
    if (distance > height + kSampleStep) {
      completion_ = fine_ || settings.cube_only ? 2 : 1;
      fine_ = true;
      int next = (y & 15) - 7;
      if (next < 0) next += 16;
      row_ = next;
      stop = ScanStop::kComplete;
      break;
    }
  }

  // A pass the size limit stopped was busy. In fine mode the limit may leave no room for even
  // one fine row; staying in fine mode would then send no row at all.
  if (!fine_ || stop == ScanStop::kFull) {
    quiet_ = 0;
  } else if (shower.size() < settings.budget / 3) {
    quiet_ = std::min(quiet_ + 1, kQuietPassesForFine);
  } else if (quiet_ < kQuietPassesForFine) {
    quiet_ = 0;
  }
  fine_ = quiet_ >= kQuietPassesForFine;
  return stop;
}

}  // namespace kx::screen
