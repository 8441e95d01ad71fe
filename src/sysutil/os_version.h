#pragma once
// Version texts and the name of the operating system, in the shapes the mediation server and the
// system information report expect. On Linux the numbers come from the kernel release of uname(2)
// ("6.1.0-18-amd64": major 6, minor 1, patch level 0, suffix "18-amd64") and the name from
// os-release(5).

#include <string>

#include "sysutil/system_facts.h"

namespace kx::sysutil {

// The platform number the version texts carry. Linux reports the number of the NT family, since
// wherever callers tell the families apart, the NT branch is the one for a current system.
inline constexpr int kNtPlatformId = 2;

// Always true on Linux: see kNtPlatformId.
constexpr bool IsNtFamily() { return true; }

// Platform, major, minor and patch level joined by ".": "2.6.1.0". Empty when uname fails.
std::string WindowsVersionText(const SystemFacts& facts);

// Major + "." + minor with at least two digits + "." + the patch level's low 16 bits + " " + the
// release's suffix (the text after the numbers, without its leading separators):
// "6.01.0 18-amd64", or "6.08.0 " when the release has no suffix. Empty when uname fails.
std::string OsVersionText(const SystemFacts& facts);

// The distribution's display name: PRETTY_NAME of os-release, else NAME followed by a blank and
// VERSION when that is set, else the kernel's name ("Linux"), else "Linux".
std::string OsName(const SystemFacts& facts);

}  // namespace kx::sysutil
