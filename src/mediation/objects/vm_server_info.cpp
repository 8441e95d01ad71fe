/*
 * Saves the nine values as semicolon-separated decimals and reads either that form or the
 * two-number short form, choosing by the number of split fields.
 */
#include "mediation/objects/vm_server_info.h"

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"
#include "foundation/s_fields.h"
#include "mediation/objects/bounded_fields.h"

namespace kx::mediation {
namespace {

// Fills the first and the fourth to seventh positions in the short form.
constexpr std::int32_t kUnknown = -7;

}  // namespace

std::string TVMServerInfo::SaveToString() const {
  foundation::SFieldWriter out(foundation::kSemicolon);
  for (std::int32_t value : values) out.Int(value);
  return out.Finish();
}

std::unique_ptr<TVMServerInfo> TVMServerInfo::CreateFromString(std::string_view text) {
  auto info = std::make_unique<TVMServerInfo>();
  const std::vector<std::string> fields =
      SplitBoundedFields(text, foundation::kSemicolon, info->values.size());
  // Two fields are the short form, returned at once so the full-count check below never sees them.
  if (fields.size() == 2) {
    info->values = {kUnknown,
                    foundation::StrToInt(fields[0]),
                    foundation::StrToInt(fields[1]),
                    kUnknown,
                    kUnknown,
                    kUnknown,
                    kUnknown,
                    0,
                    0};
    return info;
  }
  // Any count other than two or nine is rejected before any value is converted.
  if (fields.size() != info->values.size()) throw foundation::EParseException("wrong field count");
  for (std::size_t i = 0; i < fields.size(); ++i) info->values[i] = foundation::StrToInt(fields[i]);
  return info;
}

std::unique_ptr<foundation::TSObject> TVMServerInfo::Clone() const {
  return std::make_unique<TVMServerInfo>(*this);
}

std::string TVMServerInfo::DisplayText() const {
  // After a short-form read the first value is -7, so this gives "VMServer Nr. -7".
  return "VMServer Nr. " + foundation::IntToStr(values[0]);
}

}  // namespace kx::mediation
