/*
 * Builds the own permissions word from the host's current grants and the stored flags, and updates
 * those flags from the peer's word or from a block-input record. Each update returns whether an
 * own state changed, so the caller knows to send the own word again. TakePeerWord reads the peer
 * flags kept from the previous word before overwriting them, so the peer's new bits take effect
 * only on the next word.
 */
#include "session/connection/permission_state.h"

namespace kx::session::connection {

std::uint32_t PermissionState::OwnWord(bool grants, bool whiteboard_allows, bool can_block) const {
  std::uint32_t word = 0;
  if (grants && whiteboard_allows) word |= kGrantsControl;
  if (blocked_) word |= kInputBlocked;
  // The can-block bit is only offered together with a control grant.
  if (grants && can_block) word |= kCanBlock;
  if (request_block_) word |= kRequestBlock;
  if (peer_echo_) word |= kEchoSecond;
  if (second_blocking_) word |= kSecondBlocking;
  return word;
}

bool PermissionState::TakePeerWord(std::uint32_t word, bool can_block) {
  peer_word_ = word;
  bool changed = false;
  // Uses the peer's can-block and blocked flags from its previous word, because they are
  // overwritten only at the end; the request then follows the earlier can-block flag.
  if ((word & kInputBlocked) != 0 && peer_can_block_ != peer_blocked_) {
    changed = SetRequestBlock(peer_can_block_) || changed;
  }
  // Evaluated for a clear bit too, so the peer can free this side's input again.
  const bool block = (word & kRequestBlock) != 0 && can_block;
  if (block != blocked_) {
    blocked_ = block;
    changed = true;
  }
  const bool echo = (word & kEchoSecond) != 0;
  // The second blocking state changes when the echo is clear or while own input is blocked; for
  // example, word 32 with input unblocked leaves it as it was.
  if (!echo || blocked_) {
    const bool second = echo && can_block;
    changed = changed || second != second_blocking_;
    second_blocking_ = second;
  }
  peer_can_block_ = (word & kCanBlock) != 0;
  peer_blocked_ = (word & kInputBlocked) != 0;
  // The peer's 64 bit is kept so that OwnWord sends it back as 32.
  peer_echo_ = (word & kSecondBlocking) != 0;
  return changed;
}

bool PermissionState::TakeBlockInput(std::uint32_t value, bool showing, bool can_block) {
  const bool block = value != 0 && showing && can_block;
  if (block == blocked_) return false;
  blocked_ = block;
  return true;
}

bool PermissionState::SetRequestBlock(bool request) {
  if (request == request_block_) return false;
  request_block_ = request;
  return true;
}

}  // namespace kx::session::connection
