/*
 * Turns the kernel release from SystemFacts::Kernel into version texts and names the distribution.
 * ReadKernelVersion parses the release on each call into three numbers and a suffix, which
 * WindowsVersionText and OsVersionText format differently; OsName prefers os-release values over
 * the kernel's system name.
 */
#include "sysutil/os_version.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/int_text.h"
#include "sysutil/os_release.h"

namespace kx::sysutil {
namespace {

struct KernelVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  std::string suffix;
};

// Reads a run of digits at the front of text; a missing number is 0, and a run too long for the
// type stops growing rather than overflowing.
std::uint32_t TakeNumber(std::string_view& text) {
  std::uint32_t value = 0;
  while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
    // Growth stops once value reaches 100,000,000, so the largest result, 999,999,999, fits in 32
    // bits; further digits are still consumed.
    if (value < 100'000'000) value = value * 10 + static_cast<std::uint32_t>(text.front() - '0');
    text.remove_prefix(1);
  }
  return value;
}

// "major.minor.patch" followed by anything; missing parts are 0.
std::optional<KernelVersion> ReadKernelVersion(const SystemFacts& facts) {
  const std::optional<KernelInfo> kernel = facts.Kernel();
  if (!kernel) return std::nullopt;
  std::string_view release = kernel->release;
  KernelVersion version;
  std::uint32_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      // A missing "." leaves the remaining parts at 0: "6" gives 6.0.0.
      if (release.empty() || release.front() != '.') break;
      release.remove_prefix(1);
    }
    *parts[i] = TakeNumber(release);
  }
  // Example: "6.8.0-45-generic" gives 6, 8 and 0, then the leading "-" is dropped, leaving the
  // suffix "45-generic".
  while (!release.empty() && !std::isalnum(static_cast<unsigned char>(release.front()))) {
    release.remove_prefix(1);
  }
  version.suffix = release;
  return version;
}

}  // namespace

std::string WindowsVersionText(const SystemFacts& facts) {
  const std::optional<KernelVersion> version = ReadKernelVersion(facts);
  if (!version) return {};
  using foundation::IntToStr;
  // With release 6.8.0 the result is kNtPlatformId followed by ".6.8.0".
  return IntToStr(kNtPlatformId) + "." + IntToStr(version->major) + "." + IntToStr(version->minor) +
         "." + IntToStr(version->patch);
}

std::string OsVersionText(const SystemFacts& facts) {
  const std::optional<KernelVersion> version = ReadKernelVersion(facts);
  if (!version) return {};
  using foundation::IntToStr;
  std::string minor = IntToStr(version->minor);
  // The minor number gets two digits and the patch is masked to 16 bits: 6.8.0 with suffix
  // "45-generic" becomes "6.08.0 45-generic"; an empty suffix leaves a trailing space.
  if (minor.size() < 2) minor.insert(0, 1, '0');
  return IntToStr(version->major) + "." + minor + "." + IntToStr(version->patch & 0xFFFF) + " " +
         version->suffix;
}

std::string OsName(const SystemFacts& facts) {
  if (const std::optional<std::string> release = ReadOsRelease(facts)) {
    const std::optional<std::string> pretty = OsReleaseValue(*release, "PRETTY_NAME");
    // An empty PRETTY_NAME counts as missing; VERSION is appended to NAME only when present and
    // not empty.
    if (pretty && !pretty->empty()) return *pretty;
    const std::optional<std::string> name = OsReleaseValue(*release, "NAME");
    if (name && !name->empty()) {
      const std::optional<std::string> version = OsReleaseValue(*release, "VERSION");
      return version && !version->empty() ? *name + " " + *version : *name;
    }
  }
  const std::optional<KernelInfo> kernel = facts.Kernel();
  // Without a usable os-release name, the kernel's system name is used, and "Linux" when that is
  // empty or unreadable.
  return kernel && !kernel->sysname.empty() ? kernel->sysname : "Linux";
}

}  // namespace kx::sysutil
