// Chat records are the peer's bytes: decoding must end on any input, and whatever decodes must
// encode back to a record that decodes to the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "collab/chat/chat_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx::collab::chat;
  const std::span<const std::uint8_t> bytes(data, size);
  for (const ChatFormat format : {ChatFormat::kText, ChatFormat::kCounted}) {
    if (const auto line = DecodeChatLine(bytes, format)) {
      if (DecodeChatLine(EncodeChatLine(*line, format), format) != line) std::abort();
    }
  }
  if (const auto link = DecodeChatLink(bytes)) {
    if (DecodeChatLink(EncodeChatLink(*link)) != link) std::abort();
  }
  return 0;
}
