#pragma once
// The command numbers the service answers besides the consultant program's operations (those
// are in mediation/proxy/vm_server_numbers.h, shared with the client): the plain proxy test,
// and our own operations for participants and the relay (see docs/mediation-service.md).

#include <cstdint>

namespace kx::mediation_server {

inline constexpr std::int32_t kProxyTestCommand = 800;  // plain call

// A participant program joins a prepared session; the relay checks a registration.
inline constexpr std::int32_t kJoinSession = 900;
inline constexpr std::int32_t kCheckSessionTicket = 901;

}  // namespace kx::mediation_server
