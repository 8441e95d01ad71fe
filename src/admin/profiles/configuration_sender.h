#pragma once
// Where live option changes go to reach the peer: the running session's configuration channel.
// Main thread only.

#include <string_view>

namespace kx::profiles {

class ConfigurationSender {
 public:
  virtual ~ConfigurationSender() = default;
  // Queues text as Msg_Configuration for the peer. Returns false when no session runs (the
  // text is dropped then: a session sends every option the peer takes when it connects).
  virtual bool SendConfiguration(std::string_view text) = 0;
};

}  // namespace kx::profiles
