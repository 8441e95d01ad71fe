#pragma once
// What the service's operations share: the stores over one database, the password hasher and
// the memo of session passwords, the
// failure throttle, randomness, the wall clock for the dates it records, and the relay
// addresses it hands out. Made once by the program (or a test) and handed to
// RegisterMediationOperations; everything referenced must outlive the registered server.

#include <optional>

#include "mediation_server/contract_store.h"
#include "mediation_server/failure_throttle.h"
#include "mediation_server/mediation_database.h"
#include "mediation_server/password_hasher.h"
#include "mediation_server/planned_session_store.h"
#include "mediation_server/profile_store.h"
#include "mediation_server/relay_address.h"
#include "mediation_server/session_password_memo.h"
#include "mediation_server/session_store.h"
#include "mediation_server/user_store.h"
#include "platform/clock.h"
#include "platform/secure_random.h"

namespace kx::mediation_server {

struct ServiceContext {
  ServiceContext(MediationDatabase& db, const PasswordHasher& password_hasher,
                 FailureThrottle& failure_throttle, platform::SecureRandom& secure_random,
                 const platform::WallClock& wall_clock, RelayAddresses relay_addresses)
      : database(db),
        contracts(db),
        users(db),
        profiles(db),
        planned(db),
        sessions(db),
        hasher(password_hasher),
        passwords(secure_random),
        throttle(failure_throttle),
        random(secure_random),
        clock(wall_clock),
        relay(std::move(relay_addresses)) {}

  MediationDatabase& database;
  ContractStore contracts;
  UserStore users;
  ProfileStore profiles;
  PlannedSessionStore planned;
  SessionStore sessions;
  const PasswordHasher& hasher;
  SessionPasswordMemo passwords;  // live sessions' passwords known without the slow hash
  FailureThrottle& throttle;
  platform::SecureRandom& random;
  const platform::WallClock& clock;
  const RelayAddresses relay;
};

}  // namespace kx::mediation_server
