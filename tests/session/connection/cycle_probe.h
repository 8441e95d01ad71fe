/*
 * Helpers for reading the consultant's cycles from the participant's side. Each probe builds a
 * fresh cipher from the session key and loads it with the participant cipher's saved state, so a
 * test can look at a cycle any number of times. ProbeStatus reports only whether the cycle opens,
 * and ProbeCycle returns the records as owned copies. Kinds reduces records to their kind bytes,
 * and PlainCycle builds the unenciphered input that HandleCycle takes.
 */
#pragma once
// Reads a cycle the consultant sent as the participant would, without moving either side's
// cipher: a copy of the participant's cipher state deciphers it.

#include <cstdint>
#include <vector>

#include "session/connection/cycle_reader.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection::testing {

struct ProbedRecord {
  std::uint8_t kind;
  std::vector<std::uint8_t> data;
};

inline CycleStatus ProbeStatus(const PeerPair& pair, const std::vector<std::uint8_t>& payload) {
  foundation::SessionCipher probe(PeerPair::kKey);
  probe.RestoreState(pair.participant_cipher.SaveState());
  std::vector<std::uint8_t> plain;
  std::vector<RecordView> records;
  return OpenCycle(probe, payload, plain, records);
}

inline std::vector<ProbedRecord> ProbeCycle(const PeerPair& pair,
                                            const std::vector<std::uint8_t>& payload) {
  foundation::SessionCipher probe(PeerPair::kKey);
  probe.RestoreState(pair.participant_cipher.SaveState());
  std::vector<std::uint8_t> plain;
  std::vector<RecordView> records;
  std::vector<ProbedRecord> out;
  // A cycle that does not open yields an empty list, which looks the same as a cycle with no
  // records; ProbeStatus tells the two apart.
  if (OpenCycle(probe, payload, plain, records) != CycleStatus::kFine) return out;
  // Each record's bytes are copied, so the result stays valid after the local plain buffer and
  // views are gone.
  for (const RecordView& r : records) out.push_back({r.kind, {r.data.begin(), r.data.end()}});
  return out;
}

inline std::vector<std::uint8_t> Kinds(const std::vector<ProbedRecord>& records) {
  std::vector<std::uint8_t> kinds;
  for (const ProbedRecord& r : records) kinds.push_back(r.kind);
  return kinds;
}

// A plain cycle of the given records.
inline std::vector<std::uint8_t> PlainCycle(const std::vector<ProbedRecord>& records) {
  std::vector<std::uint8_t> out;
  for (const ProbedRecord& r : records) {
    out.push_back(r.kind);
    // The length is two bytes, low byte first, so data must stay within 65535 bytes; for example,
    // 300 bytes are written as 0x2C then 0x01.
    out.push_back(static_cast<std::uint8_t>(r.data.size()));
    out.push_back(static_cast<std::uint8_t>(r.data.size() >> 8));
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
  // No enciphered mark goes in front, so the result is a plain cycle that ends with the marker.
  out.insert(out.end(), kEndMarker.begin(), kEndMarker.end());
  return out;
}

}  // namespace kx::session::connection::testing
