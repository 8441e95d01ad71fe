#pragma once
// tP2PMessage: one outgoing record that waits for the next answer cycle, with a private copy of
// its data. Made from bytes, from a text (sent as Windows-1252) or from a 32-bit value. Data
// longer than kMaxRecordData is refused with std::length_error when the message is made, since
// such a record would never fit a cycle and would block every message behind it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "session/connection/peer_protocol.h"

namespace kx::session::connection {

class tP2PMessage {
 public:
  tP2PMessage(MsgKind kind, std::span<const std::uint8_t> data);
  static tP2PMessage FromText(MsgKind kind, std::string_view utf8);
  static tP2PMessage FromValue(MsgKind kind, std::uint32_t value);

  MsgKind Kind() const { return kind_; }
  std::span<const std::uint8_t> Data() const { return data_; }
  std::size_t Size() const { return data_.size(); }

 private:
  MsgKind kind_;
  std::vector<std::uint8_t> data_;
};

}  // namespace kx::session::connection
