/*
 * Draws nine-digit session numbers from secure randomness and tests them against live and planned
 * sessions. Checking and storing are separate steps, so InsertWithFreeNumber repeats both until
 * the planned store accepts the number.
 */
#include "mediation_server/session_numbers.h"

#include <stdexcept>

namespace kx::mediation_server {

std::int32_t NewSessionNumber(platform::SecureRandom& random,
                              const std::function<bool(std::int32_t)>& in_use) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The first nine-digit number plus a random offset below the count of nine-digit numbers.
    const auto number =
        kFirstSessionNumber +
        static_cast<std::int32_t>(random.Below(static_cast<std::uint32_t>(kSessionNumberCount)));
    if (!in_use(number)) return number;
  }
  throw std::runtime_error("no free session number found");
}

std::int32_t FreeSessionNumber(platform::SecureRandom& random, SessionStore& sessions,
                               PlannedSessionStore& planned) {
  return NewSessionNumber(random, [&](std::int32_t candidate) {
    return sessions.IsLive(candidate) || planned.Find(candidate).has_value();
  });
}

void InsertWithFreeNumber(platform::SecureRandom& random, SessionStore& sessions,
                          PlannedSessionStore& planned, mediation::TGeplanteSitzung2& session) {
  do {
    session.session_number = FreeSessionNumber(random, sessions, planned);
  } while (!planned.Insert(session));
}

}  // namespace kx::mediation_server
