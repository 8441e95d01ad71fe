#pragma once
// The header and the line of one session in the session record files (the log writer appends
// them). Fields are separated by ";" without quoting, so a value's own ";" becomes "," and its
// CR and LF become blanks: a value can then never add a field or a line.
//
// Header: "contract no;user id;", kom1 + ";" and kom2 + ";" when set, the fixed column names,
// then the remote computer columns (cgsl) and the remote user columns (ugsl), each after a ";".
// Line: the values in the same order. Times are "DD.MM.YYYY hh:mm:ss"; an unset start time (0)
// is empty, an unset connection time takes the start time's text; the duration is now minus the
// start time in whole seconds (rounded), 0 without a start time.

#include <cstdint>
#include <string>

#include "mediation/proxy/vm_server.h"

namespace kx::mediation {

struct SessionRecordColumns {
  std::string kom1;  // caption of the first comment column; none when empty
  std::string kom2;
  bool remote_computer = false;  // cgsl
  bool remote_user = false;      // ugsl
};

struct SessionRecordValues {
  std::int32_t contract_number = 0;
  std::string user_id;
  std::string first_comment;
  std::string second_comment;
  std::int32_t session_number = 0;
  std::string display_name;
  std::string program_version;
  std::string windows_version;
  std::string user_name;
  std::string local_ip;
  std::string computer_name;
  double connection_time = 0;  // date-times; 0 when unset
  double start_time = 0;
  double now = 0;
  std::string role;
  std::string protocol;
  std::int64_t bytes_sent = 0;
  std::int64_t bytes_received = 0;
  std::string recording_path;
  std::string exit_code;
  RemoteSideData remote;
};

std::string SessionRecordHeader(const SessionRecordColumns& columns);
std::string SessionRecordLine(const SessionRecordColumns& columns,
                              const SessionRecordValues& values);

}  // namespace kx::mediation
