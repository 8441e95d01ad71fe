#pragma once
// tVMServerResolver: which mediation-server URL to try, and which next when one fails. A
// deployment names its servers (the built-in list, from the deployment); the contract number
// picks where in that list a program starts, so the deployment's programs spread over the
// servers, and a failure moves on round the list until every server has been tried once. The
// setting "vmsu" replaces the list with its own "|"-separated URLs, tried in their order.
//
//   FirstServerUrl(seed, vmsu)  vmsu has a URL: its first one. Otherwise start := seed mod n
//                               (never negative) and the URL there.
//   NextServerUrl()             the next URL; "" once every URL of the round has been given,
//                               and from then on until FirstServerUrl starts a new round.
//
// Empty elements of vmsu are skipped; a vmsu without any URL counts as empty. This is not the
// failover of the HTTP client (http/server_failover.h), which varies the host name of one URL
// after a failed request; the two work together.
//
// Threads. One thread at a time (the start-up sequence and the sign-in use it in turn).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/name_lookup.h"

namespace kx::net {

// The URLs of a "vmsu" text in their order, empty elements left out.
std::vector<std::string> SplitServerUrls(std::string_view vmsu);

struct tVMServerAddressInfo {
  std::string url;
  std::string host;  // "" when the URL cannot be read
};

class tVMServerResolver {
 public:
  // builtin_urls: the deployment's mediation-server URLs ("http://" host "/kxserver"); must not
  // be empty (std::invalid_argument).
  explicit tVMServerResolver(const std::vector<std::string>& builtin_urls);

  std::string FirstServerUrl(std::int32_t seed, std::string_view vmsu);
  std::string NextServerUrl();

  const std::vector<tVMServerAddressInfo>& Servers() const { return servers_; }

  // Starts a look-up of every server's host and ignores the answers: the system's resolver
  // cache is then warm when the first real connection needs a name.
  void WarmUp(NameLookup& lookup) const;

 private:
  std::vector<tVMServerAddressInfo> servers_;
  std::vector<std::string> explicit_urls_;  // from vmsu; in use while not empty
  std::size_t start_index_ = 0;
  std::size_t current_index_ = 0;
  std::size_t explicit_position_ = 0;
  bool exhausted_ = false;
};

}  // namespace kx::net
