/*
 * Checks a target against a list of schemes and control characters before asking the launcher to
 * run "xdg-open" with it; the two-argument overload allows http, https and mailto.
 */
#include "sysutil/open_in_browser.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kx::sysutil {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::ranges::equal(text.substr(0, prefix.size()), prefix, [](char a, char b) {
           // Only the text is lower-cased, so each scheme must be written in lower case to match.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

constexpr std::string_view kWebAndMail[] = {"http://", "https://", "mailto:"};

bool IsAllowedTarget(std::string_view target, std::span<const std::string_view> schemes) {
  const bool has_scheme = std::ranges::any_of(schemes, [&](std::string_view scheme) {
    return target.size() > scheme.size() && StartsWithIgnoringCase(target, scheme);
  });
  return has_scheme && std::ranges::none_of(target, [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           // Bytes from 0x80 up pass, so UTF-8 text is allowed.
           return byte < 0x20 || byte == 0x7F;
         });
}

}  // namespace

bool OpenInBrowser(std::string_view target, ProcessLauncher& launcher) {
  return OpenInBrowser(target, launcher, kWebAndMail);
}

bool OpenInBrowser(std::string_view target, ProcessLauncher& launcher,
                   std::span<const std::string_view> schemes) {
  if (!IsAllowedTarget(target, schemes)) return false;
  return launcher.Start({"xdg-open", std::string(target)});
}

}  // namespace kx::sysutil
