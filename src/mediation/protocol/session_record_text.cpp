/*
 * Builds the header and the data line of the session record from the same column choices, so each
 * value lands under its name. Both go through Fields, which joins values with ";" after making
 * each one unable to split a field or a line. Times and the duration are derived from day-based
 * date-times.
 */
#include "mediation/protocol/session_record_text.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "foundation/int_text.h"
#include "sysutil/date_time_text.h"

namespace kx::mediation {
namespace {

// Date-times count in days, so a difference multiplied by this is in seconds.
constexpr double kSecondsPerDay = 86400.0;

// For example, "a;b" followed by a line feed and "c" becomes "a,b c".
std::string FieldText(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == ';') c = ',';
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// Puts ";" before every value but the first, so the text has no leading or trailing separator.
class Fields {
 public:
  void Add(std::string_view value) {
    if (!first_) text_ += ';';
    first_ = false;
    text_ += FieldText(value);
  }
  void Add(std::int64_t value) { Add(foundation::IntToStr(value)); }
  // Moves the text out; each Fields object here is not used after this.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool first_ = true;
};

std::string TimeText(double date_time) {
  return date_time == 0 ? std::string() : sysutil::DateTimeText(date_time);
}

}  // namespace

std::string SessionRecordHeader(const SessionRecordColumns& columns) {
  Fields fields;
  fields.Add("contract no");
  fields.Add("user id");
  // The header and the line must test kom1 and kom2 the same way, or the columns shift.
  if (!columns.kom1.empty()) fields.Add(columns.kom1);
  if (!columns.kom2.empty()) fields.Add(columns.kom2);
  for (const char* name :
       {"session no", "participant", "language", "version", "windows version", "local user name",
        "local ip", "local computer name", "time of connection", "time of start",
        "time of disconnection", "session duration in sec", "role", "protocol", "bytes sent",
        "bytes received", "kxl file", "exit code"}) {
    fields.Add(name);
  }
  if (columns.remote_computer) {
    for (const char* name : {"remote ip extern", "remote ip local", "remote computer name",
                             "remote computer alias", "remote computer winversion",
                             "remote computer rcversion", "remote computer rclanguage"}) {
      fields.Add(name);
    }
  }
  if (columns.remote_user) {
    fields.Add("remote user");
    fields.Add("remote domaene");
  }
  return fields.Take();
}

std::string SessionRecordLine(const SessionRecordColumns& columns,
                              const SessionRecordValues& values) {
  Fields fields;
  fields.Add(values.contract_number);
  fields.Add(values.user_id);
  if (!columns.kom1.empty()) fields.Add(values.first_comment);
  if (!columns.kom2.empty()) fields.Add(values.second_comment);
  fields.Add(values.session_number);
  fields.Add(values.display_name);
  // The language column is always "DE".
  fields.Add("DE");
  fields.Add(values.program_version);
  fields.Add(values.windows_version);
  fields.Add(values.user_name);
  fields.Add(values.local_ip);
  fields.Add(values.computer_name);
  const std::string start = TimeText(values.start_time);
  fields.Add(values.connection_time == 0 ? start : TimeText(values.connection_time));
  fields.Add(start);
  fields.Add(TimeText(values.now));
  // For example, a start of 0.5 and a now of 0.5 + 90/86400 days give 90.0 after scaling, rounded
  // to 90; a difference of 89.6 s gives 90 too.
  fields.Add(values.start_time == 0 ? 0
                                    : static_cast<std::int64_t>(std::llround(
                                          (values.now - values.start_time) * kSecondsPerDay)));
  fields.Add(values.role);
  fields.Add(values.protocol);
  fields.Add(values.bytes_sent);
  fields.Add(values.bytes_received);
  fields.Add(values.recording_path);
  fields.Add(values.exit_code);
  if (columns.remote_computer) {
    const RemoteSideData& remote = values.remote;
    // The same seven remote values, in the header's column order.
    for (const std::string* value :
         {&remote.external_ip, &remote.local_ip, &remote.computer_name, &remote.computer_alias,
          &remote.windows_version, &remote.program_version, &remote.language}) {
      fields.Add(*value);
    }
  }
  if (columns.remote_user) {
    fields.Add(values.remote.user_name);
    fields.Add(values.remote.domain);
  }
  return fields.Take();
}

}  // namespace kx::mediation
