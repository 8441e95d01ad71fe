#pragma once
// Reads a recording file (".kxl") from a stream: first the header, then one record at a time.
//
// The file is outside input: every length is checked against its bound and against the bytes
// that are really there before anything is allocated, so a damaged or hostile file gives an error
// text and never a crash or a large allocation. Records are read one by one, so a long recording
// needs no more memory than its largest record. Not thread-safe; the stream must outlive the
// reader.

#include <istream>
#include <string>

#include "session/recording/kxl_header.h"
#include "session/recording/kxl_record.h"

namespace kx::session::recording {

enum class KxlReadStatus {
  kRecord,     // a record was read; call Next again
  kEnd,        // the file ended cleanly after the last record
  kMalformed,  // the bytes are no recording (Error() says why); stop reading
};

class KxlReader {
 public:
  explicit KxlReader(std::istream& in) : in_(in) {}

  // Reads and checks the header. False, with Error() set, when the file is too short, its magic
  // or format numbers are wrong, the header length does not match the version text, or the
  // version text is longer than kKxlMaxVersionTextBytes.
  bool ReadHeader(KxlHeader& header);

  // Reads the next record; call only after ReadHeader succeeded. kMalformed when the file ends
  // inside a record, a flag bit other than the two known ones is set, or the data length is above
  // kKxlMaxRecordData.
  KxlReadStatus Next(KxlRecord& record);

  // Why the last call failed; empty while nothing failed.
  const std::string& Error() const { return error_; }

  // Offset of the next byte to read, for error messages.
  std::uint64_t Offset() const { return offset_; }

 private:
  bool Fail(std::string message);
  // Reads exactly n bytes into out; false at the end of the stream.
  bool ReadExactly(std::string& out, std::size_t n);

  std::istream& in_;
  std::uint64_t offset_ = 0;
  std::string error_;
};

}  // namespace kx::session::recording
