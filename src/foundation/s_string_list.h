#pragma once
// A list of texts whose text form is the texts quoted for ";" and joined by ";".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kx::foundation {

class TSStringList {
 public:
  TSStringList() = default;

  // Every token of the text in order; an empty text is an empty list. Throws
  // EParseException for broken quoting.
  static TSStringList CreateFromString(std::string_view text);

  std::string SaveToString() const;

  void Add(std::string text) { strings_.push_back(std::move(text)); }
  void Clear() { strings_.clear(); }
  std::size_t Count() const { return strings_.size(); }
  const std::string& operator[](std::size_t index) const { return strings_.at(index); }
  const std::vector<std::string>& Strings() const { return strings_; }

  friend bool operator==(const TSStringList&, const TSStringList&) = default;

 private:
  std::vector<std::string> strings_;
};

}  // namespace kx::foundation
