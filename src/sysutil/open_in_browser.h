#pragma once
// Opening a web address or a mail address with the user's preferred program.

#include <span>
#include <string_view>

#include "sysutil/process_launcher.h"

namespace kx::sysutil {

// Starts "xdg-open" with target as its one argument. Targets come from servers, peers and
// settings, so only what is plainly a web or mail address is passed on: the scheme, in any case,
// must be "http://", "https://" or "mailto:" followed by at least one character, and the target
// must hold no control characters (xdg-open hands it on to further programs and scripts).
// Anything else, a local file or another scheme's handler included, is refused without starting
// anything. Returns whether the program was started.
bool OpenInBrowser(std::string_view target, ProcessLauncher& launcher);

// The same with the caller's own list of allowed schemes, each written as the target must begin
// ("ftp://"); the chat opens web and FTP addresses only.
bool OpenInBrowser(std::string_view target, ProcessLauncher& launcher,
                   std::span<const std::string_view> schemes);

}  // namespace kx::sysutil
