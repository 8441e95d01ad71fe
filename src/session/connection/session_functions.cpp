/*
 * Replaces each null member of a SessionFunctions with a shared empty default, so the connection
 * can call every member without checking for null.
 */
#include "session/connection/session_functions.h"

namespace kx::session::connection {
namespace {

// The empty defaults keep no state, so every connection may share them.
template <class T>
T* OrEmpty(T* given) {
  // There is one function-local instance per interface type, created on first use and shared by
  // every connection.
  static T empty;
  return given != nullptr ? given : &empty;
}

}  // namespace

SessionFunctions WithEmptyDefaults(SessionFunctions functions) {
  // Given pointers pass through unchanged, and the shower and viewer are defaulted independently
  // of each other.
  return {.screen = {OrEmpty(functions.screen.shower), OrEmpty(functions.screen.viewer)},
          .chat = OrEmpty(functions.chat),
          .files = OrEmpty(functions.files),
          .voice = OrEmpty(functions.voice),
          .video = OrEmpty(functions.video),
          .system_info = OrEmpty(functions.system_info),
          .whiteboard = OrEmpty(functions.whiteboard),
          .configuration = OrEmpty(functions.configuration),
          .chat_source = OrEmpty(functions.chat_source),
          .file_listing = OrEmpty(functions.file_listing),
          .voice_source = OrEmpty(functions.voice_source),
          .video_source = OrEmpty(functions.video_source),
          .configuration_source = OrEmpty(functions.configuration_source),
          .whiteboard_source = OrEmpty(functions.whiteboard_source)};
}

}  // namespace kx::session::connection
