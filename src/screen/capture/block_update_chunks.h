#pragma once
// Splits a block codec update into messages of at most `max_chunk` bytes. The update holds one
// block data item (0x80, 32-bit length, data); every message after the first starts a new 0x80
// item for the part of the data it carries, and the first message's item is shortened to its
// part, so a watcher that processes the messages in order collects the same block data and
// decodes it at the 0x81 in the last message.

#include <cstddef>
#include <span>
#include <vector>

#include "screen/codec/update_format.h"

namespace kx::screen {

inline constexpr std::size_t kMaxBlockChunk = 30000;

// `block_item` is the offset of the 0x80 command (the 0xFE byte) in `update`; the update must
// hold the item's 6 header bytes and its data. Returns the update unchanged as one message when
// it fits. `max_chunk` must be larger than the bytes before the item plus 6 and than the bytes
// after the data plus 6.
std::vector<Bytes> SplitBlockUpdate(std::span<const std::uint8_t> update, std::size_t block_item,
                                    std::size_t max_chunk = kMaxBlockChunk);

}  // namespace kx::screen
