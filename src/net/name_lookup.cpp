/*
 * Resolves a host name to its distinct IPv4 addresses with getaddrinfo on the calling thread.
 * Resolver failures, and answers without any IPv4 address, become socket error numbers.
 */
#include "net/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

#include "net/socket_errors.h"

namespace kx::net {

namespace {
struct AddrInfoDeleter {
  void operator()(addrinfo* info) const { freeaddrinfo(info); }
};
}  // namespace

LookupResult LookupIpv4Blocking(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* raw = nullptr;
  const int status = getaddrinfo(host.c_str(), nullptr, &hints, &raw);
  // errno is saved at once because it goes into the error conversion, and later calls may
  // overwrite it.
  const int saved_errno = errno;
  // Holding the list here frees it on every return path.
  const std::unique_ptr<addrinfo, AddrInfoDeleter> list(raw);
  LookupResult result;
  if (status != 0) {
    result.error = WinsockErrorFromLookup(status, saved_errno);
    return result;
  }
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    const std::uint32_t value = ntohl(address->sin_addr.s_addr);
    // SOCK_STREAM still lists an address once per protocol on some systems.
    bool seen = false;
    for (const std::uint32_t known : result.addresses) seen = seen || known == value;
    if (!seen) result.addresses.push_back(value);
  }
  // A successful answer whose entries were all skipped still counts as a failure.
  if (result.addresses.empty()) result.error = kWsaNoData;
  return result;
}

}  // namespace kx::net
