#pragma once
// Session numbers the service hands out: nine decimal digits drawn from secure randomness, so
// that a participant can type them and nobody can guess a running session's number.

#include <cstdint>
#include <functional>

#include "mediation/objects/geplante_sitzung2.h"
#include "mediation_server/planned_session_store.h"
#include "mediation_server/session_store.h"
#include "platform/secure_random.h"

namespace kx::mediation_server {

inline constexpr std::int32_t kFirstSessionNumber = 100000000;
inline constexpr std::int32_t kSessionNumberCount = 900000000;

// A number for which in_use gives false. Throws std::runtime_error when 100 draws in a row
// were in use, which only a nearly full number space makes likely.
std::int32_t NewSessionNumber(platform::SecureRandom& random,
                              const std::function<bool(std::int32_t)>& in_use);

// A number no live and no planned session holds.
std::int32_t FreeSessionNumber(platform::SecureRandom& random, SessionStore& sessions,
                               PlannedSessionStore& planned);

// Stores `session` under a free number (written into it); draws again when another writer
// stored the number first.
void InsertWithFreeNumber(platform::SecureRandom& random, SessionStore& sessions,
                          PlannedSessionStore& planned, mediation::TGeplanteSitzung2& session);

}  // namespace kx::mediation_server
