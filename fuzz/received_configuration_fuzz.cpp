// Configuration strings received from the peer go through the whitelist; what it accepts is
// written into a configuration object. Every accepted entry must be a registered, unlocked
// option the peer may set, and writing it must be taken or find the value already there.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "admin/profiles/option_registry.h"
#include "admin/profiles/received_configuration.h"
#include "admin/profiles/registered_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kx::profiles::OptionRegistry registry = [] {
    kx::profiles::OptionRegistry made;
    kx::profiles::RegisterProgramOptions(made);
    return made;
  }();
  static const kx::profiles::KeySet locked{"fcsb", "ikvf", "azim"};
  static kx::config::TClientProgrammKonfig konfig(kx::config::ConfigEnvironment{});
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kx::profiles::ReceivedConfiguration checked = kx::profiles::CheckReceivedConfiguration(
      text, registry, locked, kx::profiles::SteeringKeys());
  if (checked.malformed && (!checked.accepted.empty() || !checked.refused.empty())) std::abort();
  for (const kx::profiles::TKXOptionValuePair& pair : checked.accepted) {
    if (registry.Find(pair.key) == nullptr || locked.contains(pair.key) ||
        kx::profiles::SteeringKeys().contains(pair.key)) {
      std::abort();
    }
    if (registry.WriteOption(-1, konfig, pair.key, pair.value, false) ==
        kx::profiles::WriteResult::kRefused) {
      std::abort();
    }
  }
  (void)kx::profiles::RefusalLogLines(checked);
  return 0;
}
