#pragma once
// The set-up commands of kx-mediation, which write contracts, users and settings into the
// database file for a first set-up and for the local deployment:
//
//   add-contract     --db FILE --number N --auth-type 0|1|2|3|4 [--name TEXT]
//                    [--open-roles ROLES] [--trust-claims] [--directory-domain NAME]
//                    [--participant-authorization] [--consultant-config TEXT]
//                    [--participant-config TEXT] [--message TEXT] [--option-values MAP]
//                    [--auth-methods MAP]
//   add-user         --db FILE --contract N --user ID [--password-file FILE | --password-stdin]
//                    [--roles ROLES] [--denied-roles ROLES]
//   add-group        --db FILE --contract N --group TEXT [--domain TEXT] [--roles ROLES]
//                    [--denied-roles ROLES] [--not-in-all]
//   add-start-option --db FILE --contract N --kind CODE --caption TEXT [--target TEXT]
//                    [--value TEXT] [--second-text TEXT] [--focus] [--no-first-flag]
//   set-setting      --db FILE --name NAME --value VALUE
//   add-planned-session --db FILE --contract N [--user ID]
//                    (--password-file FILE | --password-stdin) [--subject TEXT]
//
// add-planned-session prints "planned session NUMBER added to contract N": the number under
// which the consultant prepares the session and the participant joins it.
//
// ROLES are role numbers 0 to 10 separated by "," or ";". A password never appears on the
// command line: it is the first line of a file or of standard input. Exit status: 0 done,
// 1 failed (message on err), 2 usage error, 3 the contract or user exists already.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "mediation_server/password_hasher.h"
#include "platform/clock.h"
#include "platform/secure_random.h"

namespace kx::mediation_server {

// True for the names above.
bool IsAdminCommand(std::string_view name);

// What the commands need from outside: the hasher for stored passwords, randomness for session
// numbers and the clock for a planned session's start. All must outlive the call.
struct AdminTools {
  const PasswordHasher& hasher;
  platform::SecureRandom& random;
  const platform::WallClock& clock;
};

// args[0] is the command's name. Reads a password from `in` for --password-stdin; writes a
// line naming what was done to `out` and any message to `err`.
int RunAdminCommand(std::span<const std::string> args, std::istream& in, std::ostream& out,
                    std::ostream& err, const AdminTools& tools);

}  // namespace kx::mediation_server
