#pragma once
// The search for a way through to the mediation server (direct or through an HTTP proxy),
// steered by a string of command letters. It may show dialogs and blocks until it is done.

#include <string>

namespace kx::startup {

class ProxyProbe {
 public:
  // What Probe() returns besides other values, which mean that no way was found.
  static constexpr int kWayFound = 0;
  static constexpr int kGivenUp = 2;  // the user cancelled; nothing more is shown

  virtual ~ProxyProbe() = default;

  // Runs the probe with commands (never empty: the start-up treats an empty string as failed
  // without calling the probe).
  virtual int Probe(const std::string& commands) = 0;
};

}  // namespace kx::startup
