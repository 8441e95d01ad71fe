#pragma once
// Host names and addresses from URLs, for the mediation-server URLs and for resolving a
// tSocketAddress.
//
// A URL here is scheme "://" [user [":" password] "@"] host [":" port] [path, query ...]; the
// scheme is a letter followed by letters, digits, "+", "-" or "."; the port, when given, is
// 1 to 5 digits up to 65535; percent escapes in the host are decoded. An IPv6 host keeps its
// brackets.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kx::net {

// A URL that cannot be read, or a host that cannot be resolved. The text is for the log.
class EUrlException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host of url; "" for an empty url. Throws EUrlException("ERROR INTERNET INVALID URL").
std::string GetHostFromUrl(std::string_view url);

// The dotted IPv4 addresses of url's host, in the resolver's order. Blocks while the system
// looks the name up: never call it on the loop thread. Throws EUrlException: for an invalid URL
// as above; when the name does not resolve, with a text naming the failure, the host and the
// socket error number (11001, ...).
std::vector<std::string> GetIpAdressListFromUrl(std::string_view url);

}  // namespace kx::net
