#pragma once
// The refusals both servers answer the same way: a call whose parameters are missing or
// malformed, and a session number, password or contract that names no live session. Names are
// the error names a client sees; messages are shown to the user unchanged.

#include <cstdint>
#include <string_view>

#include "rpc_server/server_error.h"

namespace kx::rpc_server::refusal {

ServerError WrongSessionAccess();  // session number or password wrong
ServerError BadData(std::string_view what);
ServerError MissingParameter(std::int32_t number);

}  // namespace kx::rpc_server::refusal
