#pragma once
// The values a tClientConnection takes from the session, the mediation protocol and the
// settings when it is made.

#include <cstdint>
#include <string>

#include "session/connection/hello_record.h"

namespace kx::session::connection {

struct ConnectionSettings {
  std::int32_t session_number = 0;
  PeerVersion own_version;              // this program's major.minor.release.build
  std::int32_t participant_number = 0;  // own, from the mediation protocol
  std::string display_name;             // own, from the mediation protocol (UTF-8)
  std::string computer_name;            // `bntl` expanded, else the host name, else "Unknown"
  std::string file_type_filter;         // `ftdf`
  std::uint32_t features = 0;           // `fths` 1 + `ftws` 2 + `fthw` 4 + `ftww` 8
  std::uint8_t initial_direction = 0;   // `inbs`
  bool request_system_info = false;     // `fsys` > 0
  bool audio_configured = false;        // `fasb` > 0
  bool video_configured = false;        // `fvsi` > 0
};

}  // namespace kx::session::connection
