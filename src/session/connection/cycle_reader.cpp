/*
 * Turns a received cycle payload into checked records and hands them to the session's handlers.
 * OpenCycle deciphers or copies the payload into a buffer the caller owns and has SplitCycle cut
 * it into RecordViews that point into that buffer. On any result but kFine it restores the cipher
 * state saved before deciphering and clears the records. WalkRecords then passes the records on in
 * order and leaves out plain-cycle records that arrive after the key check. ToString gives a log
 * name for each status.
 */
#include "session/connection/cycle_reader.h"

#include <algorithm>

#include "foundation/int_text.h"
#include "foundation/wire_code.h"
#include "session/connection/peer_protocol.h"

namespace kx::session::connection {

// Unknown values, such as an int cast to CycleStatus, fall through the switch to the shared
// unknown-code name.
std::string_view ToString(CycleStatus status) {
  switch (status) {
    case CycleStatus::kFine:
      return "fine";
    case CycleStatus::kOverrun:
      return "records overrun the end marker";
    case CycleStatus::kTooShort:
      return "cycle too short";
    case CycleStatus::kBadEndMarker:
      return "wrong end marker";
    case CycleStatus::kRecordFailed:
      return "record failed";
  }
  return foundation::kUnknownCodeName;
}

// Each record is a header of kRecordHeaderBytes (kind byte, then a little-endian 16-bit length at
// offsets 1 and 2) followed by that many data bytes. For example, header bytes 0x07 0x05 0x00 give
// kind 7 with 5 data bytes, and the next record starts 5 bytes after the header. Records must fill
// the space before the end marker exactly: a partial header or a length past the marker gives
// kOverrun. Records already pushed stay in the vector; OpenCycle clears them on failure.
CycleStatus SplitCycle(std::span<const std::uint8_t> plain, std::vector<RecordView>& records) {
  records.clear();
  if (plain.size() <= 3) return CycleStatus::kTooShort;
  // body is the offset where the end marker must begin; every record must end at or before it.
  const std::size_t body = plain.size() - kEndMarker.size();
  if (!std::equal(kEndMarker.begin(), kEndMarker.end(), plain.begin() + body)) {
    return CycleStatus::kBadEndMarker;
  }
  std::size_t pos = 0;
  while (pos < body) {
    if (body - pos < kRecordHeaderBytes) return CycleStatus::kOverrun;
    const std::size_t length = plain[pos + 1] | static_cast<std::size_t>(plain[pos + 2]) << 8;
    // Written as a subtraction from the remaining bytes rather than pos + header + length, so a
    // large length cannot wrap past body.
    if (body - pos - kRecordHeaderBytes < length) return CycleStatus::kOverrun;
    records.push_back({plain[pos], plain.subspan(pos + kRecordHeaderBytes, length)});
    pos += kRecordHeaderBytes + length;
  }
  return CycleStatus::kFine;
}

bool IsEncipheredCycle(std::span<const std::uint8_t> data) {
  return !data.empty() && data[0] == kEncipheredMark;
}

// A record is skipped only when all three hold: the cycle was plain, the kind is not a
// plain-handshake kind and key_checked() is true. For example, plain records of kinds 12 and 14
// after the check give the line "Plain record ignored: kind 12,14". received_handshake is set
// before handle runs, so it stays set even when that record stops the walk.
CycleWalk WalkRecords(std::span<const RecordView> records, bool enciphered,
                      const std::function<bool()>& key_checked,
                      const std::function<bool(const RecordView&)>& handle) {
  CycleWalk walk;
  for (const RecordView& record : records) {
    if (!enciphered && !IsPlainHandshakeRecord(record.kind) && key_checked()) {
      walk.skipped_line += walk.skipped_line.empty() ? "Plain record ignored: kind " : ",";
      walk.skipped_line += foundation::IntToStr(record.kind);
      continue;
    }
    if (IsHandshakeRecord(record.kind)) walk.received_handshake = true;
    if (!handle(record)) break;
  }
  return walk;
}

// The mark byte is dropped before deciphering, so plain holds only records and end marker in both
// forms.
CycleStatus OpenCycle(foundation::SessionCipher& cipher, std::span<const std::uint8_t> data,
                      std::vector<std::uint8_t>& plain, std::vector<RecordView>& records) {
  records.clear();
  // Saved before Decipher advances the cipher, so a refused cycle leaves the cipher exactly as it
  // was before this payload.
  const foundation::SessionCipher::State saved = cipher.SaveState();
  if (IsEncipheredCycle(data)) {
    plain.assign(data.begin() + 1, data.end());
    cipher.Decipher(plain);
  } else {
    plain.assign(data.begin(), data.end());
  }
  const CycleStatus status = SplitCycle(plain, records);
  if (status != CycleStatus::kFine) {
    cipher.RestoreState(saved);
    records.clear();
  }
  return status;
}

}  // namespace kx::session::connection
