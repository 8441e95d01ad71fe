// kx-kxl FILE: prints a recording's header and one line per record, so recordings can be
// checked by hand and in tests (kx-kxl --help). Exit status 0 for a sound file, 1 for a file that
// cannot be read or is no recording (with the reason on standard error), 2 for a wrong command
// line.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/date_time.h"
#include "platform/program/command_line.h"
#include "session/recording/kxl_reader.h"

namespace {

using kx::session::recording::KxlHeader;
using kx::session::recording::KxlReader;
using kx::session::recording::KxlReadStatus;
using kx::session::recording::KxlRecord;
namespace program = kx::platform::program;

constexpr program::ProgramInfo kProgram{
    "kx-kxl",
    "FILE",
    "Prints the header of the session recording FILE (.kxl) and one line per record. A damaged\n"
    "or truncated file is listed up to the damage, and the reason ends the output (exit\n"
    "status 1).",
    {},
    1};

std::string DateTimeText(double value) {
  if (value == 0) return "-";
  const auto parts = kx::platform::DecodeDateTime(value);
  if (!parts) return "invalid";
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts->year, parts->month,
                parts->day, parts->hour, parts->minute, parts->second, parts->millisecond);
  return text;
}

// The header's texts come from the file. Control characters (C0, DEL and, UTF-8 encoded, C1)
// are shown as '?' so that a crafted file can neither send escape sequences to the terminal nor
// fake further lines.
std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;  // U+0080-U+009F
    if (c1) ++i;
    out += c1 || byte < 0x20 || byte == 0x7F ? '?' : text[i];
  }
  return out;
}

void PrintHeader(const KxlHeader& header) {
  std::cout << "version: " << Printable(header.version_text) << '\n'
            << "session start: " << DateTimeText(header.session_start) << '\n'
            << "end: " << DateTimeText(header.end_time) << '\n'
            << "first record: " << DateTimeText(header.first_record_time) << '\n'
            << "last record: " << DateTimeText(header.last_record_time) << '\n'
            << "records: " << header.record_count << '\n'
            << "write errors: " << header.write_errors << '\n'
            << "recorded ms: " << header.recorded_ms << '\n'
            << "comment 1: " << Printable(header.comment1) << '\n'
            << "comment 2: " << Printable(header.comment2) << '\n';
}

void PrintRecord(std::uint64_t index, const KxlRecord& record) {
  std::cout << "record " << index << ": time " << record.time_ms << " kind "
            << static_cast<int>(record.kind) << (record.received ? " received" : " sent")
            << (record.local_shows ? " showing" : "") << " length " << record.data.size() << '\n';
}

int Fail(const std::string& file, const std::string& reason) {
  std::cout.flush();
  return program::Report(kProgram, {program::ExitCode::kFailure, file + ": " + reason}, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto read = program::ReadCommandLine(kProgram, arguments, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&read)) return *status;
  const auto& operands = std::get<program::CommandLine>(read).Operands();
  if (operands.empty()) {
    return program::Report(kProgram, {program::ExitCode::kUsage, "FILE is missing"}, std::cerr);
  }
  const std::string file = operands[0];
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(file, std::string("cannot open the file: ") + std::strerror(errno));

  KxlReader reader(in);
  KxlHeader header;
  if (!reader.ReadHeader(header)) return Fail(file, reader.Error());
  PrintHeader(header);

  KxlRecord record;
  std::uint64_t count = 0;
  for (;;) {
    const KxlReadStatus status = reader.Next(record);
    if (status == KxlReadStatus::kEnd) break;
    if (status == KxlReadStatus::kMalformed) return Fail(file, reader.Error());
    PrintRecord(++count, record);
  }
  if (count != header.record_count) {
    std::cout << "note: the header counts " << header.record_count << " records, the file holds "
              << count << '\n';
  }
  return 0;
}
