/*
 * Fills a VersionsHolder with this program's modules. RegisterModule finds or creates each module
 * and appends its supported versions in the order given, and RegisterProgramModules calls it once
 * per module.
 */
#include "session/versions/program_modules.h"

#include "session/versions/versions_holder.h"

namespace kx::session::versions {

ModuleCompatibility& RegisterModule(VersionsHolder& holder, std::string_view name,
                                    std::int32_t default_version,
                                    std::initializer_list<std::int32_t> supported) {
  ModuleCompatibility& module = holder.Module(name, default_version);
  // Order matters: AgreeVersion scores a version by its position in each list, so the first
  // version added is the most preferred.
  for (std::int32_t version : supported) module.AddVersion(version);
  return module;
}

void RegisterProgramModules(VersionsHolder& holder) {
  RegisterModule(holder, kChatModule, 1, {2, 1});
  RegisterModule(holder, kVoiceModule, 1, {3, 2, 1});
  RegisterModule(holder, kCompartmentModule, 1, {2, 1});
  RegisterModule(holder, kScreenModule, 1, {6, 5, 4, 3, 2, 1});
}

}  // namespace kx::session::versions
