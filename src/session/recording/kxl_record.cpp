/*
 * Appends one record in the layout the reader expects: 4-byte time stamp, kind byte, flag byte,
 * 4-byte data length, then the data unchanged; received with local_shows gives flags 0x03.
 */
#include "session/recording/kxl_record.h"

#include "session/recording/kxl_bytes.h"

namespace kx::session::recording {

void AppendKxlRecord(std::string& out, std::uint32_t time_ms, std::uint8_t kind, bool received,
                     bool local_shows, std::string_view data) {
  detail::PutU32(out, time_ms);
  out += static_cast<char>(kind);
  out +=
      static_cast<char>((received ? kKxlReceivedFlag : 0) | (local_shows ? kKxlLocalShowsFlag : 0));
  detail::PutU32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
}

}  // namespace kx::session::recording
