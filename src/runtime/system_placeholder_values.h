#pragma once
// The values behind the placeholders of session record file names: the program's file, the
// configuration's contract number and user ID, and this computer's and user's names.

#include <filesystem>

#include "config/client_programm_konfig.h"
#include "log/placeholder_values.h"
#include "sysutil/system_facts.h"

namespace kx::runtime {

class SystemPlaceholderValues final : public log::PlaceholderValues {
 public:
  // konfig and facts must outlive this object.
  SystemPlaceholderValues(std::filesystem::path program_path,
                          const config::TClientProgrammKonfig& konfig,
                          const sysutil::SystemFacts& facts)
      : program_path_(std::move(program_path)), konfig_(konfig), facts_(facts) {}

  std::string ExeName() const override;
  std::string ExeDirectory() const override;
  std::int32_t ContractNumber() const override;
  std::string UserName() const override;
  std::string ComputerName() const override;
  std::string ConsultantId() const override;
  std::string Domain() const override;
  std::optional<std::string> EnvironmentVariable(std::string_view name) const override;

 private:
  const std::filesystem::path program_path_;
  const config::TClientProgrammKonfig& konfig_;
  const sysutil::SystemFacts& facts_;
};

}  // namespace kx::runtime
