/*
 * Stands in for a session: it only logs when it is created and freed, and on the first EndSession
 * it posts an end to the main form that asks for no restart.
 */
#include "placeholder_session.h"

#include <utility>

namespace kx::app {

PlaceholderSession::PlaceholderSession(startup::MainFormHandle handle, LogSink log,
                                       std::int32_t session_number)
    : handle_(std::move(handle)), log_(std::move(log)) {
  log_("Session placeholder:<tab>waiting in session " + std::to_string(session_number));
}

PlaceholderSession::~PlaceholderSession() { log_("Session placeholder:<tab>freed"); }

void PlaceholderSession::EndSession() {
  if (end_posted_) return;  // a session posts its end once
  end_posted_ = true;
  handle_.PostSessionEnded(false);
}

}  // namespace kx::app
