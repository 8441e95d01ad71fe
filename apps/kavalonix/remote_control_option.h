#pragma once
// Follows the live option infs (remote control at the start of a session): when a profile or
// the peer's configuration changes it while a session runs, the session grants or withdraws
// the participant's remote control at once. Registered for its lifetime; main thread only.

#include <functional>

#include "admin/profiles/option_registry.h"
#include "session/sitzung/running_session.h"

namespace kx::app {

class RemoteControlOption final : public profiles::OptionListener {
 public:
  using CurrentSession = std::function<session::sitzung::RunningSession*()>;

  RemoteControlOption(profiles::OptionRegistry& registry, CurrentSession current)
      : registry_(registry), current_(std::move(current)) {
    registry_.AddOptionListener("infs", *this, 0);
  }
  ~RemoteControlOption() override { registry_.RemoveOptionListener("infs", *this, 0); }

  RemoteControlOption(const RemoteControlOption&) = delete;
  RemoteControlOption& operator=(const RemoteControlOption&) = delete;

  void OptionChanged(std::string_view, std::int64_t, const config::ConfigValue& value) override {
    session::sitzung::RunningSession* session = current_ ? current_() : nullptr;
    const auto* granted = std::get_if<bool>(&value);
    if (session == nullptr || granted == nullptr) return;
    if (session->RemoteControlGranted() != *granted) session->SetRemoteControl(*granted);
  }

 private:
  profiles::OptionRegistry& registry_;
  CurrentSession current_;
};

}  // namespace kx::app
