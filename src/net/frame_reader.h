#pragma once
// The receiving half of a socket's rhythm: takes the bytes a connection delivers, in pieces of
// any size, and says when a whole frame (frame_format.h) is there, when the peer broke the
// rules, and which bytes arrived while no frame was expected. It also holds the socket's state
// (sock_state.h), because the send side only tells it when an answer starts and ends. Bytes
// in, verdict out: no sockets, clocks or threads.
//
// Rules, the same however the bytes are split:
// - In kIdle the next byte starts a frame (kReceiving). As soon as 4 bytes are there, a length
//   field below 0 or above 131072 fails with 31002.
// - A frame is delivered (kFrame, state kDelivered) the moment its last byte arrives; Feed
//   stops there and reports how many bytes it took, so the caller sees what follows.
// - A frame whose length field promises more than fits into 131072 buffered bytes fails with
//   31001 when byte 131073 arrives.
// - In kDelivered and kSending every byte is junk: counted, dropped, and once more than 65536
//   bytes have arrived since the last BeginSend the reader fails with 31000.
// - After a failure every call reports the same failure and takes nothing.
//
// Memory. The buffer grows in 8192-byte steps with the bytes that really arrived, never to the
// size a length field announces, and never beyond 131072 bytes. It is reused for the next
// frame up to kKeptCapacity; a larger one is given back once the frame is answered.
//
// Threads. One reader belongs to one socket and is used on that socket's thread only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/sock_state.h"

namespace kx::net {

class FrameReader {
 public:
  static constexpr std::size_t kKeptCapacity = 16384;

  enum class Status {
    kNeedMore,  // everything was taken; no frame is complete yet
    kFrame,     // a frame is complete: Body() holds it
    kFailed,    // the peer broke the rules: error() says how
  };
  struct Result {
    Status status = Status::kNeedMore;
    std::size_t consumed = 0;  // input bytes taken (less than given only after a frame)
    std::size_t junk = 0;      // of those, bytes dropped as junk
    int error = 0;             // kFailed: 31000, 31001 or 31002
  };

  Result Feed(std::span<const std::uint8_t> bytes);

  // Counts count bytes as junk whatever the state: for bytes that came in with a frame, after
  // its end, and so were sent before the peer could have seen the answer.
  Result TakeJunk(std::size_t count);

  // The body of the frame just delivered; valid until the next Feed that starts a new frame.
  std::span<const std::uint8_t> Body() const;

  SockState State() const { return state_; }
  bool Failed() const { return error_ != 0; }

  // A client socket has connected and may send first: kIdle becomes kDelivered.
  void SetConnected();
  // An answer starts going out: kDelivered becomes kSending and the junk count starts afresh.
  // False (and nothing changes) in any other state.
  bool BeginSend();
  // The answer has gone out: kSending becomes kIdle.
  void EndSend();

  // Junk bytes since the last BeginSend.
  std::size_t JunkCount() const { return junk_count_; }
  std::size_t Buffered() const { return buffer_.size(); }
  std::size_t Capacity() const { return buffer_.capacity(); }

 private:
  Result Fail(int error, std::size_t consumed, std::size_t junk);
  void Append(std::span<const std::uint8_t> bytes);

  SockState state_ = SockState::kIdle;
  std::vector<std::uint8_t> buffer_;
  std::size_t frame_bytes_ = 0;  // length field + body, once the field is known; else 0
  std::size_t junk_count_ = 0;
  int error_ = 0;
};

}  // namespace kx::net
