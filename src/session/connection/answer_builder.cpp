/*
 * Builds the one answer to a received cycle as records (kind byte, two-byte length, data) in a
 * buffer reserved once. Append refuses any record that would take the sealed answer past
 * kMaxCycleBytes, and it sets flags for key-needing and handshake records. Seal adds the end
 * marker and may encipher behind a mark byte. Reset clears records and flags before the next
 * cycle.
 */
#include "session/connection/answer_builder.h"

namespace kx::session::connection {

namespace {
// What every answer needs besides its records: the end marker and, enciphered, the mark.
constexpr std::size_t kFrameBytes = kEndMarker.size() + 1;
}  // namespace

AnswerBuilder::AnswerBuilder() { records_.reserve(kMaxCycleBytes); }

void AnswerBuilder::Reset() {
  records_.clear();
  holds_record_needing_key_ = false;
  holds_handshake_record_ = false;
}

bool AnswerBuilder::Fits(std::size_t data_length) const { return data_length <= RoomForData(); }

std::size_t AnswerBuilder::RoomForData() const {
  // Counts the end marker, the mark byte and one more record header as used, and returns 0 rather
  // than wrapping below zero once the buffer is full.
  const std::size_t used = records_.size() + kFrameBytes + kRecordHeaderBytes;
  return used >= kMaxCycleBytes ? 0 : kMaxCycleBytes - used;
}

bool AnswerBuilder::Append(MsgKind kind, std::span<const std::uint8_t> data) {
  return Append(static_cast<std::uint8_t>(kind), data);
}

bool AnswerBuilder::Append(std::uint8_t kind, std::span<const std::uint8_t> data) {
  if (records_.size() + kFrameBytes + kRecordHeaderBytes > kMaxCycleBytes || !Fits(data.size())) {
    return false;
  }
  records_.push_back(kind);
  // The length goes low byte first; e.g. 300 data bytes give 0x2C, then 0x01.
  records_.push_back(static_cast<std::uint8_t>(data.size()));
  records_.push_back(static_cast<std::uint8_t>(data.size() >> 8));
  records_.insert(records_.end(), data.begin(), data.end());
  // These flags only ever turn on; only Reset clears them.
  holds_record_needing_key_ =
      holds_record_needing_key_ || IsFunctionRecord(kind) || !IsPlainHandshakeRecord(kind);
  holds_handshake_record_ = holds_handshake_record_ || IsHandshakeRecord(kind);
  return true;
}

std::vector<std::uint8_t> AnswerBuilder::Seal(foundation::SessionCipher& cipher,
                                              bool encipher) const {
  std::vector<std::uint8_t> out;
  const bool enciphered = encipher && HoldsRecords();
  out.reserve(records_.size() + kFrameBytes);
  if (enciphered) out.push_back(kEncipheredMark);
  out.insert(out.end(), records_.begin(), records_.end());
  out.insert(out.end(), kEndMarker.begin(), kEndMarker.end());
  // The mark byte stays plain, so the peer can tell an enciphered cycle; only the records and end
  // marker behind it are enciphered.
  if (enciphered) cipher.Encipher(std::span<std::uint8_t>(out).subspan(1));
  return out;
}

}  // namespace kx::session::connection
