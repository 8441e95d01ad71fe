#pragma once
// Which side of screen sharing this program plays in a session.

namespace kx::session::connection {

enum class ScreenRole { kNone, kShower, kWatcher };

}  // namespace kx::session::connection
