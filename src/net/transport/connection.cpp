/*
 * Implements a connection's data exchange. Each send keeps the encoded packet for repeats, each
 * delivery restarts a one-shot inactivity timer and passes the payload to DataReceived, and the
 * timer's expiry reports through the transport. Byte counts include sent, received and resent
 * payloads.
 */
#include "net/transport/connection.h"

#include "net/socket_registry.h"
#include "net/transport/transport.h"
#include "net/transport/transport_packet.h"

namespace kx::net {

using foundation::CodeNumber;

tConnection::tConnection(tTransport& transport, Type type, std::uint32_t id, tSession& session)
    : transport_(transport),
      type_(type),
      id_(id),
      session_(session),
      created_ms_(transport.Registry().Clock().MonotonicMs()) {
  RestartTimer();
}

// Cancelling here keeps a pending timer from calling back into a destroyed connection.
tConnection::~tConnection() { StopTimer(); }

bool tConnection::SendData(std::span<const std::uint8_t> payload) {
  if (payload.size() > kMaxDataPayloadBytes) return false;
  // Sequence 4 gives command kDataBase + 4, the same number as the packet it answers.
  const std::uint32_t command = command::kDataBase + sequence_;
  saved_ = EncodePacket(command, id_, payload);
  byte_count_ += payload.size();
  transport_.SendPacket(last_socket_, id_, saved_, sequence_);
  return true;
}

void tConnection::Deliver(std::span<const std::uint8_t> payload) {
  RestartTimer();
  byte_count_ += payload.size();
  if (closing_) {
    transport_.SendError(last_socket_, id_, stored_error_);
    return;
  }
  const int code = DataReceived(payload);
  if (code != 0) transport_.SendError(last_socket_, id_, code);
}

void tConnection::ResendSaved() {
  // Decoding checks that saved_ holds a whole packet; it is empty until the first SendData.
  const DecodedPacket saved = DecodePacket(saved_);
  if (saved.verdict != PacketVerdict::kPacket) {
    transport_.Log("no saved Send Packet");
    return;
  }
  byte_count_ += saved.packet.payload.size();
  transport_.SendPacket(last_socket_, id_, saved_, sequence_);
}

void tConnection::RestartTimer() {
  StopTimer();
  timer_ = transport_.Registry().Reactor().StartOneShot(kInactivityLimit, [this] {
    // Cleared first, because the timer has already fired and StopTimer must not cancel it later.
    timer_ = 0;
    // May free this connection; nothing touches it afterwards.
    transport_.OnSocketError(last_socket_, id_, CodeNumber(TransportError::kInactive));
  });
}

void tConnection::StopTimer() {
  if (timer_ != 0) transport_.Registry().Reactor().CancelTimer(timer_);
  timer_ = 0;
}

}  // namespace kx::net
