#pragma once
// The compression of one file worker's buffers: every buffer is deflated on its own (level 1,
// one sync flush) with the screen's tSyncZipper, and a received buffer may inflate to at most
// kMaxInflatedCommands bytes. A buffer that would inflate further is refused whole, never cut:
// a cut buffer would end inside a command and lose file data silently.
// One object per worker; not thread-safe.

#include <cstddef>
#include <span>
#include <string_view>

#include "collab/files/command_stream.h"
#include "screen/codec/sync_zipper.h"

namespace kx::collab::files {

inline constexpr std::size_t kMaxInflatedCommands = 50000;

enum class InflateStatus {
  kFine,      // the commands (none for an empty buffer, the channel's opening)
  kTooLarge,  // more than kMaxInflatedCommands bytes
  kCorrupt,   // not a complete sync-flushed zlib stream
};
std::string_view ToString(InflateStatus status);

struct InflateResult {
  InflateStatus status = InflateStatus::kFine;
  Bytes commands;
};

class WorkerZipper {
 public:
  InflateResult Inflate(std::span<const std::uint8_t> buffer);
  // The deflated buffer; commands no longer than kMaxInflatedCommands always fit.
  Bytes Deflate(std::span<const std::uint8_t> commands);

 private:
  screen::tSyncZipper zipper_;
};

}  // namespace kx::collab::files
