/*
 * Reads and writes command buffers made of a code byte, a little-endian int32 field, and data
 * bytes for the commands that carry them. ReadCommands walks the buffer once and checks every
 * command. On the first bad one it returns nothing but the failure, so callers see either every
 * command or none. The returned spans point into the buffer that was read, so that buffer must
 * outlive the result. CommandWriter appends the same format to a byte vector owned by the caller.
 */
#include "collab/files/command_stream.h"

namespace kx::collab::files {

namespace {

// The span must hold at least 4 bytes. Bytes 08 00 00 00 give 8, and FF FF FF FF give -1.
std::int32_t ReadI32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                   static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Writes the low byte first, the mirror of ReadI32.
void AppendI32(Bytes& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Only the control command's field is a value; every other field is the length of its data.
bool CarriesData(FileCommand command) { return command != FileCommand::kControl; }

// A batch carries two int32 (8 bytes). Sizes and skip carry one (4 bytes). A file end carries no
// bytes or the three file times (24 bytes). Every other data command may carry any non-negative
// length.
bool LengthFits(FileCommand command, std::int32_t length) {
  switch (command) {
    case FileCommand::kBatch:
      return length == 8;
    case FileCommand::kSize:
    case FileCommand::kSubSize:
    case FileCommand::kSkip:
      return length == 4;
    case FileCommand::kFileEnd:
      return length == 0 || length == kFileTimesBytes;
    default:
      return length >= 0;
  }
}

}  // namespace

std::int32_t Command::DataInt(std::size_t index) const {
  // Index 0 reads data bytes 0 to 3 and index 1 reads bytes 4 to 7. LengthFits has already
  // required 8 bytes for a batch and 4 for a size or skip.
  return ReadI32(data.subspan(index * 4, 4));
}

std::string_view ToString(ReadStatus status) {
  switch (status) {
    case ReadStatus::kComplete: return "complete";
    case ReadStatus::kTruncatedField: return "truncated field";
    case ReadStatus::kLengthPastEnd: return "length past end";
    case ReadStatus::kUnknownCode: return "unknown code";
    case ReadStatus::kBadLength: return "bad length";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

ReadCommandsResult ReadCommands(std::span<const std::uint8_t> buffer) {
  ReadCommandsResult result;
  std::size_t at = 0;
  // Clearing the commands keeps the ones read before the failure from escaping.
  auto fail = [&result](ReadStatus status) {
    result.commands.clear();
    result.status = status;
    return result;
  };
  while (at < buffer.size()) {
    // The code is checked before the header's length, so an unknown code in a tail of fewer than 5
    // bytes reports an unknown code.
    const std::optional<FileCommand> command = CommandFromCode(buffer[at]);
    if (!command) return fail(ReadStatus::kUnknownCode);
    if (buffer.size() - at < kCommandHeaderBytes) return fail(ReadStatus::kTruncatedField);
    const std::int32_t field = ReadI32(buffer.subspan(at + 1, 4));
    at += kCommandHeaderBytes;
    Command read{*command, field, {}};
    if (CarriesData(*command)) {
      if (!LengthFits(*command, field)) return fail(ReadStatus::kBadLength);
      // LengthFits has rejected negative fields, so the cast keeps the value.
      const auto length = static_cast<std::size_t>(field);
      // The length is compared with what remains, rather than adding it to at, so a large field
      // cannot wrap the sum.
      if (length > buffer.size() - at) return fail(ReadStatus::kLengthPastEnd);
      read.data = buffer.subspan(at, length);
      at += length;
    }
    result.commands.push_back(read);
  }
  return result;
}

void CommandWriter::PutHeader(FileCommand command, std::int32_t field) {
  out_.push_back(static_cast<std::uint8_t>(command));
  AppendI32(out_, field);
}

void CommandWriter::PutData(FileCommand command, std::span<const std::uint8_t> data) {
  // The field is the data size narrowed to int32. The caller keeps the data small enough for the
  // narrowing to keep its value.
  PutHeader(command, static_cast<std::int32_t>(data.size()));
  out_.insert(out_.end(), data.begin(), data.end());
}

void CommandWriter::PutText(FileCommand command, std::string_view text) {
  PutData(command, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A value command has no data after its field.
void CommandWriter::PutValue(FileCommand command, std::int32_t value) { PutHeader(command, value); }

void CommandWriter::PutBatch(std::int32_t file_count, std::int32_t total_bytes) {
  // A field of 8 matches what LengthFits requires for a batch: the two int32 that follow.
  PutHeader(FileCommand::kBatch, 8);
  AppendI32(out_, file_count);
  AppendI32(out_, total_bytes);
}

void CommandWriter::PutSize(FileCommand command, std::int32_t size) {
  PutHeader(command, 4);
  AppendI32(out_, size);
}

}  // namespace kx::collab::files
