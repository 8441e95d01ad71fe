/*
 * Reads the Windows user, computer and domain from the system facts at each attempt and sends
 * them. Gathering never returns false, so every attempt reaches the server.
 */
#include "mediation/auth/kx_autorisierung_ad_server.h"

#include "sysutil/computer_names.h"

namespace kx::mediation {

bool TKXAutorisierungADServer::GatherCredentials(int /*attempt*/) {
  const sysutil::SystemFacts& facts = context().facts;
  user_name_ = sysutil::WindowsUserName(facts);
  computer_name_ = sysutil::ComputerName(facts);
  domain_name_ = sysutil::WindowsDomain(facts).domain;
  return true;
}

void TKXAutorisierungADServer::FillAuthorizationData(foundation::TStringStringMap& data) {
  data.Put("username", user_name_);
  data.Put("computername", computer_name_);
  TKXAutorisierungAD::FillAuthorizationData(data);
}

}  // namespace kx::mediation
