#pragma once
// TBelegungsstatus: an occupancy status of the server's interface, three integers whose
// meaning is the server's. Text form: the three numbers in decimal, separated by ";".
//
// Value type; not shared between threads.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/s_object.h"

namespace kx::mediation {

class TBelegungsstatus final : public foundation::TSObject {
 public:
  std::array<std::int32_t, 3> values{};

  std::string SaveToString() const override;
  // Throws EParseException or EConvertError for a malformed text.
  static std::unique_ptr<TBelegungsstatus> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
};

}  // namespace kx::mediation
