#pragma once
// TWhiteboardHandler: what both drawing engines share. It turns each user's mouse into strokes
// (press, move, release per tool), keeps the users' tools and widths, and on its 20 ms timer
// plays the queued remote events for the remote user. The engines below it decide where the
// pixels go: TWhiteboardWindow into a still image, a direct engine onto the live screen.
//
// Coordinates: MouseDown/Move/Up take screen points; ClampPoint turns them into drawing
// coordinates, which is what TwbUserData::points holds.
//
// Main thread only, except that WhiteboardSharedState may be fed from any thread. The users and
// the shared state belong to the owner and outlive the engine, since switching the still image
// replaces the engine and keeps the users and their tools.

#include <cstdint>

#include "collab/whiteboard/rgb32_image.h"
#include "collab/whiteboard/twb_user_data.h"
#include "collab/whiteboard/whiteboard_shared_state.h"
#include "collab/whiteboard/whiteboard_tool.h"
#include "platform/reactor.h"

namespace kx::collab::whiteboard {

// Pen widths a peer may choose beyond this are cut to it.
inline constexpr int kMaxPenWidth = 64;
inline constexpr int kTimerIntervalMs = 20;

// What the engine tells its owner (the compartment, or the participant's whiteboard).
class WhiteboardEngineHost {
 public:
  virtual ~WhiteboardEngineHost() = default;
  // A user started drawing (anything but the laser), or the picture was cleared.
  virtual void MarkChanged() = 0;
  // The remote user's tool changed: the input routing and the permission word follow it.
  virtual void RemoteToolChanged() {}
  // The local user's tool changed: its cursor follows it.
  virtual void LocalToolChanged(WhiteboardTool /*tool*/) {}
  // The timer played the queued remote events.
  virtual void Ticked() {}
};

class TWhiteboardHandler {
 public:
  // Starts the 20 ms timer on the reactor.
  TWhiteboardHandler(platform::Reactor& reactor, WhiteboardSharedState& shared,
                     TwbUserDataManager& users, WhiteboardEngineHost& host);
  virtual ~TWhiteboardHandler();
  TWhiteboardHandler(const TWhiteboardHandler&) = delete;
  TWhiteboardHandler& operator=(const TWhiteboardHandler&) = delete;

  // Adds a user in the manager and the shared tables; gives its number.
  int AddUser(std::uint32_t colour);

  void MouseDown(int user, int x, int y);
  void MouseMove(int user, int x, int y);
  void MouseUp(int user, int x, int y);
  void SelectTool(int user, WhiteboardTool tool);
  void SetWidth(int user, int width);
  // Commits every open text box and shape.
  void CommitAll();
  // Ends every user's stroke at its last point, committing open shapes.
  void FinishAllStrokes();
  void EnableTimer(bool on);
  bool TimerEnabled() const { return timer_ != 0; }
  // Plays the queued remote events for the remote user, then TimerTick. The timer calls it.
  void ProcessQueue();

  virtual void ClearDrawings() = 0;
  virtual void ClearToWhite() = 0;
  // The drawing as it would be saved.
  virtual const Rgb32Image& GetPicture() = 0;
  // What the whiteboard lays over the screen: a screen-sized picture whose top byte is the
  // opacity (0 leaves the screen's pixel, 255 covers it). The capture blends it into each frame.
  virtual void RenderOverlay(Rgb32Image& overlay) const = 0;
  // Counts every call that may change what the whiteboard shows, so an owner can tell when to
  // render the overlay again.
  std::uint64_t Revision() const { return revision_; }

 protected:
  // Screen point to drawing point for a stroke of the tool; the default keeps it.
  virtual Point ClampPoint(WhiteboardTool tool, int x, int y);
  virtual void DrawPenSegment(TwbUserData& user) = 0;
  virtual void UpdateRectPreview(TwbUserData& user, bool hide) = 0;
  virtual void UpdateEllipsePreview(TwbUserData& user, bool hide) = 0;
  virtual void EraseAt(TwbUserData& user) = 0;
  virtual void CommitShape(TwbUserData& user) = 0;
  // A text box needs a window to type in; an engine without one places nothing.
  virtual void FinishTextBox(TwbUserData& /*user*/) {}
  virtual void CommitTextBox(TwbUserData& /*user*/) {}
  virtual void ShowLaser(TwbUserData& /*user*/) {}
  virtual void MoveLaser(TwbUserData& user) { user.laser_at = user.points.back(); }
  virtual void HideLaserOnUp(TwbUserData& user) { user.laser_at.reset(); }
  virtual void HideLaserOnToolChange(TwbUserData& user) { user.laser_at.reset(); }
  virtual void TimerTick() {}

  void Touch() { ++revision_; }
  TwbUserDataManager& Users() { return users_; }
  const TwbUserDataManager& Users() const { return users_; }
  WhiteboardEngineHost& Host() { return host_; }

 private:
  // The release at a point already in drawing coordinates.
  void Release(TwbUserData& user, Point point);
  void SetDrawing(TwbUserData& user, bool drawing);
  void PlayRemote(const RemoteEvent& event);

  platform::Reactor& reactor_;
  WhiteboardSharedState& shared_;
  TwbUserDataManager& users_;
  WhiteboardEngineHost& host_;
  platform::Reactor::TimerId timer_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace kx::collab::whiteboard
