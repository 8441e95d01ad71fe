#pragma once
// The log writer as the start-up uses it.

#include <string_view>

namespace kx::startup {

class StartupLog {
 public:
  virtual ~StartupLog() = default;

  // One line (log texts, "<tab>" marks the column). Must not throw.
  virtual void Log(std::string_view line) = 0;

  // The start banner: date, computer, version, product, addresses, arguments without secrets.
  virtual void WriteStartBanner() = 0;

  // The session part of the log begins: lines held back so far are written or dropped, now that
  // the server's configuration says whether logging is wanted.
  virtual void StartSessionPart() = 0;
};

}  // namespace kx::startup
