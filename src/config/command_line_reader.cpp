/*
 * Builds a configuration string from the program's arguments. The TPort, HPort and P options
 * become ptcp, phtp and bpwd entries first, and then every argument holding a ':' is appended as
 * an entry. The entries are applied in order, so a raw argument such as "ptcp:1" overrides the
 * value from -TPort.
 */
#include "config/command_line_reader.h"

#include <optional>
#include <string_view>

#include "config/ascii_case.h"
#include "config/config_string.h"
#include "foundation/int_text.h"

namespace kx::config {
namespace {

// The value of an option: "-name=v", "/name:v" and the like first, then "name=v".
std::optional<std::string_view> OptionValue(std::span<const std::string> arguments,
                                            std::string_view name) {
  // Example: for the name "TPort", "-TPort=8080" matches because argument[6] is '='; the size
  // check before it keeps that index in range.
  for (std::string_view argument : arguments) {
    if (argument.size() < name.size() + 2) continue;
    if (argument[0] != '-' && argument[0] != '/') continue;
    const char separator = argument[name.size() + 1];
    if ((separator == '=' || separator == ':') && StartsWithNoCase(argument.substr(1), name)) {
      return argument.substr(name.size() + 2);
    }
  }
  // Tried only when no dashed form matched; in each pass the first matching argument wins.
  for (std::string_view argument : arguments) {
    if (argument.size() > name.size() && argument[name.size()] == '=' &&
        StartsWithNoCase(argument, name)) {
      return argument.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

void AddPort(std::span<const std::string> arguments, std::string_view option, std::string_view key,
             std::string& out) {
  const auto value = OptionValue(arguments, option);
  if (!value) return;
  const auto port = foundation::TryStrToInt(*value);
  // A value that is not an integer, or is 0, adds nothing.
  if (port && *port != 0) out += std::string(key) + ":" + foundation::IntToStr(*port) + ";";
}

}  // namespace

std::string CommandLineConfigString(std::span<const std::string> arguments) {
  std::string out;
  AddPort(arguments, "TPort", "ptcp", out);
  AddPort(arguments, "HPort", "phtp", out);
  // MakeEntry keeps a ';' or quotes in the password as part of the value.
  if (const auto password = OptionValue(arguments, "P")) {
    out += MakeEntry("bpwd", *password) + ";";
  }
  for (std::string_view argument : arguments) {
    // Only one leading '-' or '/' is dropped, so "/sinr:12345" gives "sinr:12345". An argument
    // already read as an option is added here too if it holds a ':'.
    if (argument.starts_with('-') || argument.starts_with('/')) argument.remove_prefix(1);
    if (argument.find(':') != std::string_view::npos) {
      // Appended unquoted, so a ';' in the argument splits it into more entries.
      out += argument;
      out += ';';
    }
  }
  return out;
}

}  // namespace kx::config
