/*
 * Builds outgoing peer records that own a copy of their bytes; the text and value factories
 * convert through the record-value helpers, and every path goes through the constructor's length
 * check.
 */
#include "session/connection/p2p_message.h"

#include <stdexcept>

#include "session/connection/record_values.h"

namespace kx::session::connection {

tP2PMessage::tP2PMessage(MsgKind kind, std::span<const std::uint8_t> data)
    : kind_(kind), data_(data.begin(), data.end()) {
  if (data_.size() > kMaxRecordData) {
    throw std::length_error("peer record data longer than a cycle can carry");
  }
}

tP2PMessage tP2PMessage::FromText(MsgKind kind, std::string_view utf8) {
  return tP2PMessage(kind, TextBytes(utf8));
}

tP2PMessage tP2PMessage::FromValue(MsgKind kind, std::uint32_t value) {
  return tP2PMessage(kind, U32Bytes(value));
}

}  // namespace kx::session::connection
