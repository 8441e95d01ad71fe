#pragma once
// The session's FIFO of outgoing records. The session's senders push; the answer of each
// received cycle takes messages from the front, in order, while they fit (tClientConnection).
// Bytes() is what the queued records take on the wire (headers included), so the owner can
// bound what a peer's cycles make it queue. Main thread only, like everything of the peer
// exchange.

#include <cstddef>
#include <deque>

#include "session/connection/p2p_message.h"

namespace kx::session::connection {

class P2PMessageQueue {
 public:
  void Push(tP2PMessage message) {
    bytes_ += WireBytes(message);
    messages_.push_back(std::move(message));
  }
  bool Empty() const { return messages_.empty(); }
  std::size_t Count() const { return messages_.size(); }
  std::size_t Bytes() const { return bytes_; }
  const tP2PMessage& Front() const { return messages_.front(); }
  void PopFront() {
    bytes_ -= WireBytes(messages_.front());
    messages_.pop_front();
  }
  void Clear() {
    messages_.clear();
    bytes_ = 0;
  }

 private:
  static std::size_t WireBytes(const tP2PMessage& message) {
    return kRecordHeaderBytes + message.Size();
  }

  std::deque<tP2PMessage> messages_;
  std::size_t bytes_ = 0;
};

}  // namespace kx::session::connection
