#pragma once
// The relay (communication server) addresses the service hands out with every prepared
// session, as given on its command line ("HOST:PORT"), and the connection data made of them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mediation/objects/verbindungs_daten2.h"

namespace kx::mediation_server {

struct RelayAddress {
  std::string host;  // a host name or dotted IPv4 address
  std::uint16_t port = 0;

  // The socket address text "HOST:PORT/<protocol>(1)": flag 1 marks a relay the caller
  // prefers, and with HTTP the relay's own HTTP service, where the consultant registers.
  std::string Text(std::string_view protocol) const;
};

// The relays of the deployment: one reached by TCP frames, one over HTTP (its tunnel and its
// registration service). Either may be missing; with neither, sessions run without a relay.
struct RelayAddresses {
  std::optional<RelayAddress> tcp;
  std::optional<RelayAddress> http;
  // The addresses the relays call the service from. Only calls from these may name the
  // relay's own client as the source of a ticket check, so that a stranger's wrong tickets
  // through the relay count against the stranger and not against the relay's address.
  std::vector<std::string> sources;

  bool Any() const { return tcp || http; }
  bool IsSource(std::string_view peer_address) const;
};

// The connection data of a session: server flag 1 and the relays when there are any (else
// flag 0 and no address), the session key, and the ticket in the reserve text.
mediation::TVerbindungsDaten2 SessionConnectionData(const RelayAddresses& relays,
                                                    std::string session_key, std::string ticket);

// Reads "HOST:PORT"; nothing when the port is not 1..65535 or the host is empty or holds a
// character other than letters, digits, "." and "-" (the address text has no quoting).
std::optional<RelayAddress> ParseRelayAddress(std::string_view text);

// Whether text is a dotted IPv4 address as the relay reports its clients (digits and dots,
// at most 15 characters); what else arrives is not taken as an address.
bool IsDottedAddress(std::string_view text);

}  // namespace kx::mediation_server
