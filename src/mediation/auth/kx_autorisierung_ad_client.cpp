/*
 * Looks up the current user's directory groups and domain at each attempt and sends them as
 * numbered entries beside the domain name. A lookup that finds nothing is logged, and the attempt
 * still goes ahead with an empty list.
 */
#include "mediation/auth/kx_autorisierung_ad_client.h"

#include "foundation/int_text.h"

namespace kx::mediation {

bool TKXAutorisierungADClient::GatherCredentials(int /*attempt*/) {
  // Cleared first so that a lookup that finds nothing never resends the previous attempt's groups.
  groups_.clear();
  domain_name_.clear();
  DirectoryGroups found;
  if (context().directory != nullptr) found = context().directory->CurrentUserGroups();
  switch (found.status) {
    case DirectoryGroups::Status::kFound:
      groups_ = std::move(found.groups);
      domain_name_ = std::move(found.domain_name);
      break;
    case DirectoryGroups::Status::kNotInDomain:
      context().Log("AD Error:<tab> Is not logged on to domain.");
      break;
    case DirectoryGroups::Status::kFailed:
      context().Log("AD Error:<tab>" + found.error_text);
      break;
  }
  return true;
}

void TKXAutorisierungADClient::FillAuthorizationData(foundation::TStringStringMap& data) {
  TKXAutorisierungAD::FillAuthorizationData(data);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    // The keys are the decimal index, so three groups give "0", "1" and "2".
    data.Put(foundation::IntToStr(static_cast<std::int64_t>(i)), groups_[i]);
  }
  context().Log("authData: " + data.SaveToString());
}

}  // namespace kx::mediation
