/*
 * Builds the program's version numbers from compile-time macros and formats them either as dotted
 * text or as a caption with a release letter.
 */
#include "sysutil/program_version.h"

#include "foundation/int_text.h"
#include "foundation/text_trim.h"

namespace kx::sysutil {

VersionNumbers OwnVersionNumbers() {
  return {KX_VERSION_MAJOR, KX_VERSION_MINOR, KX_VERSION_RELEASE, KX_BUILD_NUMBER};
}

std::string VersionText(const VersionNumbers& version) {
  using foundation::IntToStr;
  return IntToStr(version.major) + "." + IntToStr(version.minor) + "." + IntToStr(version.release) +
         "." + IntToStr(version.build);
}

std::string ProgramVersion() { return VersionText(OwnVersionNumbers()); }

std::string VersionCaption(std::string_view prefix, const VersionNumbers& version) {
  using foundation::IntToStr;
  std::string caption(foundation::TrimBlanks(prefix));
  // An all-blank prefix trims to empty, so the caption then starts directly with the major number.
  if (!caption.empty()) caption += ' ';
  caption += IntToStr(version.major) + "." + IntToStr(version.minor);
  // Release 1 gives 1 % 26 + 96 = 97, "a"; release 27 gives "a" again.
  if (version.release > 0) caption += static_cast<char>(version.release % 26 + 96);
  caption += " Build " + IntToStr(version.build);
  return caption;
}

}  // namespace kx::sysutil
