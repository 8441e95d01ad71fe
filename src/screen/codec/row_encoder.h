#pragma once
// The row codec's encoder: turns the changed part of one captured row into a coarse (cube index)
// or fine (residual) row record, and replaces a record that repeats a recent one by a short
// reference to it.
//
// State that both ends must agree on: the last row and column written (row records are placed
// relative to them), the record serial counter and the row cache. Reset() returns to the state
// after a start command. The caller owns the previous frame (what the watcher is known to have);
// encoding a row updates it. Rows are at most kMaxScreenSide pixels. Not thread-safe.

#include <cstdint>
#include <span>
#include <vector>

#include "screen/codec/pixel_tables.h"
#include "screen/codec/update_format.h"

namespace kx::screen {

// How fine literals are written: differences in base 27 for peers that understand them, else the
// plain 15-bit form.
enum class FineLiteralForm { kBase27, k15Bit };

// The form a peer of build `build` understands: base 27 from build 487 on.
constexpr FineLiteralForm FineLiteralFormForBuild(int build) {
  return build > 486 ? FineLiteralForm::kBase27 : FineLiteralForm::k15Bit;
}

enum class FineRowResult {
  kUnchanged,      // no word of the row differs: nothing written
  kWritten,        // the fine record covers every differing pixel
  kIndexMismatch,  // a pixel's cube index differs from the previous frame: the record stops there
                   // and the caller must leave fine mode
};

class RowEncoder {
 public:
  explicit RowEncoder(FineLiteralForm form = FineLiteralForm::kBase27);

  void Reset();
  void set_fine_form(FineLiteralForm form) { form_ = form; }

  // Writes a coarse record for the span of pixels whose cube index differs between `captured` and
  // `previous` (same length, at most kMaxScreenSide), and sets those previous-frame words to their
  // cube colour words. Returns false (writing nothing) when no index differs.
  bool EncodeCoarse(int row, std::span<const PixelWord> captured, std::span<PixelWord> previous,
                    Bytes& out);

  // Writes a fine record for the span of pixels whose whole word differs, copying the captured
  // words into `previous`.
  FineRowResult EncodeFine(int row, std::span<const PixelWord> captured,
                           std::span<PixelWord> previous, Bytes& out);

  int last_row() const { return last_row_; }
  int last_column() const { return last_column_; }

 private:
  struct CacheEntry {
    std::uint32_t crc = 0;
    std::uint32_t adler = 0;
    std::uint32_t serial = 0;
    bool used = false;
  };

  void WriteRelativePosition(int row, int column, Bytes& out);
  // Applies the repeated-record rule to the record that starts at out[start].
  void FinishRecord(std::size_t start, Bytes& out);

  FineLiteralForm form_;
  int last_row_ = 0;
  int last_column_ = 0;
  std::uint32_t serial_ = 0;
  std::vector<CacheEntry> cache_;
};

}  // namespace kx::screen
