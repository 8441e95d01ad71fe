#pragma once
// tConnection: one logical connection of a session, numbered by the sequence rule. Data packet
// s is answered by data packet s; a packet the peer repeats gets the saved answer again, byte
// for byte. The connection keeps the last data packet it sent (SendData) for that, restarts its
// inactivity timer with every delivered packet, and after kInactivityLimit without one reports
// error 800 through its transport's OnSocketError. The session object derives from it and
// handles the payloads in DataReceived.
//
// Made by its session (tSession::CreateConnection) for tTransport::ConnectionFor, owned by the
// session, ended by tTransport::FreeConnection.
//
// Threads: loop thread only.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "net/socket_callbacks.h"
#include "platform/reactor.h"

namespace kx::net {

class tSession;
class tTransport;

class tConnection {
 public:
  enum class Type { kTcp = 1, kHttp = 2 };
  static constexpr std::chrono::milliseconds kInactivityLimit{90000};

  // Starts the inactivity timer.
  tConnection(tTransport& transport, Type type, std::uint32_t id, tSession& session);
  virtual ~tConnection();
  tConnection(const tConnection&) = delete;
  tConnection& operator=(const tConnection&) = delete;

  std::uint32_t Id() const { return id_; }
  Type ConnectionType() const { return type_; }
  tTransport& Transport() const { return transport_; }
  tSession& Session() const { return session_; }
  std::int64_t CreatedMs() const { return created_ms_; }
  std::uint64_t ByteCount() const { return byte_count_; }

  // The sequence counter s: the number of the last data packet received (listener) or sent
  // (caller).
  std::uint32_t Sequence() const { return sequence_; }
  void SetSequence(std::uint32_t sequence) { sequence_ = sequence; }
  // The socket the last packet came through; answers go there.
  SockId LastSocket() const { return last_socket_; }
  void SetLastSocket(SockId socket) { last_socket_ = socket; }

  bool Closing() const { return closing_; }
  void MarkClosing() { closing_ = true; }
  int StoredError() const { return stored_error_; }
  void SetStoredError(int code) { stored_error_ = code; }
  int BusyRefusals() const { return busy_refusals_; }
  void CountBusyRefusal() { ++busy_refusals_; }

  // Sends payload as data packet 1000 + s on the last socket and keeps it as the saved packet.
  // False, sending nothing, when payload exceeds kMaxDataPayloadBytes.
  bool SendData(std::span<const std::uint8_t> payload);
  // A received payload: restarts the timer; answers with the stored error while closing,
  // otherwise hands it to DataReceived and answers a non-zero result with an error report.
  void Deliver(std::span<const std::uint8_t> payload);
  // Sends the saved packet again, or logs "no saved Send Packet" when there is none.
  void ResendSaved();
  void RestartTimer();

  const std::vector<std::uint8_t>& SavedPacket() const { return saved_; }

 protected:
  // The payload of a data packet (empty when the connection was just made); 0 when fine, else
  // the code of the error report to answer with. It usually answers with SendData.
  virtual int DataReceived(std::span<const std::uint8_t> data) = 0;

 private:
  void StopTimer();

  tTransport& transport_;
  const Type type_;
  const std::uint32_t id_;
  tSession& session_;
  const std::int64_t created_ms_;
  std::uint64_t byte_count_ = 0;
  std::uint32_t sequence_ = 0;
  SockId last_socket_ = 0;
  bool closing_ = false;
  int stored_error_ = 0;
  int busy_refusals_ = 0;
  std::vector<std::uint8_t> saved_;
  platform::Reactor::TimerId timer_ = 0;
};

}  // namespace kx::net
