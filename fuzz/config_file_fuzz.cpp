// Feeds arbitrary bytes to the servers' configuration file reader. What it takes must be
// options of the table that take a value, with values that hold no line end and no blanks at
// either end; a refusal must take nothing. Any crash or sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/program/command_line.h"

namespace {

using namespace kx::platform::program;

constexpr OptionInfo kOptions[] = {
    {"--config", "FILE", ""},
    {"--keys", "FILE", ""},
    {"--listen", "HOST:PORT", ""},
    {"--verbose", "", ""},
};
constexpr ProgramInfo kProgram{"kx-fuzz", "", "", kOptions};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CommandLine line;
  line.Add("--listen", "given");
  const auto error = ParseConfigText(kProgram, "fuzz.conf", text, line);
  if (line.Values().empty() || line.Values().back().second != "given") std::abort();
  if (error) {
    if (line.Values().size() != 1 || error->message.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  for (const auto& [name, value] : line.Values()) {
    if (name != "--keys" && name != "--listen") std::abort();
    if (value.find('\n') != std::string::npos) std::abort();
    if (!value.empty() && (Blank(value.front()) || Blank(value.back()))) std::abort();
  }
  if (line.Value("--listen") != "given") std::abort();
  return 0;
}
