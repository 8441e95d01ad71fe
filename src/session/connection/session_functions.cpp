#include "session/connection/session_functions.h"

namespace kx::session::connection {
namespace {

// The empty defaults keep no state, so every connection may share them.
template <class T>
T* OrEmpty(T* given) {
  static T empty;
  return given != nullptr ? given : &empty;
}

}  // namespace

SessionFunctions WithEmptyDefaults(SessionFunctions functions) {
  return {OrEmpty(functions.screen),    OrEmpty(functions.chat),  OrEmpty(functions.files),
          OrEmpty(functions.voice),     OrEmpty(functions.video), OrEmpty(functions.system_info),
          OrEmpty(functions.whiteboard)};
}

}  // namespace kx::session::connection
