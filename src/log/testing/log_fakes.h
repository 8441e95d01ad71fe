#pragma once
// Fakes of the log writer's collaborators, for the log tests.

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "log/log_settings.h"
#include "log/placeholder_values.h"
#include "log/process_probe.h"

namespace kx::log::fakes {

// Settings held in memory; loer and flog may be read and set from any thread.
class FakeLogSettings final : public LogSettings {
 public:
  explicit FakeLogSettings(bool loer = true, bool flog = false) : loer_(loer), flog_(flog) {}

  bool loer() const override { return loer_; }
  void set_loer(bool on) override { loer_ = on; }
  bool flog() const override { return flog_; }
  SessionRecordSettings session_record() const override {
    std::lock_guard guard(mutex_);
    return record_;
  }

  void set_flog(bool on) { flog_ = on; }
  void set_session_record(SessionRecordSettings record) {
    std::lock_guard guard(mutex_);
    record_ = std::move(record);
  }

 private:
  std::atomic<bool> loer_;
  std::atomic<bool> flog_;
  mutable std::mutex mutex_;
  SessionRecordSettings record_;
};

// The processes named in `live` run this program; every other id is gone.
class FakeProcessProbe final : public ProcessProbe {
 public:
  explicit FakeProcessProbe(std::set<int> live = {}) : live_(std::move(live)) {}
  bool IsRunningSameProgram(int pid) const override { return live_.contains(pid); }

 private:
  std::set<int> live_;
};

// Fixed placeholder values and a private environment.
class FakePlaceholderValues final : public PlaceholderValues {
 public:
  std::string exe_name = "kavalonix";
  std::string exe_directory = "/opt/kavalonix/";
  std::int32_t contract_number = 4711;
  std::string user_name = "  anna  ";
  std::string computer_name = "WS-07";
  std::string consultant_id = "berater1";
  std::string domain = "FIRMA";
  std::map<std::string, std::string, std::less<>> environment;

  std::string ExeName() const override { return exe_name; }
  std::string ExeDirectory() const override { return exe_directory; }
  std::int32_t ContractNumber() const override { return contract_number; }
  std::string UserName() const override { return user_name; }
  std::string ComputerName() const override { return computer_name; }
  std::string ConsultantId() const override { return consultant_id; }
  std::string Domain() const override { return domain; }
  std::optional<std::string> EnvironmentVariable(std::string_view name) const override {
    const auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace kx::log::fakes
