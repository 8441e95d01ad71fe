#pragma once
// TVMServerInfo: information about one mediation server, nine integers whose meaning is the
// server's.
//
// Text form: the nine numbers in decimal, separated by ";". A short form of exactly two numbers
// is also read: they become the second and third values, the first and the fourth to seventh
// are -7 and the last two 0 (so "5;6" reads as -7, 5, 6, -7, -7, -7, -7, 0, 0). Any other
// number of fields is malformed.
//
// Value type; not shared between threads.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/s_object.h"

namespace kx::mediation {

class TVMServerInfo final : public foundation::TSObject {
 public:
  std::array<std::int32_t, 9> values{};

  std::string SaveToString() const override;
  // Throws EParseException for a malformed text and EConvertError for a field that is not a
  // number.
  static std::unique_ptr<TVMServerInfo> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
  // "VMServer Nr. " and the first value.
  std::string DisplayText() const override;
};

}  // namespace kx::mediation
