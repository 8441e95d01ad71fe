/*
 * Reads one HTTP request per accepted connection into buffer_ and lets ScanRequestHead judge the
 * header. Once the header and body are both in, it hands them to ServeTunnelRequest with the
 * peer's address. The resulting action is either sent at once as a text reply or delivered to the
 * owner as a packet. The owner's answer then goes out through SendFrame, wrapped by
 * BuildPacketAnswer in the form the request came in. request_done_ makes every later byte ignored,
 * and get_only_ carries that form from delivery to the answer.
 */
#include "net/tunnel/http_server_sock.h"

#include <string>
#include <utility>

#include "net/frame_format.h"
#include "net/socket_errors.h"
#include "net/socket_registry.h"
#include "net/tunnel/request_head.h"
#include "net/tunnel/tunnel_reply.h"
#include "net/tunnel/tunnel_request.h"

namespace kx::net::tunnel {

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

tHttpServerSock::tHttpServerSock(SocketRegistry& registry, platform::UniqueFd fd,
                                 std::uint16_t port, SockId listener, ChainTable& chains)
    : TServerSock(registry, std::move(fd), port, listener), chains_(chains) {}

bool tHttpServerSock::SendFrame(std::span<const std::uint8_t> answer, bool /*close_after_send*/) {
  // The size is checked before wrapping, so an oversize answer sends nothing at all.
  if (answer.size() > kMaxBodyBytes) return false;
  const PacketAnswer reply = BuildPacketAnswer(answer, get_only_);
  return SendAnswer(Bytes(reply.head), Bytes(reply.body), true);
}

bool tHttpServerSock::ReplyText(std::string_view body, std::string_view status) {
  const std::string reply = BuildTextReply(body, status);
  return SendAnswer(Bytes(reply), {}, true);
}

void tHttpServerSock::Received(std::span<const std::uint8_t> bytes) {
  if (request_done_) return;
  // Written as a subtraction so the sum cannot overflow; since every append passes this test
  // first, buffer_ never holds more than kMaxRequestBytes.
  if (bytes.size() > kMaxRequestBytes - buffer_.size()) {
    RefuseAsAttack();
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  const HeadScan scan = ScanRequestHead(buffer_);
  switch (scan.status) {
    case HeadStatus::kNeedMore:
      return;
    case HeadStatus::kHeaderTooLarge:
      Registry().Log("HTTP header too large: potential attack from: " + GetAddressText(false));
      Free();
      return;
    case HeadStatus::kBadLength:
      Free();
      return;
    case HeadStatus::kRequestTooLarge:
      RefuseAsAttack();
      return;
    case HeadStatus::kComplete:
      break;
  }
  // The header is complete but the announced body is not all buffered yet; the scan has already
  // ruled out a total above kMaxRequestBytes.
  if (buffer_.size() < scan.head.header_bytes + scan.head.body_bytes) return;
  request_done_ = true;
  // The whole request is in: from here on the answer's wait is the owner's business.
  EndDeadline();
  const RequestHead& head = scan.head;
  const auto body =
      std::span<const std::uint8_t>(buffer_).subspan(head.header_bytes, head.body_bytes);
  TunnelAction action = ServeTunnelRequest(chains_, head, body, GetAddressText(false));
  // body points into buffer_, so the memory is released only after ServeTunnelRequest. Swapping
  // with an empty vector frees the capacity too, not just the contents, while the connection waits
  // for the owner's answer.
  std::vector<std::uint8_t>().swap(buffer_);
  Reader().SetConnected();
  if (action.kind == TunnelAction::Kind::kReply) {
    ReplyText(action.reply, "200 OK");
    return;
  }
  // Stored before delivery because SendFrame wraps the answer by this flag.
  get_only_ = action.get_only;
  const std::string_view method = get_only_ ? std::string_view() : head.method;
  const std::string_view line = get_only_ ? std::string_view() : head.request_line;
  DeliverFrame(true, Bytes(action.packet), method, line);
}

void tHttpServerSock::RefuseAsAttack() {
  Registry().Log("potential attack from: " + GetAddressText(false) +
                 " local:" + GetLocalAddressText(false));
  // Unlike the header-too-large case, the socket is failed with an error code here instead of
  // being freed quietly.
  ReportError(kErrBodyLenBad);
}

ServerSockFactory HttpServerSockClass(ChainTable& chains) {
  // The factory captures the table by reference, so every socket it makes shares one ChainTable.
  return [&chains](SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port,
                   SockId listener) -> std::unique_ptr<TServerSock> {
    return std::make_unique<tHttpServerSock>(registry, std::move(fd), port, listener, chains);
  };
}

}  // namespace kx::net::tunnel
