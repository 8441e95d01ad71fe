#include "startup/browser_shell_opener.h"

#include "config/ascii_case.h"
#include "sysutil/open_in_browser.h"

namespace kx::startup {

bool BrowserShellOpener::OpenWebPage(const std::string& address) {
  // Settings may name a start page; mail and other schemes have no business here.
  if (!config::StartsWithNoCase(address, "http://") &&
      !config::StartsWithNoCase(address, "https://")) {
    return false;
  }
  return sysutil::OpenInBrowser(address, launcher_);
}

}  // namespace kx::startup
