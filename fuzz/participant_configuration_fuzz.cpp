// Configuration strings from the consultant go through the participant's own list of live
// options. Every change line names one of its options, and a malformed text changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "participant/live/live_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kx::participant::LiveOptions options;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kx::participant::LiveOptions::Outcome outcome = options.Apply(text);
  if (outcome.malformed && !outcome.changes.empty()) std::abort();
  for (const std::string& line : outcome.changes) {
    const std::size_t equals = line.find('=');
    if (line.rfind("option: ", 0) != 0 || equals == std::string::npos) std::abort();
    const std::string key = line.substr(8, equals - 8);
    // Only the report template may hold an empty text; every other option holds a number.
    if (key != "sixl" && options.Value(key).empty()) std::abort();
  }
  return 0;
}
