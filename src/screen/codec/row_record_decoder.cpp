/*
 * Decodes one row record in two steps: first the position, which is absolute for fine records and
 * relative to `place` for coarse ones, then the codes up to a byte of 248 or more. Literals, runs
 * and swap codes track the last two values just as the encoder's RunWriter does. `put` writes each
 * pixel and refuses to pass the right edge. On an error, `end` holds the offset reached.
 */
#include "screen/codec/row_record_decoder.h"

#include <utility>

namespace kx::screen {
namespace {

std::uint32_t ReadU32(std::span<const std::uint8_t> d, std::size_t p) {
  return static_cast<std::uint32_t>(d[p]) | (static_cast<std::uint32_t>(d[p + 1]) << 8) |
         (static_cast<std::uint32_t>(d[p + 2]) << 16) |
         (static_cast<std::uint32_t>(d[p + 3]) << 24);
}

int Digit(std::uint32_t packed, int ch) { return static_cast<int>((packed >> (5 * ch)) & 31); }

std::uint32_t Pack(int b, int g, int r) {
  return static_cast<std::uint32_t>(b) | (static_cast<std::uint32_t>(g) << 5) |
         (static_cast<std::uint32_t>(r) << 10);
}

}  // namespace

RowRecordResult DecodeRowRecord(std::span<const std::uint8_t> data, std::size_t start,
                                FineLiteralForm form, RowPlace& place, WatchPicture& picture) {
  RowRecordResult r;
  r.fine = data[start] == kFineRecord;
  std::size_t pos = start + 1;
  auto fail = [&](RowRecordError e) {
    r.error = e;
    r.end = pos;
    return r;
  };

  if (pos >= data.size()) return fail(RowRecordError::kTruncated);
  // Coarse records use this 4-byte form only after a 0xFF byte; fine records always use it.
  if (r.fine || data[pos] == 0xFF) {
    if (data.size() - pos < 4) return fail(RowRecordError::kTruncated);
    const std::uint32_t p = ReadU32(data, pos);
    pos += 4;
    if ((p & 0xFF) != 0xFF) return fail(RowRecordError::kBadPosition);
    const int a = static_cast<int>((p >> 8) & 0xFFF);
    const int b = static_cast<int>((p >> 20) & 0xFFF);
    // Fine positions are absolute. Coarse ones add to the last place modulo 4096, matching the
    // encoder's 12-bit two's complement.
    r.row = r.fine ? a : (place.last_row + a + 1) & 0xFFF;
    r.first_column = r.fine ? b : (place.last_column + b) & 0xFFF;
  } else {
    const int b = data[pos++];
    // In the short form, byte 85 after row 10, column 100 gives row 12, column 90.
    if (b > 251) return fail(RowRecordError::kBadPosition);
    r.row = (place.last_row + b % 4 + 1) & 0xFFF;
    r.first_column = (place.last_column + b / 4 - 31) & 0xFFF;
  }
  // The place moves before the bounds check, so it follows the record even when the position is
  // rejected.
  place.last_row = r.row;
  place.last_column = r.first_column;
  // A first column equal to the width passes, but such a record is valid only if it writes no
  // pixel.
  if (r.row >= picture.height || r.first_column > picture.width) {
    return fail(RowRecordError::kBadPosition);
  }

  const PixelTables& t = Tables();
  int x = r.first_column;
  std::uint32_t last = 0, second = 0, running = 0;
  bool have_last = false, have_second = false, prev_was_run = false;
  auto put = [&](std::uint32_t value) {
    if (x >= picture.width) return false;
    PixelWord& w = picture.at(x, r.row);
    // A fine value replaces only the residual digits and keeps the pixel's current cube index.
    w = r.fine ? ApplyFineDigits(IndexOf(w), value) : t.cube_word[value];
    ++x;
    return true;
  };

  while (pos < data.size() && data[pos] < 248) {
    const int code = data[pos];
    if (code >= 216) {
      int count = 1;
      const bool is_run = code >= 217;
      if (code >= 232) {
        if (data.size() - pos < 2) return fail(RowRecordError::kTruncated);
        count = (code - 232) * 256 + data[pos + 1];
        if (count == 0) return fail(RowRecordError::kBadCode);
        pos += 2;
      } else {
        // 216 writes one pixel; 217 to 231 write 1 to 15.
        count = code == 216 ? 1 : code - 216;
        pos += 1;
      }
      // 216 swaps always; a run code swaps when it directly follows another run code.
      if (code == 216 || (is_run && prev_was_run)) {
        if (!have_second) return fail(RowRecordError::kBadCode);
        std::swap(last, second);
      }
      if (!have_last) return fail(RowRecordError::kBadCode);
      for (int i = 0; i < count; ++i) {
        if (!put(last)) return fail(RowRecordError::kOutsidePicture);
      }
      prev_was_run = is_run;
      continue;
    }

    std::uint32_t value = 0;
    if (!r.fine) {
      if (code >= kCubeSize) return fail(RowRecordError::kBadCode);
      value = static_cast<std::uint32_t>(code);
      pos += 1;
    } else if (form == FineLiteralForm::k15Bit) {
      if (code > 127) return fail(RowRecordError::kBadCode);
      if (data.size() - pos < 2) return fail(RowRecordError::kTruncated);
      const int v = code * 256 + data[pos + 1];
      pos += 2;
      // The digits were sent plus 3, and each must come back as 0 to 26.
      const int b = (v & 31) - 3, g = ((v >> 5) & 31) - 3, rr = ((v >> 10) & 31) - 3;
      if (b < 0 || b > 26 || g < 0 || g > 26 || rr < 0 || rr > 26) {
        return fail(RowRecordError::kBadCode);
      }
      value = Pack(b, g, rr);
    } else {
      int d[3];
      if (code >= 91) {
        const int v = 153 - code;  // 25 dR + 5 dG + dB with each delta in -2..2
        // v runs from -62 to 62, so adding 62 keeps the division on non-negative numbers and it
        // rounds down. Code 177 gives v -24, dr -1, rest 1, dg 0 and db 1.
        const int dr = (v + 62) / 25 - 2;
        const int rest = v - 25 * dr;
        const int dg = (rest + 12) / 5 - 2;
        const int db = rest - 5 * dg;
        d[0] = (db + 27) % 27;
        d[1] = (dg + 27) % 27;
        d[2] = (dr + 27) % 27;
        pos += 1;
      } else if (code <= 76) {
        if (data.size() - pos < 2) return fail(RowRecordError::kTruncated);
        const int p = code * 256 + data[pos + 1];
        if (p > 19682) return fail(RowRecordError::kBadCode);
        d[0] = p % 27;
        d[1] = (p / 27) % 27;
        d[2] = p / 729;
        pos += 2;
      } else {
        return fail(RowRecordError::kBadCode);
      }
      // The deltas add to the previous literal's digits mod 27. Runs leave `running` alone, as in
      // the encoder.
      running = Pack((Digit(running, 0) + d[0]) % 27, (Digit(running, 1) + d[1]) % 27,
                     (Digit(running, 2) + d[2]) % 27);
      value = running;
    }
    second = last;
    have_second = have_last;
    last = value;
    have_last = true;
    prev_was_run = false;
    if (!put(value)) return fail(RowRecordError::kOutsidePicture);
  }
  r.end = pos;
  r.end_column = x;
  return r;
}

}  // namespace kx::screen
