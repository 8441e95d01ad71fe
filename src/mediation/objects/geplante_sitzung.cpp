/*
 * Converts a planned session to and from its ten-field ";" text. BaseFields and ReadBaseFields
 * keep the field order for both directions, so the derived session type with two extra fields
 * reuses them. SaveToString quotes and joins those fields; CreateFromString splits with a bound of
 * ten and hands the pieces to ReadBaseFields.
 */
#include "mediation/objects/geplante_sitzung.h"

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"
#include "mediation/objects/bounded_fields.h"
#include "mediation/objects/date_time_field.h"

namespace kx::mediation {

std::vector<std::string> TGeplanteSitzung::BaseFields() const {
  using foundation::IntToStr;
  return {IntToStr(session_number),
          IntToStr(contract_number),
          consultant_id,
          session_password,
          subject,
          DateTimeFieldText(start),
          DateTimeFieldText(end),
          IntToStr(recurring),
          IntToStr(recurrence_kind),
          IntToStr(duration_minutes)};
}

void TGeplanteSitzung::ReadBaseFields(const std::vector<std::string>& fields) {
  using foundation::StrToInt;
  // Only a lower bound here, because TGeplanteSitzung2 passes up to twelve fields; the upper bound
  // for this class comes from the split limit.
  if (fields.size() < kFieldCount) throw foundation::EParseException("too few fields");
  session_number = StrToInt(fields[0]);
  contract_number = StrToInt(fields[1]);
  consultant_id = fields[2];
  session_password = fields[3];
  subject = fields[4];
  // Start and end go through the date-time field form, so a value that is not a date-time throws
  // EConvertError.
  start = DateTimeFieldValue(fields[5]);
  end = DateTimeFieldValue(fields[6]);
  recurring = StrToInt(fields[7]);
  recurrence_kind = StrToInt(fields[8]);
  duration_minutes = StrToInt(fields[9]);
}

std::string TGeplanteSitzung::SaveToString() const {
  return foundation::JoinQuoted(BaseFields(), foundation::kSemicolon);
}

std::unique_ptr<TGeplanteSitzung> TGeplanteSitzung::CreateFromString(std::string_view text) {
  auto session = std::make_unique<TGeplanteSitzung>();
  session->ReadBaseFields(SplitBoundedFields(text, foundation::kSemicolon, kFieldCount));
  return session;
}

std::unique_ptr<foundation::TSObject> TGeplanteSitzung::Clone() const {
  return std::make_unique<TGeplanteSitzung>(*this);
}

std::string TGeplanteSitzung::DisplayText() const {
  return subject + " (" + foundation::IntToStr(session_number) + ")";
}

}  // namespace kx::mediation
