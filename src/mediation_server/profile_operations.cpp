/*
 * Registers the insert, update and delete profile handlers. Each one locks the caller's state,
 * requires the profile manager role and checks that the session number parameter is the caller's
 * own before it touches ctx.profiles under the caller's contract. ProfileParameter trims and
 * bounds the name. Refuse turns the store's ProfileChange results into refusals, and kDone leads
 * to empty results.
 */
#include "mediation_server/profile_operations.h"

#include "foundation/int_text.h"
#include "foundation/text_trim.h"
#include "mediation/objects/profil.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/caller_state.h"
#include "mediation_server/refusals.h"

namespace kx::mediation_server {

namespace vms = mediation::vms;

namespace {

using foundation::TIntStringMap;

constexpr std::size_t kMaxProfileName = 255;

// The profile of parameter 430 with its name trimmed; a profile needs a name.
mediation::TProfil ProfileParameter(const TIntStringMap& params) {
  auto profile = ObjectParameter<mediation::TProfil>(params, vms::kProfile, "Profil");
  // Trimming comes before the checks, so a name made only of blanks counts as empty and is
  // refused.
  profile.name = std::string(foundation::TrimBlanks(profile.name));
  // The limit counts bytes of the trimmed name.
  if (profile.name.empty() || profile.name.size() > kMaxProfileName) {
    throw refusal::BadData("Profilname");
  }
  return profile;
}

// kDone passes through without a refusal, so the handler goes on to its empty result.
void Refuse(ProfileChange change, std::string_view name, std::string_view key) {
  if (change == ProfileChange::kExists) throw refusal::ProfileExists(name);
  if (change == ProfileChange::kUnknown) throw refusal::UnknownProfile(key);
}

}  // namespace

void RegisterProfileOperations(RpcServer& server, ServiceContext& ctx) {
  server.Register(vms::kInsertProfile,
                  [&ctx](const TIntStringMap& params, const CallContext& call) {
                    CallerState& caller = *call.caller;
                    const std::lock_guard lock(caller.mutex);
                    RequireRole(caller, kRoleProfileManager);
                    RequireOwnNumber(caller, IntParameter(params, vms::kSessionNumber));
                    const auto profile = ProfileParameter(params);
                    // The new number is not sent back; only a taken name is refused.
                    if (!ctx.profiles.Insert(caller.contract, profile))
                      throw refusal::ProfileExists(profile.name);
                    return TIntStringMap{};
                  });

  server.Register(
      vms::kUpdateProfile, [&ctx](const TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        const std::lock_guard lock(caller.mutex);
        RequireRole(caller, kRoleProfileManager);
        RequireOwnNumber(caller, IntParameter(params, vms::kSessionNumber));
        const auto profile = ProfileParameter(params);
        // The consultant program sends number 0 for a profile whose number it does not know.
        std::string key = TextParameter(params, vms::kProfileNumber, kMaxShortText);
        // With an empty key or "0", a positive number in the profile text becomes the key, and
        // otherwise its name does. A text with number 7 gives key "7"; one with number 0 gives the
        // trimmed name.
        if (key.empty() || key == "0") {
          key = profile.profile_number > 0 ? foundation::IntToStr(profile.profile_number)
                                           : profile.name;
        }
        // The store tries the key as a name before it tries it as a number, so a profile named "7"
        // wins over profile number 7.
        Refuse(ctx.profiles.Update(caller.contract, key, profile), profile.name, key);
        return TIntStringMap{};
      });

  server.Register(
      vms::kDeleteProfile, [&ctx](const TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        const std::lock_guard lock(caller.mutex);
        RequireRole(caller, kRoleProfileManager);
        RequireOwnNumber(caller, IntParameter(params, vms::kSessionNumber));
        const std::string key = TextParameter(params, vms::kProfileNumber, kMaxShortText);
        // Unlike update, delete has no fallback key.
        if (key.empty()) throw refusal::MissingParameter(vms::kProfileNumber);
        // Remove only yields kDone or kUnknown, so the key is passed as the name too, and that
        // name never appears in a refusal.
        Refuse(ctx.profiles.Remove(caller.contract, key), key, key);
        return TIntStringMap{};
      });
}

}  // namespace kx::mediation_server
