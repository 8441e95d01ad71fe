#pragma once
// tTCPClientSock: a plain TCP connection to a server. Open takes a dotted IPv4 address or a
// host name; a name is looked up on the registry's NameLookup (never on the loop thread), and
// the first address is used.
//
// Failures, reported as in sock.h on a later dispatch:
//   10056  Open called a second time
//   11004  Open with an empty host
//   11001, 11002, 11003, 11004  from the name look-up
//   10061, 10060, 10065, 10051, ...  from the connect (socket_errors.h)
//
// Threads. Loop thread only.

#include <cstdint>
#include <string>

#include "net/client_sock.h"
#include "net/name_lookup.h"

namespace kx::net {

class tTCPClientSock : public TClientSock {
 public:
  tTCPClientSock(SocketRegistry& registry, std::uint16_t port);

  void Open(std::string host) override;

 protected:
  // Decides where the connection goes once Open has checked its host; by default the host at
  // the socket's port.
  virtual void StartConnect();
  // Connects to host (dotted or a name to look up) at port.
  void Reach(const std::string& host, std::uint16_t port);
  // Connects to address at port; the result arrives as a write event.
  void ConnectTo(std::uint32_t address, std::uint16_t port);

  void OnIo(platform::IoEvents fired) override;
  void Close() override;

 private:
  bool opened_ = false;
  bool connecting_ = false;
  NameLookup::LookupId lookup_ = 0;
};

}  // namespace kx::net
