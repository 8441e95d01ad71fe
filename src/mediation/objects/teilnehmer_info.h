#pragma once
// TTeilnehmerInfo: what the consultant's program reports about a session when it ends.
//
// Text form, fields separated by ";" (texts quoted for ";"):
//   side number; display name; "-1" (the place of the contract number, which is never written);
//   connection role ("Caller" or "Listener"); connection protocol ("TCP" or "HTTP"); an empty
//   field; an empty field; exit code text; then 22 integers:
//     seconds spent in cycles;
//     sent packets: count, smallest, largest, average, total size;
//     received packets: the same five;
//     cycle durations: smallest, largest, average, total;
//     data per cycle: smallest, largest, average, total;
//     latency estimate; net bandwidth; gross bandwidth;
//   and a closing ";" (an empty last field). So the 6th integer is the bytes sent and the 11th
//   the bytes received.
// Reading takes the same positions and skips the three fixed ones, whatever they hold; the
// closing ";" may be missing. The contract number, program version and language are held but
// not written.
//
// The statistics are 64-bit here so that long sessions do not wrap while they are counted; the
// text carries 32-bit numbers, so a value beyond that range is written as the range's limit.
//
// Value type; not shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/s_object.h"

namespace kx::mediation {

class TTeilnehmerInfo final : public foundation::TSObject {
 public:
  struct PacketStats {
    std::int64_t count = 0;
    std::int64_t smallest = 0;
    std::int64_t largest = 0;
    std::int64_t average = 0;
    std::int64_t total = 0;
  };
  struct SpanStats {
    std::int64_t smallest = 0;
    std::int64_t largest = 0;
    std::int64_t average = 0;
    std::int64_t total = 0;
  };

  static constexpr std::size_t kStatisticsCount = 22;

  std::int32_t side_number = 0;
  std::string display_name;
  std::int32_t contract_number = 0;  // not written
  std::string connection_role;
  std::string connection_protocol;
  std::string program_version;  // not written
  std::string language;         // not written
  std::string exit_code_text;

  std::int64_t seconds_in_cycles = 0;
  PacketStats sent;
  PacketStats received;
  SpanStats cycle_durations;
  SpanStats cycle_data;
  std::int64_t latency = 0;
  std::int64_t net_bandwidth = 0;
  std::int64_t gross_bandwidth = 0;

  std::string SaveToString() const override;
  // Throws EParseException for a malformed text (a field count other than 30, or 31 with an
  // empty last field) and EConvertError for a side number or statistic that is not a number.
  static std::unique_ptr<TTeilnehmerInfo> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
};

}  // namespace kx::mediation
