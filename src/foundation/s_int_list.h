#pragma once
// A list of 32-bit integers read from a text of numbers separated by ";" (no quoting).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kx::foundation {

class TSIntList {
 public:
  TSIntList() = default;

  // An empty text is an empty list; otherwise every piece between ";" must be a number
  // (an empty piece, as in "1;;2" or "1;", throws EConvertError).
  static TSIntList Create(std::string_view text);

  void Add(std::int32_t value) { values_.push_back(value); }
  std::size_t Count() const { return values_.size(); }
  std::int32_t operator[](std::size_t index) const { return values_.at(index); }
  const std::vector<std::int32_t>& Values() const { return values_; }

 private:
  std::vector<std::int32_t> values_;
};

}  // namespace kx::foundation
