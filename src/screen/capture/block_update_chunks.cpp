/*
 * Splits an oversized update around its single block data item: the bytes before the item (head)
 * open the first message, the item's data is spread over as many 0x80 items as needed, and the
 * bytes after it (tail) close the last message. Each step sizes its part from the room left after
 * a 6-byte item header, so no message passes max_chunk.
 */
#include "screen/capture/block_update_chunks.h"

#include <algorithm>
#include <stdexcept>

namespace kx::screen {
namespace {

constexpr std::size_t kItemHeader = 6;  // 0xFE, 0x80, 32-bit length

void AppendItem(Bytes& out, std::span<const std::uint8_t> data) {
  out.push_back(kCommand);
  out.push_back(kBlockData);
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

std::vector<Bytes> SplitBlockUpdate(std::span<const std::uint8_t> update, std::size_t block_item,
                                    std::size_t max_chunk) {
  if (update.size() <= max_chunk) return {Bytes(update.begin(), update.end())};
  if (block_item + kItemHeader > update.size()) {
    throw std::invalid_argument("block update without its data item");
  }
  // The length is little-endian at offsets 2 to 5 past the 0xFE byte; the top byte is widened to
  // size_t before its shift by 24 so the result does not land in int's sign bit.
  const std::size_t length = update[block_item + 2] | update[block_item + 3] << 8 |
                             update[block_item + 4] << 16 |
                             static_cast<std::size_t>(update[block_item + 5]) << 24;
  const std::size_t data_start = block_item + kItemHeader;
  // Comparing against the bytes remaining avoids adding data_start and length, which could
  // overflow.
  if (length > update.size() - data_start) throw std::invalid_argument("block data cut off");
  const auto head = update.first(block_item);
  const auto data = update.subspan(data_start, length);
  const auto tail = update.subspan(data_start + length);
  // Both checks use >= so the first and the last message each keep room for at least one data byte
  // beside the head or tail.
  if (head.size() + kItemHeader >= max_chunk || tail.size() + kItemHeader >= max_chunk) {
    throw std::invalid_argument("block update chunk too small");
  }

  std::vector<Bytes> out;
  std::size_t used = 0;
  Bytes message(head.begin(), head.end());
  for (;;) {
    // With max_chunk 100, head 10, data 200 and tail 5: room 84 gives a 100-byte first message,
    // then 94 more bytes, then 22 bytes plus the tail in a 33-byte last message.
    const std::size_t room = max_chunk - message.size() - kItemHeader;
    const std::size_t rest = data.size() - used;
    if (rest + tail.size() <= room) {
      AppendItem(message, data.subspan(used));
      message.insert(message.end(), tail.begin(), tail.end());
      out.push_back(std::move(message));
      return out;
    }
    // When the data fits but the tail does not, take equals rest; the next round then adds an
    // empty item followed by the tail.
    const std::size_t take = std::min(room, rest);
    AppendItem(message, data.subspan(used, take));
    used += take;
    out.push_back(std::move(message));
    message.clear();
  }
}

}  // namespace kx::screen
