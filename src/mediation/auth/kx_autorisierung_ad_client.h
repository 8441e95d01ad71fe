#pragma once
// TKXAutorisierungADClient (type 3): the client names the current user's directory groups; the
// server decides from them (it accepts such claims only for contracts configured to trust them).
//
// Sends "domainname" (with "=" and the domain's GUID when a domain controller answered) and the
// group names as "0", "1", ... in the directory's order. Outside a domain, or when the lookup
// fails, the list is empty and the reason is logged ("AD Error:<tab>...").

#include <string>
#include <vector>

#include "mediation/auth/kx_autorisierung_ad.h"

namespace kx::mediation {

class TKXAutorisierungADClient final : public TKXAutorisierungAD {
 public:
  using TKXAutorisierungAD::TKXAutorisierungAD;

  bool GatherCredentials(int attempt) override;
  // Also logs "authData: " and the data's map text.
  void FillAuthorizationData(foundation::TStringStringMap& data) override;

 private:
  std::vector<std::string> groups_;
};

}  // namespace kx::mediation
