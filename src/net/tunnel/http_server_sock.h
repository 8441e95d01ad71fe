#pragma once
// tHttpServerSock: an accepted connection on the tunnel's HTTP port (server_sock.h has the
// family). It reads one HTTP request, serves it through the request table (tunnel_request.h),
// and either replies at once ("6", "7", "<HTML>CT=n</HTML>") or delivers the packet to
// on_frame and sends the owner's answer. Either way the connection closes after the answer; a
// tunnelled conversation is a series of such connections.
//
// Delivery. on_frame gets the packet with the request's method and request line; for GET-only
// parts both are empty. The reader state then is kDelivered, so SendFrame may answer once.
//
// Refusals, each before the announced size is ever allocated:
// - more than kMaxRequestBytes buffered or announced: logged "potential attack from: <peer>
//   local:<local>", reported as 31002;
// - no header end within 16384 bytes: logged "HTTP header too large: potential attack from:
//   <peer>", freed without a report;
// - a Content-Length that is not a non-negative number: freed without a report.
// Bytes after the request are dropped: nothing may follow it before the answer.
//
// Threads. Loop thread only. The chain table must outlive the socket.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "net/listen_sock.h"
#include "net/server_sock.h"
#include "net/tunnel/chain_table.h"

namespace kx::net::tunnel {

class tHttpServerSock final : public TServerSock {
 public:
  tHttpServerSock(SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port,
                  SockId listener, ChainTable& chains);

  // Answers the delivered packet and closes, whatever close_after_send says. False when no
  // packet waits for its answer, or when answer is longer than kMaxBodyBytes.
  bool SendFrame(std::span<const std::uint8_t> answer, bool close_after_send) override;

  // A plain reply (status such as "200 OK") sent instead of an answer; closes.
  bool ReplyText(std::string_view body, std::string_view status);

  // Whether the delivered packet came as GET-only parts.
  bool GetOnlyReply() const { return get_only_; }

 protected:
  void Received(std::span<const std::uint8_t> bytes) override;

 private:
  void RefuseAsAttack();

  ChainTable& chains_;
  std::vector<std::uint8_t> buffer_;
  bool request_done_ = false;
  bool get_only_ = false;
};

// The listener factory for tunnel server sockets that share chains.
ServerSockFactory HttpServerSockClass(ChainTable& chains);

}  // namespace kx::net::tunnel
