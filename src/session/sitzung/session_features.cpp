/*
 * Holds the registered features and forwards each event, each record control state, the session
 * context and the request for handlers to all of them, in registration order.
 */
#include "session/sitzung/session_features.h"

#include <utility>

namespace kx::session::sitzung {

SessionFeatures::SessionFeatures(std::vector<SessionFeature*> features)
    : features_(std::move(features)) {
  // Null entries are removed once here, so the loops below never check for them.
  std::erase(features_, nullptr);
}

void SessionFeatures::Notify(SessionEvent event) const {
  for (SessionFeature* feature : features_) feature->OnSessionEvent(event);
}

void SessionFeatures::ShowRecordControls(const RecordControls& controls) const {
  for (SessionFeature* feature : features_) feature->ShowRecordControls(controls);
}

void SessionFeatures::UseSessionContext(const SessionContext& context) const {
  for (SessionFeature* feature : features_) feature->UseSessionContext(context);
}

void SessionFeatures::GiveRecordHandlers(connection::SessionFunctions& functions) const {
  for (SessionFeature* feature : features_) feature->GiveRecordHandlers(functions);
}

}  // namespace kx::session::sitzung
