#pragma once
// What the peer exchange reads of the session object while it handles a cycle: the remote-control
// permission and input blocking it puts into the permission word, and whether the own code
// display is open. What the exchange tells the session, or asks it to do, goes the other way,
// through ConnectionHost. The session object implements both and outlives its connection. Main
// thread only.

namespace kx::session::connection {

class HostState {
 public:
  virtual ~HostState() = default;
  // This side lets the peer control it (and no permission question is open).
  virtual bool RemoteControlGranted() const = 0;
  virtual bool WhiteboardAllowsRemoteControl() const = 0;
  virtual bool CanBlockInput() const = 0;
  // The own code display, which this program never opens by itself.
  virtual bool OwnCodeDisplayOpen() const = 0;
};

}  // namespace kx::session::connection
