#pragma once
// The commands of the file workers' stream (the transfer channel and the store channel). A
// buffer is a run of commands, each: one code byte (only its low 7 bits count), a little-endian
// int32 field, and for the codes that carry data, that many data bytes (docs/protocol.md, "File
// worker commands").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kx::collab::files {

enum class FileCommand : std::uint8_t {
  kClipPart = 0,    // a piece of clipboard text, more follows
  kClipEnd = 1,     // the last piece of clipboard text
  kBatch = 2,       // a batch starts: file count and total bytes
  kFile = 3,        // a file at the top level of the batch
  kSubFile = 4,     // a file inside a transferred folder
  kFolder = 5,      // a folder at the top level
  kSubFolder = 6,   // a folder inside a transferred folder
  kData = 7,        // the next piece of the current file
  kFileEnd = 8,     // the current file is complete (with three file times or none)
  kControl = 9,     // not 0: the sender's capability; 0: abort
  kSize = 10,       // size of the next top-level file (older peers: entry skipped)
  kSubSize = 11,    // size of the next nested file
  kSkip = 12,       // the next entry cannot be read: count it as done
  kDelete = 13,     // delete this entry from the store first
};
std::string_view ToString(FileCommand command);

// The command for a received code byte (its low 7 bits); nothing for a code no command has.
std::optional<FileCommand> CommandFromCode(std::uint8_t code);

// The capability a worker announces in its first reply; a peer that announced it takes file
// times at the end of each file.
inline constexpr std::int32_t kWorkerCapability = 1;
// Bytes of the three file times (creation, last access, last write) after a file.
inline constexpr std::int32_t kFileTimesBytes = 24;
// A command's code byte and field.
inline constexpr std::size_t kCommandHeaderBytes = 5;

}  // namespace kx::collab::files
