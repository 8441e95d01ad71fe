#pragma once
// TKXAutorisierungAD: the common part of the two directory kinds, which both send the Windows
// domain as "domainname".

#include <string>

#include "mediation/auth/kx_autorisierung.h"

namespace kx::mediation {

class TKXAutorisierungAD : public TKXAutorisierung {
 public:
  using TKXAutorisierung::TKXAutorisierung;

  void FillAuthorizationData(foundation::TStringStringMap& data) override {
    data.Put("domainname", domain_name_);
  }

 protected:
  std::string domain_name_;
};

}  // namespace kx::mediation
