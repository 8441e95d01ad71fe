#pragma once
// TKXAutorisierungADServer (type 4): the client names the Windows user, the computer and the
// domain; the server looks the user up in its directory (and accepts the claim only for
// contracts configured to trust it). Sends "username", "computername" and "domainname".

#include <string>

#include "mediation/auth/kx_autorisierung_ad.h"

namespace kx::mediation {

class TKXAutorisierungADServer final : public TKXAutorisierungAD {
 public:
  using TKXAutorisierungAD::TKXAutorisierungAD;

  bool GatherCredentials(int attempt) override;
  void FillAuthorizationData(foundation::TStringStringMap& data) override;

 private:
  std::string user_name_;
  std::string computer_name_;
};

}  // namespace kx::mediation
