#pragma once
// TKXAutorisierung: one kind of authorisation at the mediation server, chosen by the type the
// server names (kx_authorization_registry.h). This base class is the kind that sends no
// credentials (type 0, and every type without a class of its own).
//
// RunAuthorization (run_authorization.h) drives an object through its attempts:
//   LoadParameters, then for each attempt GatherCredentials, FillAuthorizationData and the
//   server's answer; a rejected credential calls Failed and asks MayRetry; success calls
//   Succeeded once.
// One object serves one sign-in; the panel-offered state lives in it, so a new sign-in offers the
// panel again. Used on the main thread only.

#include <memory>

#include "foundation/string_string_map.h"
#include "mediation/auth/authorization_context.h"

namespace kx::mediation {

class TKXAutorisierung {
 public:
  // context must outlive the object.
  explicit TKXAutorisierung(AuthorizationContext& context) : context_(context) {}
  virtual ~TKXAutorisierung() = default;
  TKXAutorisierung(const TKXAutorisierung&) = delete;
  TKXAutorisierung& operator=(const TKXAutorisierung&) = delete;

  // Takes every entry of the server's authorisation parameters (result 448).
  virtual void LoadParameters(const foundation::TStringStringMap& parameters);
  virtual int AttemptCount() const { return 1; }
  // False makes the attempt fail without a call to the server.
  virtual bool GatherCredentials(int /*attempt*/) { return true; }
  // Whether another attempt follows a rejected one.
  virtual bool MayRetry(int /*attempt*/) const { return false; }
  // Puts the credentials into the authorisation data, replacing entries of the same key.
  virtual void FillAuthorizationData(foundation::TStringStringMap& /*data*/) {}
  virtual void Succeeded() {}
  virtual void Failed() {}

  const foundation::TStringStringMap& Parameters() const { return parameters_; }

 protected:
  AuthorizationContext& context() const { return context_; }

 private:
  AuthorizationContext& context_;
  foundation::TStringStringMap parameters_;
};

}  // namespace kx::mediation
