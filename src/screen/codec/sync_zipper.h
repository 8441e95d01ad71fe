#pragma once
// tSyncZipper: the zlib streams that carry compressed screen updates.
//
// Each update is compressed on its own: both streams are reset first, the sender deflates the
// whole update with one sync flush (level 1, window bits 15, memory level 8), so the output is the
// zlib header and the flushed deflate blocks without a trailer. The receiver inflates such a body
// into a bounded buffer. One object may serve both directions; it is not thread-safe.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "screen/codec/update_format.h"

namespace kx::screen {

class tSyncZipper {
 public:
  tSyncZipper();
  ~tSyncZipper();
  tSyncZipper(const tSyncZipper&) = delete;
  tSyncZipper& operator=(const tSyncZipper&) = delete;

  // The deflated body of `raw`, or std::nullopt when it would exceed kMaxDeflated bytes (or zlib
  // fails).
  std::optional<Bytes> Compress(std::span<const std::uint8_t> raw);

  // The inflated update, or std::nullopt when the body is not a complete sync-flushed zlib stream,
  // is not consumed completely, or would inflate to more than kMaxInflated bytes.
  std::optional<Bytes> Inflate(std::span<const std::uint8_t> body);

 private:
  struct Streams;
  std::unique_ptr<Streams> streams_;
};

}  // namespace kx::screen
