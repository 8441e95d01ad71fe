#pragma once
// A configuration object wired to fake sources, an in-memory settings store and a log that
// keeps its lines, for the tests of TClientProgrammKonfig.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/client_programm_konfig.h"
#include "config/config_sources.h"
#include "store/testing/fake_settings_store.h"

namespace kx::config {

inline constexpr std::string_view kTestKx64Key = "Quiet harbour lamps drift slowly";

class FakeConfigSources final : public ConfigSources {
 public:
  std::string deployment;
  std::string program_path = "/opt/kx/kavalonix";
  std::vector<std::string> arguments;
  std::optional<std::string> ini;
  bool ini_unreadable = false;

  std::string DeploymentString() const override { return deployment; }
  std::string ProgramPath() const override { return program_path; }
  std::vector<std::string> Arguments() const override { return arguments; }
  std::optional<std::string> IniText() const override {
    if (ini_unreadable) throw std::runtime_error("INI file '/opt/kx/kavalonix.ini': denied");
    return ini;
  }
};

class ConfigFixture {
 protected:
  // A fresh object over the current sources and store, as at start.
  std::unique_ptr<TClientProgrammKonfig> MakeConfig() {
    return std::make_unique<TClientProgrammKonfig>(ConfigEnvironment{
        "PC-17", std::string(kTestKx64Key),
        [this](std::string_view line) { log.emplace_back(line); }, &sources, &store});
  }

  // The user's stored configuration string, as Reload reads it.
  void StoreUserString(std::string_view text) {
    store.SetBranchPaths("CU\\Software\\Kavalonix\\0\\Consultant\\", "");
    store.RegWriteString("KXCU\\KonfigString", text);
  }

  FakeConfigSources sources;
  testing::FakeSettingsStore store;
  std::vector<std::string> log;
};

}  // namespace kx::config
