/*
 * Stores records of the kept kinds in a bounded in-memory list and later writes that list,
 * unchanged and in its original order, into another stream.
 */
#include "session/recording/session_stream_writer_must_data.h"

namespace kx::session::recording {

bool tSessionStreamWriterMustData::Keeps(std::uint8_t kind) {
  return kind == 1 || kind == 48 || kind == 49 || kind == 64;
}

bool tSessionStreamWriterMustData::WriteRecord(std::string_view data, std::uint8_t kind,
                                               bool local_shows, bool received) {
  if (!Keeps(kind)) return false;
  // Subtracting from kMaxBytes avoids overflow, and bytes_ never exceeds it. Example: with
  // 1,048,000 bytes kept, 576 remain, so a 600-byte record is refused.
  if (records_.size() >= kMaxRecords || data.size() > kMaxBytes - bytes_) {
    ++dropped_;
    return false;
  }
  records_.push_back({kind, local_shows, received, std::string(data)});
  bytes_ += data.size();
  return true;
}

void tSessionStreamWriterMustData::ReplayInto(tSessionStream& writer) const {
  for (const Kept& record : records_) {
    writer.WriteRecord(record.data, record.kind, record.local_shows, record.received);
  }
}

}  // namespace kx::session::recording
