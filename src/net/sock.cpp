/*
 * Implements the socket behaviour shared by every kind, on one non-blocking descriptor and one
 * reactor watch. HandleIo routes events to OnIo, which reads into Received and the frame reader,
 * checks SO_ERROR, and flushes out_. Answers enter through SendAnswer, where the frame reader
 * decides whether sending is allowed now, and end in AnswerSent once Flush has emptied out_.
 * Failures go through ReportError, or through ReportErrorSoon when they are found inside an
 * owner's send. Once pending_error_ is set, nothing more goes out.
 */
#include "net/sock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "net/frame_format.h"
#include "net/ipv4_address.h"
#include "net/socket_errors.h"
#include "net/socket_registry.h"

namespace kx::net {

namespace {

constexpr std::size_t kReadStep = 8192;

using platform::Has;
using platform::IoEvents;

}  // namespace

TSock::TSock(SocketRegistry& registry, std::uint16_t port)
    : registry_(registry),
      id_(registry.TakeId()),
      last_activity_ms_(registry.Clock().MonotonicMs()),
      port_(port) {}

TSock::~TSock() = default;

bool TSock::SendFrame(std::span<const std::uint8_t> body, bool close_after_send) {
  if (body.size() > kMaxBodyBytes) return false;
  // The length field is built from a size already checked against kMaxBodyBytes.
  return SendAnswer(LengthField(body.size()), body, close_after_send);
}

bool TSock::SendAnswer(std::span<const std::uint8_t> head, std::span<const std::uint8_t> body,
                       bool close_after_send) {
  // BeginSend is the reader's check that the socket may send now; a refused or closed socket
  // queues nothing.
  if (closed_ || !reader_.BeginSend()) return false;
  close_after_send_ = close_after_send;
  out_.insert(out_.end(), head.begin(), head.end());
  out_.insert(out_.end(), body.begin(), body.end());
  answer_queued_ = true;
  // Flush may send everything at once and reach AnswerSent, which with close_after_send frees the
  // socket before this returns true.
  Flush();
  return true;
}

std::string TSock::GetLocalAddressText(bool with_port) const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  // Any failure, including a local end that is not IPv4, gives the unknown text for both address
  // and port.
  const bool known = fd_.Valid() &&
                     getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                     address.sin_family == AF_INET;
  std::string text =
      known ? DottedIpv4(ntohl(address.sin_addr.s_addr)) : std::string(kUnknownAddress);
  if (with_port) {
    text += ":";
    text += known ? std::to_string(ntohs(address.sin_port)) : std::string(kUnknownPort);
  }
  return text;
}

void TSock::Free() { registry_.Free(id_); }

void TSock::AttachFd(platform::UniqueFd fd, bool want_write) {
  const int flags = fcntl(fd.Get(), F_GETFL);
  // A descriptor that is already non-blocking is left as it is, and a failed F_GETFL skips the
  // change.
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd.Get(), F_SETFL, flags | O_NONBLOCK);
  fd_ = std::move(fd);
  interest_ = want_write ? IoEvents::kRead | IoEvents::kWrite : IoEvents::kRead;
  watch_ =
      registry_.Reactor().Watch(fd_.Get(), interest_, [this](IoEvents fired) { HandleIo(fired); });
}

void TSock::SetWantWrite(bool want_write) {
  // Turning writing off keeps only the kRead bit of the current interest, so a paused kNone stays
  // kNone.
  SetInterest(want_write ? (interest_ | IoEvents::kWrite) : (interest_ & IoEvents::kRead));
}

void TSock::SetInterest(IoEvents interest) {
  // Before AttachFd there is no watch, and the requested interest is dropped rather than stored.
  if (watch_ == 0 || interest == interest_) return;
  interest_ = interest;
  registry_.Reactor().Modify(watch_, interest_);
}

void TSock::ReportError(int code) {
  if (closed_) return;
  // on_error receives only these plain values, taken before Free destroys the socket.
  const std::int32_t connection_id = ReportedConnectionId();
  const SockId id = id_;
  // Copies: the socket is freed before the last handler runs.
  const SocketCallbacks callbacks = callbacks_;
  if (callbacks.on_before_error) callbacks.on_before_error(*this, code);
  Free();
  if (callbacks.on_error && connection_id != 0) callbacks.on_error(id, connection_id, code);
}

void TSock::ReportErrorSoon(int code) {
  // Only the first code found is kept and posted; later failures before that dispatch are ignored.
  if (pending_error_ != 0) return;
  pending_error_ = code;
  registry_.PostTo(id_, [](TSock& socket) { socket.ReportError(socket.pending_error_); });
}

void TSock::HandleIo(IoEvents fired) {
  // Every event counts as activity for the idle check, whatever it turns out to be.
  last_activity_ms_ = registry_.Clock().MonotonicMs();
  // An event before the posted report (the peer's close, say) must not end the socket
  // silently: the failure already found is the one to report.
  if (pending_error_ != 0) {
    ReportError(pending_error_);
    return;
  }
  OnIo(fired);
}

void TSock::OnIo(IoEvents fired) {
  // Data the peer sent before it failed is read first: a proxy's refusal, for instance, is
  // often followed by a reset.
  if (Has(fired, IoEvents::kRead | IoEvents::kHangUp)) {
    OnRead();
    // A handler, or an error found while reading, may have freed the socket.
    if (closed_) return;
  }
  if (Has(fired, IoEvents::kError)) {
    const int error = PendingSocketError();
    if (error != 0) {
      // A kError whose SO_ERROR is 0 falls through to the writable step.
      ReportError(WinsockErrorFromErrno(error));
      return;
    }
  }
  if (Has(fired, IoEvents::kWrite)) Flush();
}

void TSock::OnRead() {
  std::array<std::uint8_t, kReadStep> chunk{};
  for (;;) {
    const ssize_t count = recv(fd_.Get(), chunk.data(), chunk.size(), 0);
    if (count > 0) {
      const auto size = static_cast<std::size_t>(count);
      Received(std::span<const std::uint8_t>(chunk.data(), size));
      // A read shorter than the buffer means nothing more is waiting for now; a full read loops to
      // read again.
      if (closed_ || size < chunk.size()) return;
      continue;
    }
    if (count == 0) {  // the peer closed its side
      if (callbacks_.on_peer_closed) {
        const auto peer_closed = callbacks_.on_peer_closed;  // the handler may free this socket
        peer_closed(*this);
      }
      if (closed_) return;
      // Unless the handler already freed it, the socket is freed without any error report.
      Free();
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    ReportError(WinsockErrorFromErrno(errno));
    return;
  }
}

void TSock::Received(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // Junk is logged only when the junk count was zero before this feed, which keeps it to one
    // line per answer.
    const bool first_junk = reader_.JunkCount() == 0;
    const FrameReader::Result result = reader_.Feed(bytes);
    if (result.junk > 0 && first_junk) LogJunk();
    if (result.status == FrameReader::Status::kFailed) {
      FailFrame(result.error);
      return;
    }
    bytes = bytes.subspan(result.consumed);
    // Without a complete frame, the loop feeds whatever bytes remain.
    if (result.status != FrameReader::Status::kFrame) continue;
    DeliverFrame(true, reader_.Body());
    if (closed_ || bytes.empty()) return;
    // Sent before the peer could have seen our answer, however fast it went out.
    if (reader_.JunkCount() == 0) LogJunk();
    // Example: one read of 100 bytes whose frame ends at byte 60 delivers the frame, then hands
    // the remaining 40 bytes to TakeJunk.
    const FrameReader::Result junk = reader_.TakeJunk(bytes.size());
    if (junk.status == FrameReader::Status::kFailed) FailFrame(junk.error);
    return;
  }
}

void TSock::OnConnect() {
  reader_.SetConnected();
  DeliverFrame(false, {});
}

void TSock::DeliverFrame(bool has_data, std::span<const std::uint8_t> body, std::string_view method,
                         std::string_view request_line) {
  // A copy: the handler may replace the socket's handlers.
  const auto handler = callbacks_.on_frame;
  if (!handler) return;
  handler(FrameEvent{id_, has_data, body, method, request_line});
}

void TSock::QueueRaw(std::span<const std::uint8_t> bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  Flush();
}

void TSock::Flush() {
  // Once a pending error exists nothing more is sent, so the failure reported is the first one
  // found.
  if (closed_ || pending_error_ != 0 || !fd_.Valid()) return;
  while (out_pos_ < out_.size()) {
    const ssize_t sent =
        send(fd_.Get(), out_.data() + out_pos_, out_.size() - out_pos_, MSG_NOSIGNAL);
    if (sent > 0) {
      out_pos_ += static_cast<std::size_t>(sent);
      continue;
    }
    // A zero return falls through to the error path below and is reported as EPIPE.
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      SetWantWrite(true);
      return;
    }
    // Flush runs inside SendFrame too, where the owner must not hear of the failure yet.
    SetWantWrite(false);
    ReportErrorSoon(WinsockErrorFromErrno(sent < 0 ? errno : EPIPE));
    return;
  }
  out_.clear();
  out_pos_ = 0;
  // What a large answer needed is given back; small ones keep reusing the buffer.
  if (out_.capacity() > FrameReader::kKeptCapacity) std::vector<std::uint8_t>().swap(out_);
  // Everything is out, so write readiness is no longer needed.
  SetWantWrite(false);
  if (answer_queued_) {
    answer_queued_ = false;
    AnswerSent();
  }
}

int TSock::PendingSocketError() const {
  int error = 0;
  socklen_t length = sizeof error;
  // A failed getsockopt reports its own errno instead of the socket's error.
  if (getsockopt(fd_.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

void TSock::Close() {
  closed_ = true;
  if (watch_ != 0) registry_.Reactor().Unwatch(watch_);
  watch_ = 0;
  if (fd_.Valid()) {
    // shutdown ends the connection in both directions before the descriptor is closed.
    shutdown(fd_.Get(), SHUT_RDWR);
    fd_.Reset();
  }
}

void TSock::FailFrame(int code) {
  // Only these two codes are logged, with the addresses of both ends; every code is then reported.
  if (code == kErrChunkTooBig || code == kErrBodyLenBad) {
    const char* what =
        code == kErrChunkTooBig ? "chunk too big from: " : "m_BodyLen too large from: ";
    registry_.Log(what + GetAddressText(true) + " local:" + GetLocalAddressText(true));
  }
  ReportError(code);
}

// Once per answer: a peer flooding junk in small pieces must not flood the log as well.
void TSock::LogJunk() { registry_.Log("junk from: " + GetAddressText(true)); }

void TSock::AnswerSent() {
  // With close-after-send, the handler runs before the socket is freed; otherwise EndSend returns
  // the reader to kIdle for the next frame.
  if (close_after_send_) {
    const auto handler = callbacks_.on_sent_and_closing;
    if (handler) handler(*this);
    Free();
    return;
  }
  reader_.EndSend();
}

}  // namespace kx::net
