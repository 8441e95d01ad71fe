#pragma once
// The answer under construction: the records of the one cycle that answers a received cycle,
// built in one buffer that is allocated once. Every append checks the room left for the record,
// the end marker and the enciphered mark, so a sealed answer never exceeds kMaxCycleBytes; a
// record that does not fit is not written and the caller keeps it (queued, in order).
//
// Seal adds the end marker and, when asked to and the answer holds records, enciphers it with
// the session cipher behind the enciphered mark. Main thread only.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/session_cipher.h"
#include "session/connection/peer_protocol.h"

namespace kx::session::connection {

class AnswerBuilder {
 public:
  AnswerBuilder();

  // Empties the answer.
  void Reset();

  // Bytes of records so far (without end marker and mark).
  std::size_t Size() const { return records_.size(); }
  bool HoldsRecords() const { return !records_.empty(); }
  // A function record, or any record the handshake does not send plain: after the key check
  // the peer takes such a record only from an enciphered cycle.
  bool HoldsRecordNeedingKey() const { return holds_record_needing_key_; }
  bool HoldsHandshakeRecord() const { return holds_handshake_record_; }

  // Whether a record of that data length still fits.
  bool Fits(std::size_t data_length) const;
  // The largest record data that still fits (0 when not even a header does).
  std::size_t RoomForData() const;

  // Appends a record; false, writing nothing, when it does not fit.
  bool Append(MsgKind kind, std::span<const std::uint8_t> data);
  bool Append(std::uint8_t kind, std::span<const std::uint8_t> data);

  // The finished payload: records, end marker, enciphered behind the mark when encipher is set
  // and the answer holds records (an answer of the end marker alone always goes plain).
  std::vector<std::uint8_t> Seal(foundation::SessionCipher& cipher, bool encipher) const;

 private:
  std::vector<std::uint8_t> records_;
  bool holds_record_needing_key_ = false;
  bool holds_handshake_record_ = false;
};

}  // namespace kx::session::connection
