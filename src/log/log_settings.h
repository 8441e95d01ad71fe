#pragma once
// The settings the log writer reads while the program runs. The configuration object implements
// this interface; tests pass a small fake. The log writer never caches a value: it asks on every
// line, so a change made by the mediation server takes effect with the next line.
//
// Threads: Log() may be called from any thread, so loer() is read from any thread, and so are the
// others through WriteSessionRecord(). Implementations must make every method safe to call from
// any thread.

#include <string>

namespace kx::log {

// The session record files: each one is on or off, with a folder and a file name that may hold
// placeholders (placeholders.h). Empty texts choose the defaults of the log writer.
struct SessionRecordSettings {
  bool bzpe = false;  // single-session file written
  std::string zlds;   // its folder
  std::string zlsd;   // its file name
  bool bzle = false;  // collective file written
  std::string zlcv;   // its folder
  std::string zlcd;   // its file name
};

class LogSettings {
 public:
  virtual ~LogSettings() = default;

  // The log file is written at all (default on).
  virtual bool loer() const = 0;
  virtual void set_loer(bool on) = 0;

  // Logging forced on from the very start (default off).
  virtual bool flog() const = 0;

  virtual SessionRecordSettings session_record() const = 0;
};

}  // namespace kx::log
