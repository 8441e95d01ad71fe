#pragma once
// Refuses a call counter that was seen before. A client numbers its calls 1, 2, 3, ... but
// two calls on different threads may arrive in either order, so the window accepts any
// counter above the highest seen and any unseen one within the last kWidth below it.
//
//   AntiReplayWindow window;
//   if (!window.Accept(counter)) refuse();   // replayed, or too old to tell
//
// Not synchronised: the session table guards it.

#include <cstdint>

namespace kx::rpc_server {

class AntiReplayWindow {
 public:
  static constexpr std::int64_t kWidth = 64;

  // True, and the counter is remembered, when it is positive and has not been seen.
  bool Accept(std::int32_t counter);

 private:
  std::int64_t highest_ = 0;
  std::uint64_t seen_ = 0;  // bit i: highest_ - i was seen
};

}  // namespace kx::rpc_server
