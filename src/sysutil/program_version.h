#pragma once
// The program's own version, major.minor.release.build. The numbers are compiled in from the build
// settings KX_PROGRAM_VERSION ("4.1.0") and KX_BUILD_NUMBER (1019). The build number is part of
// the protocol: peers compare it to choose codec details, so every program of a deployment is
// built with the same one.

#include <string>
#include <string_view>

namespace kx::sysutil {

struct VersionNumbers {
  int major = 0;
  int minor = 0;
  int release = 0;
  int build = 0;

  friend bool operator==(const VersionNumbers&, const VersionNumbers&) = default;
};

// The numbers this program was built with.
VersionNumbers OwnVersionNumbers();

// The four numbers in decimal joined by ".": "4.1.0.1019".
std::string VersionText(const VersionNumbers& version);

// VersionText(OwnVersionNumbers()).
std::string ProgramVersion();

// The prefix trimmed of blanks, a blank when that is not empty, major + "." + minor, then, when
// release is above 0, the character with code (release mod 26) + 96 ("a" for 1, "b" for 2; 26
// gives "`"), then " Build " + build: VersionCaption("Version", 4.1.2.1019) is
// "Version 4.1b Build 1019".
std::string VersionCaption(std::string_view prefix,
                           const VersionNumbers& version = OwnVersionNumbers());

}  // namespace kx::sysutil
