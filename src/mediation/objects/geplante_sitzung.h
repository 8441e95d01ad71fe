#pragma once
// TGeplanteSitzung: a planned session as the server keeps it.
//
// Text form, ten fields separated by ";" (texts quoted for ";"):
//   session number; contract number; consultant ID; session password; subject (default "n.n.");
//   start; end (date-times, see date_time_field.h); recurring flag; recurrence kind (1 daily,
//   2 weekly, 3 monthly); duration in minutes.
// Its display text is the subject followed by " (" number ")".
//
// Value type; not shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/s_object.h"

namespace kx::mediation {

class TGeplanteSitzung : public foundation::TSObject {
 public:
  static constexpr std::size_t kFieldCount = 10;

  std::int32_t session_number = 0;
  std::int32_t contract_number = 0;
  std::string consultant_id;
  std::string session_password;
  std::string subject = "n.n.";
  double start = 0.0;  // date-time
  double end = 0.0;    // date-time
  std::int32_t recurring = 0;
  std::int32_t recurrence_kind = 0;
  std::int32_t duration_minutes = 0;

  // Throws std::invalid_argument when start or end is not a date-time of the years 1 to 9999.
  std::string SaveToString() const override;
  // Exactly ten fields. Throws EParseException for a malformed text and EConvertError for a
  // number or date-time that is not one.
  static std::unique_ptr<TGeplanteSitzung> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
  std::string DisplayText() const override;

 protected:
  // The ten fields of the text form; shared with TGeplanteSitzung2, which appends its own.
  std::vector<std::string> BaseFields() const;
  void ReadBaseFields(const std::vector<std::string>& fields);
};

}  // namespace kx::mediation
