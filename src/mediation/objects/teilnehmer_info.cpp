/*
 * Turns a session report into its ";" text and back. Both writer and reader reach the 22
 * statistics through the pointer table in Statistics, so their order lives in one place. The
 * leading eight fields hold the texts and three fixed placeholders. Writing clamps each 64-bit
 * statistic into 32-bit range; reading accepts 30 fields, or 31 with an empty last one.
 */
#include "mediation/objects/teilnehmer_info.h"

#include <algorithm>
#include <array>
#include <limits>

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"
#include "mediation/objects/bounded_fields.h"

namespace kx::mediation {
namespace {

constexpr std::size_t kLeadingFields = 8;
// 8 leading fields plus 22 statistics make 30; the writer adds an empty 31st field for the closing
// ";".
constexpr std::size_t kFields = kLeadingFields + TTeilnehmerInfo::kStatisticsCount;

// The statistics in the order of the text form.
template <class Info,
          class Field = std::conditional_t<std::is_const_v<Info>, const std::int64_t, std::int64_t>>
std::array<Field*, TTeilnehmerInfo::kStatisticsCount> Statistics(Info& info) {
  // Serves both sides: a const info yields const pointers for writing, and a mutable one yields
  // pointers that the reader assigns through.
  return {&info.seconds_in_cycles,
          &info.sent.count,
          &info.sent.smallest,
          &info.sent.largest,
          &info.sent.average,
          &info.sent.total,
          &info.received.count,
          &info.received.smallest,
          &info.received.largest,
          &info.received.average,
          &info.received.total,
          &info.cycle_durations.smallest,
          &info.cycle_durations.largest,
          &info.cycle_durations.average,
          &info.cycle_durations.total,
          &info.cycle_data.smallest,
          &info.cycle_data.largest,
          &info.cycle_data.average,
          &info.cycle_data.total,
          &info.latency,
          &info.net_bandwidth,
          &info.gross_bandwidth};
}

// For example, 5000000000 bytes sent is written as 2147483647, and reading it back gives the
// limit, not the counted value.
std::int64_t Clamp32(std::int64_t value) {
  return std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
}

}  // namespace

std::string TTeilnehmerInfo::SaveToString() const {
  std::vector<std::string> fields = {foundation::IntToStr(side_number),
                                     display_name,
                                     "-1",
                                     connection_role,
                                     connection_protocol,
                                     "",
                                     "",
                                     exit_code_text};
  for (const std::int64_t* value : Statistics(*this)) {
    fields.push_back(foundation::IntToStr(Clamp32(*value)));
  }
  fields.emplace_back();  // the closing ";"
  return foundation::JoinQuoted(fields, foundation::kSemicolon);
}

std::unique_ptr<TTeilnehmerInfo> TTeilnehmerInfo::CreateFromString(std::string_view text) {
  const std::vector<std::string> fields =
      SplitBoundedFields(text, foundation::kSemicolon, kFields + 1);
  // A 31st field is accepted only when it is empty, which is the closing ";"; the split bound of
  // 31 makes a 32nd field throw earlier.
  const bool closed = fields.size() == kFields + 1 && fields.back().empty();
  if (fields.size() != kFields && !closed) throw foundation::EParseException("wrong field count");
  auto info = std::make_unique<TTeilnehmerInfo>();
  info->side_number = foundation::StrToInt(fields[0]);
  info->display_name = fields[1];
  info->connection_role = fields[3];
  info->connection_protocol = fields[4];
  // Fields 2, 5 and 6 are the fixed placeholders and are not read, so contract_number,
  // program_version and language keep their defaults.
  info->exit_code_text = fields[7];
  std::size_t next = kLeadingFields;
  for (std::int64_t* value : Statistics(*info)) *value = foundation::StrToInt(fields[next++]);
  return info;
}

std::unique_ptr<foundation::TSObject> TTeilnehmerInfo::Clone() const {
  return std::make_unique<TTeilnehmerInfo>(*this);
}

}  // namespace kx::mediation
