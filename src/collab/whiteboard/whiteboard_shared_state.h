#pragma once
// What the whiteboard shares with other threads, all under one lock: the queue of remote events
// (the peer's pointer records and the remote mouse from the shower's input handling), each
// user's drawing and tool-is-none entries, and whether the whiteboard accepts remote drawing.
//
//   any thread:   QueueRemoteEvent (dropped unless remote drawing is accepted)
//   input thread: AcceptsRemoteDrawing, RemoteToolIsNone (deciding where the remote mouse goes)
//   main thread:  the engine's timer takes the queue (TakeQueued) and keeps the tables current
//
// The queue is bounded: a peer that sends faster than the 20 ms timer drains loses the surplus.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kx::collab::whiteboard {

// One queued remote event: the pointer record's x (or sub-code), kind and y (or value).
struct RemoteEvent {
  std::uint16_t x = 0;
  std::uint8_t kind = 0;
  std::uint16_t y = 0;
  friend bool operator==(const RemoteEvent&, const RemoteEvent&) = default;
};

inline constexpr std::size_t kMaxQueuedRemoteEvents = 4096;

class WhiteboardSharedState {
 public:
  // Grows the per-user tables by one user: tool none, not drawing.
  void AddUser();
  void SetToolIsNone(int user, bool none);
  void SetDrawing(int user, bool drawing);
  bool Drawing(int user) const;
  bool ToolIsNone(int user) const;

  void SetAcceptsRemoteDrawing(bool accepts);
  bool AcceptsRemoteDrawing() const;
  // True when no remote user exists yet or the remote user's tool is none.
  bool RemoteToolIsNone() const;

  // False when the event was dropped (remote drawing not accepted, or the queue is full).
  bool QueueRemoteEvent(RemoteEvent event);
  std::vector<RemoteEvent> TakeQueued();

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> tool_is_none_;
  std::vector<std::uint8_t> drawing_;
  bool accepts_remote_drawing_ = false;
  std::vector<RemoteEvent> queue_;
};

}  // namespace kx::collab::whiteboard
