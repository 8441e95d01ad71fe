#pragma once
// The tunnel values every worker of the process shares: whether the tunnel has fallen back to
// GET-only (the session reads it for its data budget and its log) and the GET-only chunk size
// in characters, which failed parts only ever shrink. The program makes one at network start;
// tests make their own.
//
// Threads. Any thread: workers write, the loop thread reads.

#include <atomic>
#include <cstddef>

#include "net/tunnel/tunnel_text.h"

namespace kx::net::tunnel {

struct TunnelValues {
  std::atomic<bool> get_only{false};
  std::atomic<std::size_t> chunk_chars{kInitialChunkChars};
};

}  // namespace kx::net::tunnel
