/*
 * Turns relay addresses into the socket address texts and connection data handed out with a
 * session, reads relay arguments from the command line, and checks peer addresses against the
 * relays' own addresses and the dotted IPv4 shape.
 */
#include "mediation_server/relay_address.h"

#include <algorithm>

#include "foundation/host_port.h"
#include "foundation/int_text.h"

namespace kx::mediation_server {

std::string RelayAddress::Text(std::string_view protocol) const {
  // Host "r1" with port 8080 and protocol "TCP" gives "r1:8080/TCP(1)".
  return host + ":" + foundation::IntToStr(port) + "/" + std::string(protocol) + "(1)";
}

mediation::TVerbindungsDaten2 SessionConnectionData(const RelayAddresses& relays,
                                                    std::string session_key, std::string ticket) {
  mediation::TVerbindungsDaten2 data;
  data.server_flag = relays.Any() ? 1 : 0;
  data.session_key = std::move(session_key);
  data.ticket = std::move(ticket);
  // The TCP relay is always listed before the HTTP one.
  if (relays.tcp) data.addresses.push_back(relays.tcp->Text("TCP"));
  if (relays.http) data.addresses.push_back(relays.http->Text("HTTP"));
  return data;
}

std::optional<RelayAddress> ParseRelayAddress(std::string_view text) {
  const auto address = foundation::ParseHostPort(text);
  // Port 0 is refused here; the rules for the host are left to ParseHostPort.
  if (!address || address->port == 0) return std::nullopt;
  return RelayAddress{address->host, address->port};
}

bool RelayAddresses::IsSource(std::string_view peer_address) const {
  return std::find(sources.begin(), sources.end(), peer_address) != sources.end();
}

bool IsDottedAddress(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace kx::mediation_server
