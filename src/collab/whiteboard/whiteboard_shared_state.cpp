/*
 * Keeps the per-user drawing and tool-is-none flags, the remote-drawing switch and a bounded queue
 * of remote events, all behind a single mutex. Users are numbered in the order AddUser was called.
 * Setters given a number not yet added do nothing, and getters then return a fixed default.
 */
#include "collab/whiteboard/whiteboard_shared_state.h"

#include "collab/whiteboard/twb_user_data.h"

namespace kx::collab::whiteboard {
namespace {

bool Entry(const std::vector<std::uint8_t>& table, int user, bool missing) {
  // A user not in the table reads as the default the caller passes in: not drawing, tool none.
  if (user < 0 || static_cast<std::size_t>(user) >= table.size()) return missing;
  return table[static_cast<std::size_t>(user)] != 0;
}

void SetEntry(std::vector<std::uint8_t>& table, int user, bool value) {
  if (user >= 0 && static_cast<std::size_t>(user) < table.size()) {
    // An out-of-range user is ignored rather than growing the table; only AddUser grows it.
    table[static_cast<std::size_t>(user)] = value ? 1 : 0;
  }
}

}  // namespace

void WhiteboardSharedState::AddUser() {
  std::lock_guard lock(mutex_);
  // Both tables grow together, so they always have the same length.
  tool_is_none_.push_back(1);
  drawing_.push_back(0);
}

void WhiteboardSharedState::SetToolIsNone(int user, bool none) {
  std::lock_guard lock(mutex_);
  SetEntry(tool_is_none_, user, none);
}

void WhiteboardSharedState::SetDrawing(int user, bool drawing) {
  std::lock_guard lock(mutex_);
  SetEntry(drawing_, user, drawing);
}

bool WhiteboardSharedState::Drawing(int user) const {
  std::lock_guard lock(mutex_);
  return Entry(drawing_, user, false);
}

bool WhiteboardSharedState::ToolIsNone(int user) const {
  std::lock_guard lock(mutex_);
  return Entry(tool_is_none_, user, true);
}

void WhiteboardSharedState::SetAcceptsRemoteDrawing(bool accepts) {
  std::lock_guard lock(mutex_);
  accepts_remote_drawing_ = accepts;
}

bool WhiteboardSharedState::AcceptsRemoteDrawing() const {
  std::lock_guard lock(mutex_);
  return accepts_remote_drawing_;
}

// Before the user numbered kRemoteUser has been added, this reads as tool none through Entry's
// default.
bool WhiteboardSharedState::RemoteToolIsNone() const { return ToolIsNone(kRemoteUser); }

bool WhiteboardSharedState::QueueRemoteEvent(RemoteEvent event) {
  std::lock_guard lock(mutex_);
  // The check sits under the same lock as the push, so the queue never holds more than
  // kMaxQueuedRemoteEvents. A refused event is lost, not retried.
  if (!accepts_remote_drawing_ || queue_.size() >= kMaxQueuedRemoteEvents) return false;
  queue_.push_back(event);
  return true;
}

std::vector<RemoteEvent> WhiteboardSharedState::TakeQueued() {
  std::lock_guard lock(mutex_);
  std::vector<RemoteEvent> taken;
  // Swapping hands over the whole queue in one step and leaves it empty, so the lock is held only
  // briefly.
  taken.swap(queue_);
  return taken;
}

}  // namespace kx::collab::whiteboard
