/*
 * Extends the planned session text with profile name and display name after the ten base fields.
 * Both are always written and are read only when present.
 */
#include "mediation/objects/geplante_sitzung2.h"

#include "foundation/quoting.h"
#include "mediation/objects/bounded_fields.h"

namespace kx::mediation {

std::string TGeplanteSitzung2::SaveToString() const {
  std::vector<std::string> fields = BaseFields();
  fields.push_back(profile_name);
  fields.push_back(display_name);
  return foundation::JoinQuoted(fields, foundation::kSemicolon);
}

std::unique_ptr<TGeplanteSitzung2> TGeplanteSitzung2::CreateFromString(std::string_view text) {
  // Twelve is the hard upper limit and ReadBaseFields rejects fewer than ten, so with eleven
  // fields only profile_name is set and display_name keeps "Moderator".
  const std::vector<std::string> fields =
      SplitBoundedFields(text, foundation::kSemicolon, kMaxFieldCount);
  auto session = std::make_unique<TGeplanteSitzung2>();
  session->ReadBaseFields(fields);
  if (fields.size() > kFieldCount) session->profile_name = fields[kFieldCount];
  if (fields.size() > kFieldCount + 1) session->display_name = fields[kFieldCount + 1];
  return session;
}

std::unique_ptr<foundation::TSObject> TGeplanteSitzung2::Clone() const {
  return std::make_unique<TGeplanteSitzung2>(*this);
}

}  // namespace kx::mediation
