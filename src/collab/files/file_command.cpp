/*
 * Names each file command for log lines and maps a received code byte to a command. A code is
 * looked up by its low 7 bits. Any value past the last command has no command.
 */
#include "collab/files/file_command.h"

namespace kx::collab::files {

std::string_view ToString(FileCommand command) {
  switch (command) {
    case FileCommand::kClipPart: return "Cmd_ClipPart";
    case FileCommand::kClipEnd: return "Cmd_ClipEnd";
    case FileCommand::kBatch: return "Cmd_Batch";
    case FileCommand::kFile: return "Cmd_File";
    case FileCommand::kSubFile: return "Cmd_SubFile";
    case FileCommand::kFolder: return "Cmd_Folder";
    case FileCommand::kSubFolder: return "Cmd_SubFolder";
    case FileCommand::kData: return "Cmd_Data";
    case FileCommand::kFileEnd: return "Cmd_FileEnd";
    case FileCommand::kControl: return "Cmd_Control";
    case FileCommand::kSize: return "Cmd_Size";
    case FileCommand::kSubSize: return "Cmd_SubSize";
    case FileCommand::kSkip: return "Cmd_Skip";
    case FileCommand::kDelete: return "Cmd_Delete";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

std::optional<FileCommand> CommandFromCode(std::uint8_t code) {
  // The high bit is ignored: 0x87 is read as 7, the data command. Low values from 14 to 127 have
  // no command.
  const std::uint8_t low = code & 0x7F;
  if (low > static_cast<std::uint8_t>(FileCommand::kDelete)) return std::nullopt;
  return static_cast<FileCommand>(low);
}

}  // namespace kx::collab::files
