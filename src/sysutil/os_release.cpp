#include "sysutil/os_release.h"

#include "foundation/text_trim.h"

namespace kx::sysutil {
namespace {

// The value after "=": plain (a backslash takes the next character as it is), in single quotes
// (taken literally) or in double quotes (where a backslash escapes only '"', backslash, "$" and
// "`", as in a shell). Nothing when a quote is left open or text follows the closing quote.
std::optional<std::string> Unquote(std::string_view raw) {
  raw = foundation::TrimBlanks(raw);
  std::string value;
  if (raw.empty() || (raw.front() != '"' && raw.front() != '\'')) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
      value += raw[i];
    }
    return value;
  }
  const char quote = raw.front();
  std::size_t i = 1;
  for (; i < raw.size() && raw[i] != quote; ++i) {
    if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size() &&
        std::string_view("\"\\$`").find(raw[i + 1]) != std::string_view::npos) {
      ++i;
    }
    value += raw[i];
  }
  if (i + 1 != raw.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> OsReleaseValue(std::string_view text, std::string_view key) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = foundation::TrimBlanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || line.substr(0, equals) != key) continue;
    if (std::optional<std::string> value = Unquote(line.substr(equals + 1))) {
      found = std::move(value);
    }
  }
  return found;
}

std::optional<std::string> ReadOsRelease(const SystemFacts& facts) {
  if (std::optional<std::string> text = facts.ReadSystemFile("/etc/os-release")) return text;
  return facts.ReadSystemFile("/usr/lib/os-release");
}

}  // namespace kx::sysutil
