/*
 * Opens a non-blocking IPv4 TCP connection in steps. Open checks the host and StartConnect picks
 * the target. Reach then either posts a ConnectTo for a dotted address or starts a name look-up
 * whose callback connects to the first address. ConnectTo starts the connect and attaches the
 * descriptor. OnIo treats events as part of the connect until a write event arrives with no
 * pending socket error, then calls OnConnect and passes later events to TClientSock. Close cancels
 * an outstanding look-up before the base class closes.
 */
#include "net/tcp_client_sock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/ipv4_address.h"
#include "net/socket_errors.h"
#include "net/socket_registry.h"

namespace kx::net {

using platform::Has;
using platform::IoEvents;

tTCPClientSock::tTCPClientSock(SocketRegistry& registry, std::uint16_t port)
    : TClientSock(registry, port) {}

void tTCPClientSock::Open(std::string host) {
  if (opened_ || HasFd()) {
    ReportErrorSoon(kWsaEIsConn);
    return;
  }
  // opened_ is set before the empty-host check, so a second Open after an empty host still reports
  // 10056.
  SetHost(std::move(host));
  opened_ = true;
  if (Host().empty()) {
    ReportErrorSoon(kWsaNoData);
    return;
  }
  StartConnect();
}

void tTCPClientSock::StartConnect() { Reach(Host(), Port()); }

void tTCPClientSock::Reach(const std::string& host, std::uint16_t port) {
  if (const auto address = ParseDottedIpv4(host)) {
    // Connect on the next dispatch, so that Open never reports a failure to its caller.
    Registry().PostTo(Id(), [address = *address, port](TSock& socket) {
      static_cast<tTCPClientSock&>(socket).ConnectTo(address, port);
    });
    return;
  }
  // lookup_ keeps the id so Close can cancel the look-up; the callback resets it first, so a later
  // Close leaves the finished look-up alone.
  lookup_ = Registry().Lookup().Start(host, [this, port](const LookupResult& result) {
    lookup_ = 0;
    if (result.error != 0) {
      ReportError(result.error);
    } else if (result.addresses.empty()) {
      // A look-up that succeeds but yields no IPv4 address reports 11004.
      ReportError(kWsaNoData);
    } else {
      ConnectTo(result.addresses.front(), port);
    }
  });
}

void tTCPClientSock::ConnectTo(std::uint32_t address, std::uint16_t port) {
  platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    ReportError(WinsockErrorFromErrno(errno));
    return;
  }
  const int one = 1;
  // Disables Nagle's algorithm so small frames go out at once; a failure here is ignored.
  setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  // The address is held in host byte order, so htonl converts it.
  target.sin_addr.s_addr = htonl(address);
  // An interrupted non-blocking connect goes on in the background, like one in progress.
  const int result = connect(fd.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target);
  if (result != 0 && errno != EINPROGRESS && errno != EINTR) {
    ReportError(WinsockErrorFromErrno(errno));
    return;
  }
  // Even a connect that succeeded at once is finished by the write event, like every other.
  connecting_ = true;
  AttachFd(std::move(fd), true);
}

void tTCPClientSock::OnIo(IoEvents fired) {
  if (!connecting_) {
    TClientSock::OnIo(fired);
    return;
  }
  // A pending error ends the attempt even before a write event; for example, a refused connect
  // reports 10061.
  const int error = PendingSocketError();
  if (error != 0) {
    ReportError(WinsockErrorFromErrno(error));
    return;
  }
  // Other events during the connect, such as a read, are ignored.
  if (!Has(fired, IoEvents::kWrite)) return;
  connecting_ = false;
  // Write interest was needed only to learn the result of the connect.
  SetWantWrite(false);
  OnConnect();
}

void tTCPClientSock::Close() {
  if (lookup_ != 0) Registry().Lookup().Cancel(lookup_);
  lookup_ = 0;
  TClientSock::Close();
}

}  // namespace kx::net
