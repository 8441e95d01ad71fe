#pragma once
// TVerbindungsdaten: the older form of a session's connection data, still part of the server's
// interface.
//
// Text form, fields separated by ";": id, host, port, second host, second port, text (numbers in
// decimal, texts quoted for ";"). The third port is not written; reading sets it to 443.
//
// Value type; not shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/s_object.h"

namespace kx::mediation {

class TVerbindungsdaten final : public foundation::TSObject {
 public:
  std::int32_t id = 0;
  std::string host;
  std::int32_t port = 80;
  std::string second_host;
  std::int32_t second_port = 2000;
  std::string text;
  std::int32_t third_port = 0;  // 443 once read from a text

  std::string SaveToString() const override;
  // Throws EParseException or EConvertError for a malformed text.
  static std::unique_ptr<TVerbindungsdaten> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
};

}  // namespace kx::mediation
