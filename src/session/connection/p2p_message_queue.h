#pragma once
// The session's FIFO of outgoing records. The session's senders push; the answer of each
// received cycle takes messages from the front, in order, while they fit (tClientConnection).
// Main thread only, like everything of the peer exchange.

#include <cstddef>
#include <deque>

#include "session/connection/p2p_message.h"

namespace kx::session::connection {

class P2PMessageQueue {
 public:
  void Push(tP2PMessage message) { messages_.push_back(std::move(message)); }
  bool Empty() const { return messages_.empty(); }
  std::size_t Count() const { return messages_.size(); }
  const tP2PMessage& Front() const { return messages_.front(); }
  void PopFront() { messages_.pop_front(); }
  void Clear() { messages_.clear(); }

 private:
  std::deque<tP2PMessage> messages_;
};

}  // namespace kx::session::connection
