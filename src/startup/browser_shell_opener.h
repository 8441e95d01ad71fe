#pragma once
// Opens web pages named by settings with the user's browser. Only "http://" and "https://"
// addresses (scheme in any case) are passed on, through sysutil::OpenInBrowser, which refuses
// control characters and starts the browser without a shell; anything else is refused without
// starting anything.

#include "startup/shell_opener.h"
#include "sysutil/process_launcher.h"

namespace kx::startup {

class BrowserShellOpener final : public ShellOpener {
 public:
  // launcher must outlive the opener.
  explicit BrowserShellOpener(sysutil::ProcessLauncher& launcher) : launcher_(launcher) {}

  bool OpenWebPage(const std::string& address) override;

 private:
  sysutil::ProcessLauncher& launcher_;
};

}  // namespace kx::startup
