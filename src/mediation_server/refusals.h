#pragma once
// Every refusal the service answers, in one place so that names and messages stay the same
// wherever the same thing is refused. Names are the error names a client sees; messages are
// shown to the user unchanged.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "rpc_server/request_refusals.h"
#include "rpc_server/server_error.h"

namespace kx::mediation_server::refusal {

using rpc_server::ServerError;
// Shared with the relay.
using rpc_server::refusal::BadData;
using rpc_server::refusal::MissingParameter;
using rpc_server::refusal::WrongSessionAccess;

// The two names the consultant program's sign-in loop recognises as wrong credentials.
inline constexpr std::string_view kWrongUserId = "EFalscheBeraterKennungException";
inline constexpr std::string_view kWrongPassword = "EFalschesBeraterPasswortException";

ServerError NotSignedIn();                              // call needs a prior sign-in step
ServerError MissingRole(int role);                      // the caller lacks the role
ServerError ForeignSessionNumber(std::int32_t number);  // not the caller's number
ServerError UnknownContract(std::int32_t number);
ServerError WrongCredentials(std::int32_t auth_type);  // named per authorisation type
ServerError SignInNotAllowed();                        // claims or open sign-in not trusted
ServerError NotAMember();                              // claim matched no user or group
ServerError SessionNotOpen(std::int32_t number);       // planned, but not prepared yet
ServerError TryLater(std::chrono::milliseconds wait);
ServerError Busy();  // too many slow hashes running; try again shortly
ServerError NumberTaken(std::int32_t number);
ServerError NoUserManagement();
ServerError UserExists(std::string_view name);
ServerError UnknownUser(std::string_view name);
ServerError LastAdministrator();
ServerError DeletingOneself();
ServerError ProtectedGroup();
ServerError ProfileExists(std::string_view name);
ServerError UnknownProfile(std::string_view key);
ServerError UnknownPlannedSession(std::int32_t number);

}  // namespace kx::mediation_server::refusal
