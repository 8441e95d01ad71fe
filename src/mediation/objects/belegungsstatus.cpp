/*
 * Writes and reads the three status integers as ";"-separated fields through the shared field
 * writer and reader, and copies the object for the generic clone.
 */
#include "mediation/objects/belegungsstatus.h"

#include "foundation/quoting.h"
#include "foundation/s_fields.h"

namespace kx::mediation {

std::string TBelegungsstatus::SaveToString() const {
  foundation::SFieldWriter out(foundation::kSemicolon);
  for (std::int32_t value : values) out.Int(value);
  return out.Finish();
}

std::unique_ptr<TBelegungsstatus> TBelegungsstatus::CreateFromString(std::string_view text) {
  foundation::SFieldReader in(text, foundation::kSemicolon);
  auto status = std::make_unique<TBelegungsstatus>();
  // Reads the three values in array order, the same order SaveToString writes them.
  for (std::int32_t& value : status->values) value = in.Int();
  in.Finish();
  return status;
}

std::unique_ptr<foundation::TSObject> TBelegungsstatus::Clone() const {
  return std::make_unique<TBelegungsstatus>(*this);
}

}  // namespace kx::mediation
