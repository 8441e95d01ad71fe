// File worker buffers come from the peer on the transfer and store channels: inflate them under
// the limit and read the commands; a refused buffer must hand out nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "collab/files/command_stream.h"
#include "collab/files/worker_zipper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx::collab::files;
  const std::span<const std::uint8_t> input(data, size);
  static WorkerZipper zipper;
  const InflateResult inflated = zipper.Inflate(input);
  if (inflated.commands.size() > kMaxInflatedCommands) std::abort();
  // The raw bytes as an inflated buffer too, so the reader is reached without zlib framing.
  for (const std::span<const std::uint8_t> buffer :
       {std::span<const std::uint8_t>(inflated.commands), input}) {
    const ReadCommandsResult read = ReadCommands(buffer);
    if (read.status != ReadStatus::kComplete && !read.commands.empty()) std::abort();
    for (const Command& command : read.commands) {
      if (command.data.data() != nullptr &&
          (command.data.data() < buffer.data() ||
           command.data.data() + command.data.size() > buffer.data() + buffer.size())) {
        std::abort();
      }
    }
  }
  return 0;
}
