#include "mediation_server/relay_address.h"

#include "foundation/int_text.h"

namespace kx::mediation_server {

std::string RelayAddress::Text(std::string_view protocol) const {
  return host + ":" + foundation::IntToStr(port) + "/" + std::string(protocol) + "(1)";
}

mediation::TVerbindungsDaten2 SessionConnectionData(const RelayAddresses& relays,
                                                    std::string session_key, std::string ticket) {
  mediation::TVerbindungsDaten2 data;
  data.server_flag = relays.Any() ? 1 : 0;
  data.session_key = std::move(session_key);
  data.ticket = std::move(ticket);
  if (relays.tcp) data.addresses.push_back(relays.tcp->Text("TCP"));
  if (relays.http) data.addresses.push_back(relays.http->Text("HTTP"));
  return data;
}

std::optional<RelayAddress> ParseRelayAddress(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  for (const char c : host) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!allowed) return std::nullopt;
  }
  const std::string_view digits = text.substr(colon + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const auto port = foundation::TryStrToInt(digits);
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  return RelayAddress{std::string(host), static_cast<std::uint16_t>(*port)};
}

}  // namespace kx::mediation_server
