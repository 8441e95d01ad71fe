#pragma once
// What the authorisation classes work with: the configuration object (the settings bkng, bpwd,
// pwds, klda and toke, and the user's stored configuration string), the login panel, the local
// system's names, the directory and the log. Everything is borrowed and must outlive the
// authorisation objects made with it.

#include <functional>
#include <string_view>

#include "config/client_programm_konfig.h"
#include "mediation/auth/directory_lookup.h"
#include "mediation/auth/login_panel.h"
#include "sysutil/system_facts.h"

namespace kx::mediation {

struct AuthorizationContext {
  config::TClientProgrammKonfig& konfig;
  TLoginPanel& login_panel;
  const sysutil::SystemFacts& facts;
  DirectoryLookup* directory = nullptr;            // none: the computer is in no directory domain
  std::function<void(std::string_view line)> log;  // may be empty

  void Log(std::string_view line) const {
    if (log) log(line);
  }
};

}  // namespace kx::mediation
