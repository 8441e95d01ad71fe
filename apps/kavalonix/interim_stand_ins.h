#pragma once
// Stand-ins for parts of the program that are built later: the polled keyboard state (which
// needs the X11 layer) and the proxy probe. Each says plainly what it does not do.

#include <functional>
#include <string>
#include <string_view>

#include "startup/keyboard_state.h"
#include "startup/proxy_probe.h"

namespace kx::app {

// No key reads as down, so the polled show key stays inactive.
class NoKeyboardState final : public startup::KeyboardState {
 public:
  bool IsDown(startup::PolledKey) const override { return false; }
};

// Knows only the direct way ("-"), which the HTTP client takes without any proxy setting; the
// sign-in finds out whether it works. Every other command string fails, as no proxy can be
// searched yet.
class DirectOnlyProxyProbe final : public startup::ProxyProbe {
 public:
  explicit DirectOnlyProxyProbe(std::function<void(std::string_view)> log) : log_(std::move(log)) {}
  int Probe(const std::string& commands) override {
    if (commands.find('-') != std::string::npos) return kWayFound;
    log_("Proxy probe not available:<tab>\"" + commands + "\"");
    return 1;
  }

 private:
  std::function<void(std::string_view)> log_;
};

}  // namespace kx::app
