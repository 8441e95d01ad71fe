#pragma once
// The log writer's live settings, read from (and, for "loer", written to) the configuration.

#include "config/client_programm_konfig.h"
#include "log/log_settings.h"

namespace kx::runtime {

class ConfigLogSettings final : public log::LogSettings {
 public:
  // konfig must outlive this object.
  explicit ConfigLogSettings(config::TClientProgrammKonfig& konfig) : konfig_(konfig) {}

  bool loer() const override;
  void set_loer(bool on) override;
  bool flog() const override;
  log::SessionRecordSettings session_record() const override;

 private:
  config::TClientProgrammKonfig& konfig_;
};

}  // namespace kx::runtime
