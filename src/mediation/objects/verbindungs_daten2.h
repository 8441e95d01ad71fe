#pragma once
// TVerbindungsDaten2: the connection data of a session, as PrepareSession sends and returns it.
//
// Text form, fields separated by ";":
//   1 server flag (decimal; greater than 0: the session runs through a communication server)
//   2 session key text (quoted for ";")
//   3 reserve text (quoted): carries the caller's communication-server ticket
//   4 addresses: a counted list of socket address texts, the whole list quoted for ";"
//
// The addresses are held in their socket address text form ("10.0.0.5:443/TCP(17)") until the
// network module's address class takes them over; this class neither parses nor checks them.
//
// Value type; not shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/s_object.h"

namespace kx::mediation {

class TVerbindungsDaten2 final : public foundation::TSObject {
 public:
  std::int32_t server_flag = 0;
  std::string session_key;
  std::string ticket;                  // the reserve text field
  std::vector<std::string> addresses;  // socket address texts, in the server's order

  bool UsesCommServer() const { return server_flag > 0; }

  std::string SaveToString() const override;
  // Throws EParseException for a malformed text (an address count that is not a number
  // among them) and EConvertError for a server flag that is not a number.
  static std::unique_ptr<TVerbindungsDaten2> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
};

}  // namespace kx::mediation
