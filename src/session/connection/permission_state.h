#pragma once
// The input-blocking and remote-control state that the two programs exchange in
// Msg_Permissions (a 32-bit word) and Msg_BlockInput.
//
// Own bits: 1 grants remote control (and the whiteboard does not take the remote input),
// 2 own input blocked, 4 grants remote control and can block, 8 asks the peer to block its
// input, 32 echo of the peer's 64, 64 second blocking state on. Of the peer's word, bits 1, 2, 4
// and 64 are used. Main thread only.

#include <cstdint>

namespace kx::session::connection {

class PermissionState {
 public:
  static constexpr std::uint32_t kGrantsControl = 1;
  static constexpr std::uint32_t kInputBlocked = 2;
  static constexpr std::uint32_t kCanBlock = 4;
  static constexpr std::uint32_t kRequestBlock = 8;
  static constexpr std::uint32_t kEchoSecond = 32;
  static constexpr std::uint32_t kSecondBlocking = 64;

  // The own word. grants: this side grants remote control; whiteboard_allows: no whiteboard
  // takes the remote user's input; can_block: the system can block local input and it is
  // allowed.
  std::uint32_t OwnWord(bool grants, bool whiteboard_allows, bool can_block) const;

  // Takes the peer's word: re-evaluates the own request and blocking states, then stores the
  // peer's bits. True when an own state changed, so the own word must be sent again.
  bool TakePeerWord(std::uint32_t word, bool can_block);

  // Msg_BlockInput: blocks the own input when value is non-zero, this side shows and can
  // block. True on change.
  bool TakeBlockInput(std::uint32_t value, bool showing, bool can_block);

  // Asks the peer to block (or free) its input. True on change.
  bool SetRequestBlock(bool request);

  std::uint32_t PeerWord() const { return peer_word_; }
  bool PeerGrantsControl() const { return (peer_word_ & kGrantsControl) != 0; }
  bool InputBlocked() const { return blocked_; }
  bool SecondBlocking() const { return second_blocking_; }
  bool RequestBlock() const { return request_block_; }
  bool PeerBlocked() const { return peer_blocked_; }

 private:
  std::uint32_t peer_word_ = 0;
  bool blocked_ = false;
  bool second_blocking_ = false;
  bool request_block_ = false;
  bool peer_can_block_ = false;
  bool peer_blocked_ = false;
  bool peer_echo_ = false;
};

}  // namespace kx::session::connection
