#pragma once
// Decodes one coarse or fine row record onto the watcher's picture.
//
// The record's bytes come from the peer and are checked before use: the position must lie inside
// the picture, every pixel written must lie left of the picture's right edge, literals must be in
// range and a code's second byte must be present. A record ends at the first byte of 248 or more
// where a code is expected, or at the end of `data`. Pixels decoded before an error stay written.

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/codec/row_encoder.h"
#include "screen/codec/watch_picture.h"

namespace kx::screen {

enum class RowRecordError { kNone, kTruncated, kBadPosition, kBadCode, kOutsidePicture };

struct RowRecordResult {
  RowRecordError error = RowRecordError::kNone;
  std::size_t end = 0;  // offset in `data` just past the record
  int row = 0;
  int first_column = 0;
  int end_column = 0;  // one past the last pixel written
  bool fine = false;
};

// The position every coarse record is relative to; fine records set it too.
struct RowPlace {
  int last_row = 0;
  int last_column = 0;
};

// `data[start]` is the record's first byte (0xFB or 0xFC).
RowRecordResult DecodeRowRecord(std::span<const std::uint8_t> data, std::size_t start,
                                FineLiteralForm form, RowPlace& place, WatchPicture& picture);

}  // namespace kx::screen
