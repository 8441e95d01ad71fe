#pragma once
// A private X server for tests: starts `Xvfb` on a free display number with its own
// authorisation cookie and stops it when the object goes.
//
//   kx::testing::XvfbDisplay display(640, 480, 24);
//   display.ExportToEnvironment();             // DISPLAY and XAUTHORITY for Xlib
//   Display* dpy = XOpenDisplay(display.Name().c_str());
//
// The server listens only on its local socket (no TCP) and admits only clients that present
// the cookie in AuthFile(), which lives in a private temporary folder (mode 0700). Not
// thread-safe; tests create it on their main thread.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/private_temp_dir.h"

namespace kx::testing {

class XvfbDisplay {
 public:
  // Starts Xvfb with one screen of width x height at the given depth (8, 16 or 24) and waits
  // until it is ready. Throws std::runtime_error naming the cause when Xvfb is not installed,
  // does not start, or does not report its display within ten seconds.
  XvfbDisplay(int width, int height, int depth);
  // Stops the server (SIGTERM, then SIGKILL) and deletes the cookie file.
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // The display name, e.g. ":17".
  const std::string& Name() const { return name_; }
  // The authority file that holds the cookie; Xlib reads it through $XAUTHORITY.
  const std::filesystem::path& AuthFile() const { return auth_file_; }

  // Sets DISPLAY and XAUTHORITY of this process to this server, for code that opens "the"
  // display. Call it before other threads start: setenv is not thread-safe.
  void ExportToEnvironment() const;

 private:
  void Stop();

  platform::PrivateTempDir dir_;
  std::filesystem::path auth_file_;
  std::string name_;
  pid_t pid_ = -1;
};

}  // namespace kx::testing
