#pragma once
// The command numbers the mediation service answers besides the consultant program's
// operations (those are in vm_server_numbers.h): the plain proxy test, and our own operations
// for participants and the relay (see docs/mediation-service.md). Shared by the service and
// the programs that call them.

#include <cstdint>

namespace kx::mediation::vms {

inline constexpr std::int32_t kProxyTestCommand = 800;  // plain call

// A participant program joins a prepared session; the relay checks a registration.
inline constexpr std::int32_t kJoinSession = 900;
inline constexpr std::int32_t kCheckSessionTicket = 901;

}  // namespace kx::mediation::vms
