#pragma once
// Opening a received cycle: decipher it when it starts with the enciphered mark, check its
// length and end marker, and split it into records. Every record header and length is checked
// against the bytes before the end marker before any record is handed on, so no handler ever
// sees a record that runs past the end or a cycle whose records do not end exactly at the
// marker.
//
// The session cipher's state is saved first and restored when the cycle is refused (any
// result but kFine), so a damaged or forged cycle never puts the two programs out of step.
// Bytes in, records out; no I/O. The records point into `plain`, which must outlive them.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/session_cipher.h"
#include "session/connection/peer_protocol.h"

namespace kx::session::connection {

// The values are the result codes the transport reports to the peer.
enum class CycleStatus : int {
  kFine = 0,
  kOverrun = 701,       // records do not end exactly at the end marker
  kTooShort = 721,      // 3 bytes or fewer
  kBadEndMarker = 722,  // wrong key or damaged data
  kRecordFailed = 965,  // a record could not be handled or answered (malformed, answer overflow)
};
std::string_view ToString(CycleStatus status);

struct RecordView {
  std::uint8_t kind = 0;
  std::span<const std::uint8_t> data;
};

// Splits a plain cycle (records and end marker) into records.
CycleStatus SplitCycle(std::span<const std::uint8_t> plain, std::vector<RecordView>& records);

// Whether a received payload is in the enciphered form (starts with the enciphered mark).
bool IsEncipheredCycle(std::span<const std::uint8_t> data);

// What a walk over a cycle's records saw.
struct CycleWalk {
  bool received_handshake = false;  // a handshake record was handed on
  std::string skipped_line;         // the log line for the records left out; empty when none
};

// Hands the records of an opened cycle to handle, in order, until it returns false. After the
// key check a record other than the plain handshake's counts only when its cycle came
// enciphered: only a holder of the session key can make one, while anyone on the path can write
// a plain cycle. So while key_checked() holds (asked before each record, since a hello of the
// same cycle may pass the check) such records of a plain cycle are left out, and skipped_line
// lists their kinds for one log line per cycle.
CycleWalk WalkRecords(std::span<const RecordView> records, bool enciphered,
                      const std::function<bool()>& key_checked,
                      const std::function<bool(const RecordView&)>& handle);

// Deciphers (when the first byte is the enciphered mark) or copies data into plain, then
// checks and splits it. Fills plain and records only as far as they are valid.
CycleStatus OpenCycle(foundation::SessionCipher& cipher, std::span<const std::uint8_t> data,
                      std::vector<std::uint8_t>& plain, std::vector<RecordView>& records);

}  // namespace kx::session::connection
