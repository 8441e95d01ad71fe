#pragma once
// The participant's live options: what the consultant may change on this side during a session
// with Msg_Configuration (a configuration string, "key:value;..."). Only these keys are taken:
//   - the compartments as the participant sees them (ftks fasb faws fmos fcsb ffls ffts fzsi fabs
//     fwbs fvsi: 0 absent, 1 shown closed, 2 shown open) and the consultant's steering keys of
//     them (ftst fast fawt fmot fcst fflt fftt fzas fabt fwbt fvst), numbers held to 0..2;
//   - azim (recording allowed, 0 or 1);
//   - ikvf (compression method 0..3, or its name kf_AUTO_TRUE_COLOR, kf_256_COLORS, kf_KN1,
//     kf_KN2);
//   - tmsf, tmwf (inactivity times, any 32-bit number);
//   - sixl (the system report template, text up to kMaxTemplateBytes).
// Any other key (remote control, viewing direction and everything of the consultant's own
// side), and a compression name it does not know, is refused on its own; a string that cannot be
// read is refused whole. Nothing here grants remote control or changes what is shared.
//
// Main thread (the loop thread) only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kx::participant {

class LiveOptions {
 public:
  static constexpr std::size_t kMaxTemplateBytes = 32 * 1024;

  // Every compartment shown open, recording not allowed, method 0, no inactivity limit.
  LiveOptions();

  struct Outcome {
    bool malformed = false;
    std::vector<std::string> changes;   // "option: key=value", one per option that changed
    std::vector<std::string> refusals;  // one line per refused entry, or for a malformed text
  };
  Outcome Apply(std::string_view text);

  // The option's value as text ("" for a key that is not one of them).
  std::string Value(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace kx::participant
