/*
 * Hides secret values in configuration texts and argument lists before they are logged.
 * MaskSecrets walks the text one position at a time and asks SecretValueStart whether a secret
 * name starts there; if one does, the value up to its end is replaced by a fixed mask.
 * LoggableArguments applies this to each argument and shows a secret option only by its length.
 */
#include "config/secret_mask.h"

#include <array>

#include "config/ascii_case.h"
#include "foundation/int_text.h"

namespace kx::config {
namespace {

constexpr std::array<std::string_view, 9> kSecretNames = {"bpwd", "sipw", "hopa", "hocc", "toke",
                                                          "kyac", "kycc", "kyas", "p"};

constexpr std::string_view kMask = "***";

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the value of a secret named at text[at] starts, or npos when no secret is named there.
// Sets file_name_form for the "_key..." form, whose value also ends at the next "_".
std::size_t SecretValueStart(std::string_view text, std::size_t at, bool& file_name_form) {
  // A name must start a word: "xsipw:1" is left alone because "x" comes before it.
  if (at > 0 && IsAlnum(text[at - 1])) return std::string_view::npos;
  for (std::string_view name : kSecretNames) {
    if (!StartsWithNoCase(text.substr(at), name)) continue;
    const std::size_t end = at + name.size();
    if (end < text.size() && (text[end] == ':' || text[end] == '=')) {
      file_name_form = false;
      return end + 1;
    }
    // Example: in "setup_sipw99" the four-character name follows "_", and the value starts right
    // after it with no separator. The one-letter name "p" only matches when ":" or "=" follows.
    if (name.size() == 4 && at > 0 && text[at - 1] == '_') {
      file_name_form = true;
      return end;
    }
  }
  return std::string_view::npos;
}

bool IsSecretOptionName(std::string_view name) {
  while (name.starts_with('-') || name.starts_with('/')) name.remove_prefix(1);
  for (std::string_view secret : kSecretNames) {
    if (EqualsNoCase(name, secret)) return true;
  }
  return false;
}

}  // namespace

std::string MaskSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    bool file_name_form = false;
    const std::size_t value_start = SecretValueStart(text, i, file_name_form);
    if (value_start == std::string_view::npos) {
      if (text[i] == '"') quoted = !quoted;
      out += text[i++];
      continue;
    }
    out += text.substr(i, value_start - i);
    i = value_start;
    // The value ends at ";" outside quotes, or also at "_" in the file-name form, and that end
    // character is copied on the next pass. "sinr:5;sipw:a;b" gives "sinr:5;sipw:***;b", and an
    // empty value still becomes "***", so no length shows.
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == ';' || (file_name_form && c == '_'))) {
        break;
      }
    }
    out += kMask;
  }
  return out;
}

std::string LoggableArguments(std::span<const std::string> argv) {
  if (argv.empty()) return "No args";
  std::string out;
  for (std::string_view argument : argv) {
    // The name is the text before the first ":", or else before the first "="; it is the whole
    // argument when neither appears.
    std::size_t name_end = argument.find(':');
    if (name_end == std::string_view::npos) name_end = argument.find('=');
    const std::string_view name = argument.substr(0, name_end);
    out += '|';
    out += MaskSecrets(name);
    // For a secret option only the length of the whole argument is shown: "-sipw:abc" adds
    // "-sipwLength=9".
    if (IsSecretOptionName(name)) {
      out += "Length=" + foundation::IntToStr(static_cast<std::int64_t>(argument.size()));
    } else {
      out += MaskSecrets(argument);
    }
    out += "| ";
  }
  return out;
}

}  // namespace kx::config
