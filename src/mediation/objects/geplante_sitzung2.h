#pragma once
// TGeplanteSitzung2: a planned session with the profile to use and the consultant's display
// name in the session; the form the server sends with the start options.
//
// Text form: the ten fields of TGeplanteSitzung, then profile name (default empty) and display
// name (default "Moderator"), texts quoted for ";". Reading accepts ten, eleven or twelve
// fields; a missing one keeps its default.
//
// Value type; not shared between threads.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "mediation/objects/geplante_sitzung.h"

namespace kx::mediation {

class TGeplanteSitzung2 final : public TGeplanteSitzung {
 public:
  static constexpr std::size_t kMaxFieldCount = kFieldCount + 2;

  std::string profile_name;
  std::string display_name = "Moderator";

  std::string SaveToString() const override;
  // Throws EParseException for a malformed text (fewer than ten or more than twelve fields
  // among them) and EConvertError for a number or date-time that is not one.
  static std::unique_ptr<TGeplanteSitzung2> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
};

}  // namespace kx::mediation
