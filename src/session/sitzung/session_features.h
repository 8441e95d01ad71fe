#pragma once
// The features registered with a session (see session_feature.h), told of the session's events
// in the order of registration. Main thread only; the features must outlive it.

#include <vector>

#include "session/connection/session_functions.h"
#include "session/sitzung/session_feature.h"

namespace kx::session::sitzung {

class SessionFeatures {
 public:
  explicit SessionFeatures(std::vector<SessionFeature*> features);

  void Notify(SessionEvent event) const;
  void ShowRecordControls(const RecordControls& controls) const;
  // Every feature sets its record handlers; a handler no feature gives stays null.
  void GiveRecordHandlers(connection::SessionFunctions& functions) const;
  void UseSessionContext(const SessionContext& context) const;

 private:
  std::vector<SessionFeature*> features_;
};

}  // namespace kx::session::sitzung
