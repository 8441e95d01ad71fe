#pragma once
// Opens a web page with the user's browser.

#include <string>

namespace kx::startup {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;

  // Opens address; false when it was refused or could not be opened. Callers that ignore
  // failures may ignore the result.
  virtual bool OpenWebPage(const std::string& address) = 0;
};

}  // namespace kx::startup
