#pragma once
// TSock: what every socket of the program shares. A socket carries frames (frame_format.h) in a
// strict rhythm: it receives one frame, its owner answers with one frame, and so on; a client
// socket starts by being allowed to send. Socket kinds:
//
//   TSock                       id, frame reader and writer, event handling, error reporting
//     TClientSock               outgoing; keeps the host text
//       tTCPClientSock          plain TCP: name look-up, connect
//         tTcpViaProxyClientSock  TCP through an HTTP proxy's CONNECT
//     TServerSock               accepted; idle supervision
//       tTCPServerSock          accepted TCP socket
//     TListenSock               listens and accepts server sockets
//
// Sockets live in a SocketRegistry, which owns them; see socket_registry.h for ids and for
// freeing. Each socket runs on the registry's reactor: one watch on its descriptor (reading
// always, writing while a connect or a send waits), timers for the kinds that need them.
//
// Reading. Bytes are read in steps of 8192 and fed to the frame reader (frame_reader.h). A
// complete frame goes to callbacks().on_frame. Bytes that came in the same read after the end
// of a frame were sent before the peer could see the answer, so they count as junk, as do all
// bytes that arrive while the socket owes or sends its answer. The peer closing its side frees
// the socket silently; a read or send error is reported.
//
// Sending. SendFrame is taken only in SockState::kDelivered. The frame goes out behind any raw
// bytes a kind queued (the CONNECT request); when it is all out the socket either returns to
// kIdle or, with close-after-send, calls on_sent_and_closing and frees itself.
//
// Errors. ReportError(code) calls on_before_error, frees the socket, then calls on_error when
// the socket's connection id is not 0 (socket_callbacks.h). Opening and sending never report a
// failure before they return to their caller: such failures are reported on the reactor's next
// dispatch. The one handler that may run inside SendFrame is on_sent_and_closing, when a frame
// sent with close-after-send goes out at once.
//
// Threads. Loop thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/frame_reader.h"
#include "net/sock_state.h"
#include "net/socket_callbacks.h"
#include "platform/io_events.h"
#include "platform/reactor.h"
#include "platform/unique_fd.h"

namespace kx::net {

class SocketRegistry;

class TSock {
 public:
  // Text of an address that cannot be found out.
  static constexpr std::string_view kUnknownAddress = "?.?.?.?";
  static constexpr std::string_view kUnknownPort = "??";

  virtual ~TSock();
  TSock(const TSock&) = delete;
  TSock& operator=(const TSock&) = delete;

  SockId Id() const { return id_; }
  SockState State() const { return reader_.State(); }
  std::uint16_t Port() const { return port_; }
  bool IsClosed() const { return closed_; }

  // Set by the transport once it knows which logical connection the socket carries; 0 until
  // then. Failures of a socket whose connection id is 0 reach on_before_error only.
  std::int32_t ConnectionId() const { return connection_id_; }
  void SetConnectionId(std::int32_t id) { connection_id_ = id; }

  const SocketCallbacks& Callbacks() const { return callbacks_; }
  void SetCallbacks(SocketCallbacks callbacks) { callbacks_ = std::move(callbacks); }

  // The clock reading of the socket's last event.
  std::int64_t LastActivityMs() const { return last_activity_ms_; }

  // Sends body as one frame. Returns false and does nothing unless the socket may send
  // (kDelivered), or when body is longer than kMaxBodyBytes, which no receiver would take.
  virtual bool SendFrame(std::span<const std::uint8_t> body, bool close_after_send);

  // The peer for logs: client sockets their host, server sockets the peer's dotted address,
  // listening sockets their listen address; with ":" and the port when asked.
  virtual std::string GetAddressText(bool with_port) const = 0;
  // The local end from getsockname, or kUnknownAddress / kUnknownPort.
  std::string GetLocalAddressText(bool with_port) const;

  // Frees the socket now, without any callback.
  void Free();

 protected:
  TSock(SocketRegistry& registry, std::uint16_t port);

  SocketRegistry& Registry() const { return registry_; }
  void SetPort(std::uint16_t port) { port_ = port; }
  // The state machine, for kinds that read another form (an HTTP request) and deliver it
  // themselves.
  FrameReader& Reader() { return reader_; }

  // Takes the descriptor (non-blocking) and watches it for reading, and for writing when
  // want_write is set.
  void AttachFd(platform::UniqueFd fd, bool want_write);
  int Fd() const { return fd_.Get(); }
  bool HasFd() const { return fd_.Valid(); }
  void SetWantWrite(bool want_write);
  // Sets the watch's interest directly: for kinds that pause or do not read.
  void SetInterest(platform::IoEvents interest);

  // Fails the socket: see the header comment. Does nothing on a closed socket.
  void ReportError(int code);
  // The same on the reactor's next dispatch, for failures found while an owner is calling in.
  void ReportErrorSoon(int code);
  // The connection id an error report names; tunnel sockets name -1.
  virtual std::int32_t ReportedConnectionId() const { return connection_id_; }

  // Event handling, in this order for one event: readable, pending socket error, writable.
  virtual void OnIo(platform::IoEvents fired);
  // Reads what is there and hands it to Received.
  virtual void OnRead();
  // Bytes from the peer: frames, by default.
  virtual void Received(std::span<const std::uint8_t> bytes);
  // A client connected: it may send first.
  virtual void OnConnect();

  // Sends head and body as the socket's one answer to what it delivered: a frame's length field
  // and body, or the reply of a kind that answers in another form. The rules of SendFrame
  // apply: false unless the socket may send; close_after_send frees it once all is out.
  bool SendAnswer(std::span<const std::uint8_t> head, std::span<const std::uint8_t> body,
                  bool close_after_send);
  // Hands a frame (or, without data, the news of a connect) to on_frame.
  void DeliverFrame(bool has_data, std::span<const std::uint8_t> body, std::string_view method = {},
                    std::string_view request_line = {});
  // Queues unframed bytes ahead of any frame and starts sending them.
  void QueueRaw(std::span<const std::uint8_t> bytes);
  // Sends what is queued as far as the descriptor takes it.
  void Flush();
  // The pending error of the descriptor (SO_ERROR), an errno value or 0.
  int PendingSocketError() const;

  // Releases descriptor, watch and anything else the kind holds, without callbacks. Called
  // once, by the registry. Kinds that hold more override it and call the base.
  virtual void Close();

 private:
  friend class SocketRegistry;

  void HandleIo(platform::IoEvents fired);
  void FailFrame(int code);
  void LogJunk();
  void AnswerSent();

  SocketRegistry& registry_;
  const SockId id_;
  std::int64_t last_activity_ms_;
  std::uint16_t port_;
  std::int32_t connection_id_ = 0;
  bool closed_ = false;
  SocketCallbacks callbacks_;
  FrameReader reader_;

  platform::UniqueFd fd_;
  platform::Reactor::WatchId watch_ = 0;
  platform::IoEvents interest_ = platform::IoEvents::kNone;

  std::vector<std::uint8_t> out_;  // queued raw bytes and the frame being sent
  std::size_t out_pos_ = 0;
  bool answer_queued_ = false;  // out_ ends with the answer sent by SendAnswer
  int pending_error_ = 0;       // found, reported on the next dispatch; nothing more goes out
  bool close_after_send_ = false;
};

}  // namespace kx::net
