// Configuration strings, INI texts, program file names and deployment files from outside go
// through their readers; the first byte picks the reader. A value written with MakeEntry must
// come back unchanged through the splitter and the text reader.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/client_programm_konfig.h"
#include "config/config_string.h"
#include "config/deployment_file.h"
#include "config/ini_reader.h"
#include "config/program_name_reader.h"
#include "config/secret_mask.h"

namespace {

using kx::config::source::kCommandLine;

void RoundTrip(std::string_view value) {
  const auto entries = kx::config::SplitConfigString(kx::config::MakeEntry("titl", value));
  if (entries.size() != 1) std::abort();
  const auto key_value = kx::config::SplitEntry(entries[0]);
  if (!key_value || kx::config::TextValue(key_value->value) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static kx::config::TClientProgrammKonfig konfig(
      kx::config::ConfigEnvironment{"fuzz", "Quiet harbour lamps drift slowly", {}});
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 6) {
    case 0:
      konfig.ApplyConfigString(kCommandLine, text, "fuzz");
      break;
    case 1:
      if (const auto config = kx::config::IniConfigString(text)) {
        konfig.ApplyConfigString(kCommandLine, *config, "fuzz");
      }
      break;
    case 2:
      konfig.ApplyConfigString(0, kx::config::ProgramNameConfigString(text), "fuzz");
      break;
    case 3:
      (void)kx::config::MaskSecrets(text);
      break;
    case 4:
      try {
        (void)kx::config::ParseDeployment(text);
      } catch (const kx::config::EDeploymentException&) {
      }
      break;
    case 5:
      RoundTrip(text);
      break;
  }
  return 0;
}
