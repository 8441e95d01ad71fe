#pragma once
// One drawing user of the whiteboard and the owning list of them. A user's number is its index;
// the local user is 0 and the remote user (the peer's mouse) is 1, each with its own skin colour.
// Main thread only: the engine reads and writes these on its timer and in the local mouse
// handlers. What other threads need to know (drawing, tool is none) is mirrored into
// WhiteboardSharedState under its lock.

#include <cstdint>
#include <optional>
#include <vector>

#include "collab/whiteboard/rgb32_image.h"
#include "collab/whiteboard/whiteboard_tool.h"

namespace kx::collab::whiteboard {

inline constexpr int kLocalUser = 0;
inline constexpr int kRemoteUser = 1;

struct TwbUserData {
  bool drawing = false;  // the mouse button is down
  WhiteboardTool tool = WhiteboardTool::kNone;
  WhiteboardTool shape = WhiteboardTool::kNone;  // the tool the current stroke started with
  bool finished = false;                         // the current shape has been committed
  std::int32_t number = 0;
  std::uint32_t colour = 0;
  std::int32_t width = 1;
  std::vector<Point> points{Point{}};  // the current stroke, in drawing coordinates
  std::optional<Point> laser_at;       // where the laser spot shows; nothing while hidden
};

class TwbUserDataManager {
 public:
  // Adds a user with tool none and width 1; gives its number.
  int Add(std::uint32_t colour);
  int Count() const { return static_cast<int>(users_.size()); }
  // Null for a number that names no user.
  TwbUserData* Find(int number);
  std::vector<TwbUserData>& All() { return users_; }
  const std::vector<TwbUserData>& All() const { return users_; }

 private:
  std::vector<TwbUserData> users_;
};

}  // namespace kx::collab::whiteboard
