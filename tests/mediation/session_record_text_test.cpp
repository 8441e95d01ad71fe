// The session record's header and line: optional columns, values that would break the format,
// and the times of a session that never started.

#include "mediation/protocol/session_record_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace kx::mediation {
namespace {

// std::getline yields no field after a trailing semicolon, so the final check adds that empty
// field back; an empty line gives no fields.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ';')) fields.push_back(field);
  if (!line.empty() && line.back() == ';') fields.emplace_back();
  return fields;
}

double At(int year, int month, int day, int hour, int minute, int second) {
  // Dereferences the encoded result, so only valid dates may be passed.
  return *platform::EncodeDateTime({year, month, day, hour, minute, second, 0});
}

TEST(SessionRecordTextTest, HeaderColumnsFollowTheSettings) {
  const std::string fixed =
      "session no;participant;language;version;windows version;local user name;local ip;"
      "local computer name;time of connection;time of start;time of disconnection;"
      "session duration in sec;role;protocol;bytes sent;bytes received;kxl file;exit code";
  const std::string computer =
      ";remote ip extern;remote ip local;remote computer name;remote computer alias;"
      "remote computer winversion;remote computer rcversion;remote computer rclanguage";
  struct Case {
    SessionRecordColumns columns;
    std::string header;
  };
  // The four column settings are, in order: an extra text column after user id, a second one after
  // it, seven remote computer columns and two remote user columns after the fixed ones. An empty
  // text leaves its column out.
  const std::vector<Case> cases = {
      {{}, "contract no;user id;" + fixed},
      {{"Ticket", "", false, false}, "contract no;user id;Ticket;" + fixed},
      {{"", "Kunde", false, false}, "contract no;user id;Kunde;" + fixed},
      {{"Ticket", "Kunde", true, false}, "contract no;user id;Ticket;Kunde;" + fixed + computer},
      {{"", "", false, true}, "contract no;user id;" + fixed + ";remote user;remote domaene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string header = SessionRecordHeader(c.columns);
    EXPECT_EQ(header, c.header);
    // Every line has as many fields as its header.
    EXPECT_EQ(Split(SessionRecordLine(c.columns, {})).size(), Split(header).size());
  }
}

TEST(SessionRecordTextTest, ValuesCannotAddFieldsOrLines) {
  SessionRecordValues values;
  values.display_name = "Meier; Anna";
  values.exit_code = "Abbruch\r\nZeile";
  values.remote.user_name = "x;y";
  const SessionRecordColumns columns{"K1", "", false, true};
  values.first_comment = "a;b\nc";

  const std::string line = SessionRecordLine(columns, values);

  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  const auto fields = Split(line);
  ASSERT_EQ(fields.size(), Split(SessionRecordHeader(columns)).size());
  // With K1 as the only extra column, index 2 is K1, 4 participant, 20 exit code and 21 remote
  // user; each semicolon becomes a comma and each CR or LF a space.
  EXPECT_EQ(fields[2], "a,b c");
  EXPECT_EQ(fields[4], "Meier, Anna");
  EXPECT_EQ(fields[20], "Abbruch  Zeile");
  EXPECT_EQ(fields[21], "x,y");
}

TEST(SessionRecordTextTest, TimesAndDuration) {
  struct Case {
    const char* name;
    double connection, start;
    std::string connection_text, start_text, duration;
  };
  const double now = At(2026, 12, 13, 10, 0, 0);
  // In the started case, 09:58:29 to 10:00:00 is 91 seconds. Without a start time the start field
  // stays empty and the duration is 0. Without a connection time both fields show the start time
  // and the duration counts from it, 60 seconds.
  const std::vector<Case> cases = {
      {"started", At(2026, 12, 13, 9, 0, 0), At(2026, 12, 13, 9, 58, 29.6 > 0 ? 29 : 0),
       "13.12.2026 09:00:00", "13.12.2026 09:58:29", "91"},
      {"never started", At(2026, 12, 13, 9, 0, 0), 0, "13.12.2026 09:00:00", "", "0"},
      {"never connected", 0, At(2026, 12, 13, 9, 59, 0), "13.12.2026 09:59:00",
       "13.12.2026 09:59:00", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRecordValues values;
    values.connection_time = c.connection;
    values.start_time = c.start;
    values.now = now;
    // With default columns, fields 10 to 13 are connection, start, disconnection and duration;
    // disconnection shows now in every case.
    const auto fields = Split(SessionRecordLine({}, values));
    EXPECT_EQ(fields[10], c.connection_text);
    EXPECT_EQ(fields[11], c.start_text);
    EXPECT_EQ(fields[12], "13.12.2026 10:00:00");
    EXPECT_EQ(fields[13], c.duration);
  }
}

}  // namespace
}  // namespace kx::mediation
