#pragma once
// What the participant's transport leg hands every cycle of the consultant to: the peer engine
// in the program, a scripted peer in tests. Loop thread only; the span is valid during the call.

#include <cstdint>
#include <span>

#include "session/connection/cycle_sender.h"

namespace kx::participant {

class CycleHandler {
 public:
  virtual ~CycleHandler() = default;
  // Answers the cycle with exactly one SendCycle and returns 0, or returns the code of the error
  // report that goes back instead (nothing sent then).
  virtual int HandleCycle(std::span<const std::uint8_t> cycle,
                          session::connection::CycleSender& sender) = 0;
};

}  // namespace kx::participant
