#pragma once
// Finding the IPv4 addresses of a host name without blocking the loop thread. The socket layer
// asks through this interface; the program passes a ThreadNameLookup (a short thread per
// look-up that posts its result back to the reactor), tests pass a fake they complete by hand.
//
// Contract for implementations: Start never calls done itself; done runs later on the loop
// thread, exactly once, unless the look-up was cancelled or the lookup object destroyed
// first. Start, Cancel and the destructor are called on the loop thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kx::net {

struct LookupResult {
  int error = 0;                         // 0, or a number of socket_errors.h (11001, ...)
  std::vector<std::uint32_t> addresses;  // IPv4, host byte order, in the resolver's order
};

class NameLookup {
 public:
  using LookupId = std::uint64_t;  // never 0
  using Done = std::function<void(const LookupResult& result)>;

  virtual ~NameLookup() = default;

  virtual LookupId Start(std::string host, Done done) = 0;

  // Drops the result of a look-up that has not reported yet; unknown ids are ignored.
  virtual void Cancel(LookupId id) = 0;
};

// Looks host up on the calling thread and blocks until the system's resolver answers. A
// successful answer without any IPv4 address is error 11004.
LookupResult LookupIpv4Blocking(const std::string& host);

}  // namespace kx::net
