#pragma once
// Reading and writing the command buffers of the file workers, before compression and after
// inflation. The reader refuses a whole buffer when any command in it is malformed, so a worker
// never acts on the first half of a damaged buffer: a field cut short, data running past the
// end, a code no command has, a negative length, or a fixed-size command (batch, sizes, skip,
// file end) whose length is not its size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "collab/files/file_command.h"

namespace kx::collab::files {

using Bytes = std::vector<std::uint8_t>;

struct Command {
  FileCommand command = FileCommand::kControl;
  std::int32_t field = 0;               // the length or value as sent
  std::span<const std::uint8_t> data;   // empty for value commands

  // The two int32 of a batch (file count, total bytes) or the one of a size or skip.
  std::int32_t DataInt(std::size_t index) const;
};

enum class ReadStatus {
  kComplete,
  kTruncatedField,   // a code without its whole field
  kLengthPastEnd,    // data longer than what is left of the buffer
  kUnknownCode,      // a code no command has
  kBadLength,        // a negative length, or a fixed-size command of another length
};
std::string_view ToString(ReadStatus status);

struct ReadCommandsResult {
  ReadStatus status = ReadStatus::kComplete;
  std::vector<Command> commands;  // empty unless complete; spans point into the buffer read
};

ReadCommandsResult ReadCommands(std::span<const std::uint8_t> buffer);

// Appends commands to a buffer. Lengths are the data's; the caller keeps names and pieces far
// below 2 GiB (a buffer never holds more than the workers' inflate limit).
class CommandWriter {
 public:
  explicit CommandWriter(Bytes& out) : out_(out) {}

  void PutData(FileCommand command, std::span<const std::uint8_t> data);
  void PutText(FileCommand command, std::string_view text);
  void PutValue(FileCommand command, std::int32_t value);
  void PutBatch(std::int32_t file_count, std::int32_t total_bytes);
  void PutSize(FileCommand command, std::int32_t size);  // kSize, kSubSize or kSkip

  std::size_t Size() const { return out_.size(); }
  // Drops everything written after `size` (a piece whose reading failed).
  void RollBack(std::size_t size) { out_.resize(size); }

 private:
  void PutHeader(FileCommand command, std::int32_t field);
  Bytes& out_;
};

}  // namespace kx::collab::files
