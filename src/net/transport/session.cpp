/*
 * Destroys the session's connections while it is flagged as being destroyed.
 */
#include "net/transport/session.h"

namespace kx::net {

tSession::~tSession() {
  being_destroyed_ = true;
  connections_.clear();
}

}  // namespace kx::net
