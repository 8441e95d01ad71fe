/*
 * Finds the changed span of a row against the caller's previous frame and writes a record of it
 * through RunWriter. FinishRecord may then swap the record for a repeat reference. The position,
 * the serial and the cache advance on every record, repeated or not, in step with the decoder's
 * RowPlace and record ring.
 */
#include "screen/codec/row_encoder.h"

#include <zlib.h>

#include <cassert>

namespace kx::screen {
namespace {

// Runs of 1 to 15 take one byte, 217 to 231, and longer ones take two: 300 gives 233, 44. A row
// has at most kMaxScreenSide pixels and starts with a literal, so n is at most 4095 and the first
// byte is at most 247, below the 248 that ends a record.
void PutRun(Bytes& out, int n) {
  if (n < 16) {
    out.push_back(static_cast<std::uint8_t>(216 + n));
  } else {
    out.push_back(static_cast<std::uint8_t>(232 + n / 256));
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
  }
}

// Writes the run codes of a sequence of values lazily: a run of the most recent value is counted
// and written when a different value arrives. `put_literal(value)` writes one literal.
template <typename Value, typename PutLiteral>
class RunWriter {
 public:
  RunWriter(Bytes& out, PutLiteral put_literal) : out_(out), put_literal_(put_literal) {}

  // A A A B B A becomes literal A, 218, literal B, 217, 217. The last 217 follows a run code, so
  // the decoder swaps back to A before repeating it.
  void Add(Value v) {
    if (have_last_ && v == last_) {
      ++pending_;
      return;
    }
    bool wrote_run = false;
    if (pending_ > 0) {
      PutRun(out_, pending_);
      pending_ = 0;
      wrote_run = true;
    }
    if (have_second_ && v == second_) {
      std::swap(last_, second_);
      if (wrote_run) {
        // The decoder swaps the two values when a run code follows a run code, so the pixel
        // becomes a pending run of one.
        pending_ = 1;
      } else {
        // 216 on its own swaps the two values and writes one pixel, so A B A ends in 216.
        out_.push_back(216);
      }
      return;
    }
    put_literal_(v);
    second_ = last_;
    have_second_ = have_last_;
    last_ = v;
    have_last_ = true;
  }

  void Finish() {
    if (pending_ > 0) PutRun(out_, pending_);
    pending_ = 0;
  }

 private:
  Bytes& out_;
  PutLiteral put_literal_;
  Value last_{};
  Value second_{};
  bool have_last_ = false;
  bool have_second_ = false;
  int pending_ = 0;
};

// The value fine runs compare: the residual digits and half the cube index.
std::uint32_t FineKey(PixelWord w) {
  return FineDigits(w) | (static_cast<std::uint32_t>(IndexOf(w) >> 1) << 16);
}

int Digit(std::uint32_t packed, int ch) { return static_cast<int>((packed >> (5 * ch)) & 31); }

}  // namespace

RowEncoder::RowEncoder(FineLiteralForm form) : form_(form), cache_(kRowCacheSize) {}

void RowEncoder::Reset() {
  last_row_ = 0;
  last_column_ = 0;
  serial_ = 0;
  cache_.assign(kRowCacheSize, CacheEntry{});
}

void RowEncoder::WriteRelativePosition(int row, int column, Bytes& out) {
  const int dr = row - last_row_ - 1;
  const int dc = column - last_column_;
  // The short form is one byte from 0 to 251, never 0xFF. Going from row 10, column 100 to row 12,
  // column 90 gives dr 1, dc -10 and byte 85.
  if (dr >= 0 && dr <= 3 && dc >= -31 && dc <= 31) {
    out.push_back(static_cast<std::uint8_t>(dr + 4 * (dc + 31)));
  } else {
    // The long form is 0xFF, then dr and dc as 12-bit two's complement, which the decoder adds
    // modulo 4096.
    PutU32(out, 0xFFu + ((static_cast<std::uint32_t>(dr) & 0xFFF) << 8) +
                    ((static_cast<std::uint32_t>(dc) & 0xFFF) << 20));
  }
  last_row_ = row;
  last_column_ = column;
}

bool RowEncoder::EncodeCoarse(int row, std::span<const PixelWord> captured,
                              std::span<PixelWord> previous, Bytes& out) {
  assert(captured.size() == previous.size() && captured.size() <= kMaxScreenSide);
  const std::size_t n = captured.size();
  std::size_t first = 0;
  while (first < n && IndexOf(captured[first]) == IndexOf(previous[first])) ++first;
  if (first == n) return false;
  // This scan needs no bound: the pixel at `first` differs, so the scan stops there at the latest.
  std::size_t last = n - 1;
  while (IndexOf(captured[last]) == IndexOf(previous[last])) --last;

  const std::size_t start = out.size();
  out.push_back(kCoarseRecord);
  WriteRelativePosition(row, static_cast<int>(first), out);
  const PixelTables& t = Tables();
  auto literal = [&out](std::uint8_t index) { out.push_back(index); };
  RunWriter<std::uint8_t, decltype(literal)> runs(out, literal);
  for (std::size_t x = first; x <= last; ++x) {
    const std::uint8_t index = IndexOf(captured[x]);
    runs.Add(index);
    // The watcher now holds the cube colour, so later fine passes compare against it.
    previous[x] = t.cube_word[index];
  }
  runs.Finish();
  FinishRecord(start, out);
  return true;
}

FineRowResult RowEncoder::EncodeFine(int row, std::span<const PixelWord> captured,
                                     std::span<PixelWord> previous, Bytes& out) {
  assert(captured.size() == previous.size() && captured.size() <= kMaxScreenSide);
  const std::size_t n = captured.size();
  std::size_t first = 0;
  while (first < n && captured[first] == previous[first]) ++first;
  if (first == n) return FineRowResult::kUnchanged;
  std::size_t last = n - 1;
  while (captured[last] == previous[last]) --last;

  // The fine record covers only pixels whose index is unchanged, since the decoder keeps each
  // pixel's current index. It stops at the first index change.
  std::size_t stop = first;
  while (stop <= last && IndexOf(captured[stop]) == IndexOf(previous[stop])) ++stop;
  const FineRowResult result =
      stop <= last ? FineRowResult::kIndexMismatch : FineRowResult::kWritten;
  if (stop == first) return result;

  const std::size_t start = out.size();
  out.push_back(kFineRecord);
  // Fine records always use the long form with an absolute row and column, and the place is set to
  // match.
  PutU32(out, 0xFFu + ((static_cast<std::uint32_t>(row) & 0xFFF) << 8) +
                  ((static_cast<std::uint32_t>(first) & 0xFFF) << 20));
  last_row_ = row;
  last_column_ = static_cast<int>(first);

  std::uint32_t running = 0;  // digits of the previous literal, for the base-27 form
  auto literal = [&](std::uint32_t key) {
    const std::uint32_t digits = key & 0x7FFF;
    if (form_ == FineLiteralForm::k15Bit) {
      // Digits 0 to 26 are sent plus 3, so the high byte is at most 119, within the 0 to 127 the
      // decoder accepts.
      const int v =
          (Digit(digits, 0) + 3) + 32 * (Digit(digits, 1) + 3) + 1024 * (Digit(digits, 2) + 3);
      out.push_back(static_cast<std::uint8_t>(v >> 8));
      out.push_back(static_cast<std::uint8_t>(v & 0xFF));
      return;
    }
    int d[3];
    bool small = true;
    for (int ch = 0; ch < 3; ++ch) {
      // This is the change from the previous literal of this record, mod 27. `running` starts at 0
      // in each record, as the decoder's does.
      d[ch] = ((Digit(digits, ch) - Digit(running, ch)) % 27 + 27) % 27;
      const int delta = d[ch] > 13 ? d[ch] - 27 : d[ch];
      small = small && delta >= -2 && delta <= 2;
    }
    running = digits;
    if (small) {
      auto delta = [&](int ch) { return d[ch] > 13 ? d[ch] - 27 : d[ch]; };
      // This is one byte from 91 to 215, used when every delta is within -2 to 2. Digits 10,10,10
      // going to 11,10,9 give deltas 1, 0, -1 and byte 177.
      out.push_back(static_cast<std::uint8_t>(153 - 25 * delta(2) - 5 * delta(1) - delta(0)));
    } else {
      // Otherwise the differences go in base 27, at most 19682, so the high byte is at most 76.
      const int pos = d[0] + 27 * d[1] + 729 * d[2];
      out.push_back(static_cast<std::uint8_t>(pos >> 8));
      out.push_back(static_cast<std::uint8_t>(pos & 0xFF));
    }
  };
  RunWriter<std::uint32_t, decltype(literal)> runs(out, literal);
  for (std::size_t x = first; x < stop; ++x) {
    runs.Add(FineKey(captured[x]));
    previous[x] = captured[x];
  }
  runs.Finish();
  FinishRecord(start, out);
  return result;
}

void RowEncoder::FinishRecord(std::size_t start, Bytes& out) {
  const std::uint8_t* record = out.data() + start;
  const auto length = static_cast<uInt>(out.size() - start);
  // The register form of CRC-32: started at all ones, not inverted at the end.
  const std::uint32_t crc = ~static_cast<std::uint32_t>(crc32(0, record, length));
  const auto adler = static_cast<std::uint32_t>(adler32(1, record, length));
  // A match needs both checksums to agree in the slot the CRC chooses; the bytes themselves are
  // not compared. A newer record replaces the slot's older one.
  CacheEntry& entry = cache_[crc % kRowCacheSize];
  const std::uint32_t distance = serial_ - entry.serial;
  if (entry.used && entry.crc == crc && entry.adler == adler && distance >= 1 &&
      distance <= kMaxRepeatDistance) {
    out.resize(start);
    out.push_back(kRepeatedRecord);
    PutU32(out, distance);
  }
  // The slot takes the current serial even after a replacement, because the decoder keeps the
  // repeated record as its newest.
  entry = CacheEntry{crc, adler, serial_, true};
  ++serial_;
}

}  // namespace kx::screen
