#pragma once
// The decoder's ring of recent row records, which repeated records refer to by distance.
//
// It keeps the last kRecordRingSize records and, so that a peer cannot make it hold an unbounded
// amount of memory, at most kMaxBytes of record bytes; older records beyond either limit are
// forgotten, and a reference to them is an error of the update. A repeated record is stored
// again as the newest entry, sharing the bytes of the original. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "screen/codec/update_format.h"

namespace kx::screen {

class RecordHistory {
 public:
  static constexpr std::size_t kMaxBytes = 64u << 20;
  using Record = std::shared_ptr<const Bytes>;

  void Clear();
  void Add(Record record);
  // The record received `distance` records before the next one, or nullptr when the distance is 0
  // or reaches past what is kept.
  Record Get(std::uint32_t distance) const;

 private:
  std::deque<Record> records_;
  std::size_t bytes_ = 0;
};

}  // namespace kx::screen
