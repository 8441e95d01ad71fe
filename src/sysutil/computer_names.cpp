/*
 * Derives the computer, user and domain names from SystemFacts: ComputerName shortens the host
 * name, WindowsUserName trims the password-database name, and WindowsDomain reads the domain from
 * the user name's form and compares it with ComputerName.
 */
#include "sysutil/computer_names.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "foundation/text_trim.h"

namespace kx::sysutil {
namespace {

constexpr std::size_t kNetBiosNameLength = 15;

// Strings of different length compare unequal before any byte is looked at.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string ComputerName(const SystemFacts& facts) {
  const std::optional<std::string> host = facts.HostName();
  if (!host) return "Unknown";
  std::string_view name = *host;
  // find gives npos when there is no dot, so the whole name stays; a leading dot leaves it empty,
  // which becomes "Unknown".
  name = name.substr(0, name.find('.'));
  // Example: a 20-byte ASCII name keeps bytes 0 to 14; if byte 15 is a UTF-8 continuation byte,
  // cut moves back to that character's lead byte so the character is dropped whole.
  if (name.size() > kNetBiosNameLength) {
    std::size_t cut = kNetBiosNameLength;
    // Back off to the start of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  return name.empty() ? "Unknown" : std::string(name);
}

std::string WindowsUserName(const SystemFacts& facts) {
  const std::optional<std::string> user = facts.EffectiveUserName();
  return user ? std::string(foundation::TrimBlanks(*user)) : std::string();
}

DomainInfo WindowsDomain(const SystemFacts& facts) {
  const std::string user = WindowsUserName(facts);
  if (user.empty()) return {};
  const std::string computer = ComputerName(facts);
  DomainInfo info;
  if (const std::size_t backslash = user.find('\\'); backslash != std::string::npos) {
    info.domain = user.substr(0, backslash);
  } else if (const std::size_t at = user.rfind('@'); at != std::string::npos) {
    info.domain = user.substr(at + 1);
  } else {
    info.domain = computer;
  }
  // A local account's domain is the computer name itself, so on_domain is false; "user@" leaves
  // the domain empty, which is also false.
  info.on_domain = !info.domain.empty() && !EqualIgnoringAsciiCase(info.domain, computer);
  return info;
}

}  // namespace kx::sysutil
