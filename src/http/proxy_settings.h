#pragma once
// The one proxy setting of the process: which proxy every HTTP request and the CONNECT socket
// go through, with the credentials that belong to it. The proxy probe at start-up sets it (or
// clears it for a direct path); HTTP requests (tWinInetHttp::Request) and the CONNECT socket
// only read it. Without a setting, connections go direct.
//
// The address is a host text and a port for now. The host "*" means "use the system's own proxy
// configuration", which for this client is the usual proxy environment variables (http_proxy,
// https_proxy, no_proxy, ...).
//
// Threads. One object serves the whole process (HttpContext owns it); every member may be
// called from any thread. Readers take a copy (Current()), so a request sees one consistent
// setting even if the probe changes it in the middle.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace kx::http {

// One proxy setting: a plain value.
struct ProxySetting {
  std::string host;        // proxy host name or address; "*" = the system's configuration
  std::uint16_t port = 0;  // 0 = none given (HTTP proxies then listen on 80)
  std::string proxy_user;  // sent to the proxy when not empty
  std::string proxy_password;
  std::string domain;       // default domain of the server user
  std::string server_user;  // for a server that asks for authentication itself
  std::string server_password;
  std::string no_proxy;  // hosts that bypass the proxy, separated by blanks

  // host + ":" + port, the form the probe logs and the dialogs show.
  std::string AddressText() const;
};

class tProxySettings {
 public:
  // Makes host:port the current setting with empty credentials, domain and no-proxy list,
  // replacing any earlier one.
  void Set(std::string host, std::uint16_t port);

  // Removes the current setting: connections go direct.
  void Clear();

  bool IsSet() const;

  // A copy of the current setting; std::nullopt when none is set.
  std::optional<ProxySetting> Current() const;

  // Getters for the address of the current setting; "" and 0 when none is set.
  std::string Host() const;
  std::uint16_t Port() const;
  std::string AddressText() const;

  // Change the current setting. Each returns false and changes nothing when no setting is set,
  // since credentials without a proxy have no meaning.
  bool SetProxyCredentials(std::string user, std::string password);
  bool SetDomain(std::string domain);
  // A user name without a "\" is taken as domain + "\" + user when a domain is set (the
  // domain set before this call); a name that already holds a "\" is kept as it is.
  bool SetServerCredentials(std::string user, std::string password);
  bool SetNoProxyList(std::string list);

 private:
  mutable std::mutex mutex_;
  std::optional<ProxySetting> current_;
};

}  // namespace kx::http
