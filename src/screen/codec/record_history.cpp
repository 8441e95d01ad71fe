/*
 * Keeps records oldest first in a deque with a running byte total, trimming from the front after
 * each add until both limits hold.
 */
#include "screen/codec/record_history.h"

namespace kx::screen {

void RecordHistory::Clear() {
  records_.clear();
  bytes_ = 0;
}

void RecordHistory::Add(Record record) {
  bytes_ += record->size();
  records_.push_back(std::move(record));
  while (records_.size() > kRecordRingSize || bytes_ > kMaxBytes) {
    bytes_ -= records_.front()->size();
    records_.pop_front();
  }
}

RecordHistory::Record RecordHistory::Get(std::uint32_t distance) const {
  if (distance == 0 || distance > records_.size()) return nullptr;
  // Distance 1 is the newest record.
  return records_[records_.size() - distance];
}

}  // namespace kx::screen
