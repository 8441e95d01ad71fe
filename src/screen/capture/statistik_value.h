#pragma once
// tStatistikValue: total, count, minimum and maximum of a series of values, kept one value
// behind: a value joins the totals only when the next one arrives, so the newest (possibly still
// partial) measurement never skews them. Not thread-safe.

#include <cstdint>
#include <optional>
#include <string>

namespace kx::screen {

class StatistikValue {
 public:
  void Add(std::int64_t value);

  std::int64_t total() const { return total_; }
  std::int64_t count() const { return count_; }
  std::int64_t minimum() const { return minimum_; }
  std::int64_t maximum() const { return maximum_; }
  // total / count, 0 before the first value has joined.
  double average() const;

  // "min: <n> max: <n> avg: <n> sum: <n>".
  std::string ToString() const;

 private:
  std::optional<std::int64_t> pending_;
  std::int64_t total_ = 0;
  std::int64_t count_ = 0;
  std::int64_t minimum_ = 0;
  std::int64_t maximum_ = 0;
};

}  // namespace kx::screen
