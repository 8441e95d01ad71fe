/*
 * Expands the folder and file-name settings of session record files in two passes. The first pass
 * replaces <name> placeholders through PlaceholderValue and drops the characters that the mode
 * forbids. The second pass replaces %NAME% with environment variables, and the result is then
 * trimmed. Because the environment pass runs on the output of the first, a placeholder value that
 * contains %NAME% is expanded as well. Every value comes from PlaceholderValues, and the time
 * comes from the now argument.
 */
#include "log/placeholders.h"

#include <algorithm>
#include <cstdio>

#include "foundation/int_text.h"
#include "foundation/text_trim.h"

namespace kx::log {
namespace {

bool IsDropped(char c, PlaceholderMode mode) {
  constexpr std::string_view kDirectoryDropped = "<>*?\"|";
  constexpr std::string_view kFileNameDropped = ":\\/";
  return kDirectoryDropped.find(c) != std::string_view::npos ||
         (mode == PlaceholderMode::kFileName && kFileNameDropped.find(c) != std::string_view::npos);
}

// A value as it enters the text: in file-name mode without "/", so it stays one path component.
std::string ValueForMode(std::string value, PlaceholderMode mode) {
  if (mode == PlaceholderMode::kFileName) std::erase(value, '/');
  return value;
}

// Only ASCII letters are folded, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string Timestamp(const platform::DateTimeParts& t, bool separated) {
  // The joined form is 17 characters and the separated form is 23; snprintf truncates rather than
  // overflowing if a field is out of range.
  char text[40];
  std::snprintf(text, sizeof text,
                separated ? "%04d_%02d_%02d %02d_%02d_%02d_%03d" : "%04d%02d%02d%02d%02d%02d%03d",
                t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
  return text;
}

std::string PlaceholderValue(std::string_view name, const PlaceholderValues& values,
                             const platform::DateTimeParts& now) {
  // The name is trimmed and then lowercased, so "< ZEIT >" selects the same value as "zeit".
  const std::string key = Lower(foundation::TrimBlanks(name));
  if (key == "exename") return values.ExeName();
  if (key == "exepfad") return values.ExeDirectory();
  if (key == "vertragsnr") return foundation::IntToStr(values.ContractNumber());
  if (key == "zeit") return Timestamp(now, false);
  if (key == "zeit_") return Timestamp(now, true);
  if (key == "user") return std::string(foundation::TrimBlanks(values.UserName()));
  if (key == "computer") return values.ComputerName();
  if (key == "kennung") return values.ConsultantId();
  if (key == "domaene") return values.Domain();
  // An unknown name gives an empty value, so the placeholder and its brackets leave nothing
  // behind.
  return {};
}

std::string ExpandEnvironment(std::string_view text, PlaceholderMode mode,
                              const PlaceholderValues& values) {
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('%', pos);
    if (open == std::string_view::npos) break;
    result.append(text.substr(pos, open - pos));
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) {
      // A "%" with no partner is copied as plain text, together with everything after it, by the
      // append after the loop.
      pos = open;
      break;
    }
    const std::string_view name = text.substr(open + 1, close - open - 1);
    // "%%" gives an empty name, which is treated like an unset variable.
    const auto value = name.empty() ? std::nullopt : values.EnvironmentVariable(name);
    if (value) {
      result += ValueForMode(*value, mode);
      pos = close + 1;
    } else {
      // Not set: the first "%" stays, and the second may open the next name.
      result += '%';
      // An unset variable is traced like this: "%X%b" gives "%", then "X", then the unpaired "%b",
      // so the text comes out unchanged.
      pos = open + 1;
    }
  }
  result.append(text.substr(pos));
  return result;
}

}  // namespace

std::string ExpandPlaceholders(std::string_view text, PlaceholderMode mode,
                               const PlaceholderValues& values,
                               const platform::DateTimeParts& now) {
  std::string expanded;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    // A "<" without a later ">" falls through to IsDropped, which removes it in both modes.
    if (c == '<') {
      const std::size_t close = text.find('>', pos + 1);
      if (close != std::string_view::npos) {
        const std::string_view name = text.substr(pos + 1, close - pos - 1);
        expanded += ValueForMode(PlaceholderValue(name, values, now), mode);
        pos = close + 1;
        continue;
      }
    }
    if (!IsDropped(c, mode)) expanded += c;
    ++pos;
  }
  return std::string(foundation::TrimBlanks(ExpandEnvironment(expanded, mode, values)));
}

}  // namespace kx::log
