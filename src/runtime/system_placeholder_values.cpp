/*
 * Answers the placeholder queries of session record file names from three places: the program path
 * given at construction, the live configuration (vtnr, bkng) and the system facts. Environment
 * variables are the exception, coming from the process environment rather than from the facts.
 */
#include "runtime/system_placeholder_values.h"

#include "log/environment.h"
#include "sysutil/computer_names.h"

namespace kx::runtime {

// For "/a/b/prog" this gives "prog", and ExeDirectory gives "/a/b".
std::string SystemPlaceholderValues::ExeName() const { return program_path_.filename().string(); }

std::string SystemPlaceholderValues::ExeDirectory() const {
  return program_path_.parent_path().string();
}

std::int32_t SystemPlaceholderValues::ContractNumber() const {
  return konfig_.Get(config::IntKey::vtnr);
}

std::string SystemPlaceholderValues::UserName() const { return sysutil::WindowsUserName(facts_); }

std::string SystemPlaceholderValues::ComputerName() const { return sysutil::ComputerName(facts_); }

std::string SystemPlaceholderValues::ConsultantId() const {
  return konfig_.Get(config::TextKey::bkng);
}

std::string SystemPlaceholderValues::Domain() const {
  return sysutil::WindowsDomain(facts_).domain;
}

std::optional<std::string> SystemPlaceholderValues::EnvironmentVariable(
    std::string_view name) const {
  return log::ProcessEnvironment(name);
}

}  // namespace kx::runtime
