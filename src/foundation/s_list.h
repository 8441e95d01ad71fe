#pragma once
// An owning list of serialisable objects of one class, with a counted and a plain text form.
//
// Counted: the item count in decimal, then for each item ";" and its text quoted for ";"
// ("0" for an empty list). Plain: the quoted item texts joined by ";" ("" for an empty
// list). Reading never trusts the announced count: items are read one token at a time,
// so a short text fails instead of allocating.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/s_object.h"

namespace kx::foundation {

class TSList {
 public:
  explicit TSList(SObjectFactory item_class) : item_class_(item_class) {}

  // Throws EParseException when the count is not a non-negative number, when fewer items
  // follow, or when text remains after the last item. An empty text is an empty list.
  static TSList CreateFromCountedString(SObjectFactory item_class, std::string_view text);

  // Reads tokens up to the end of the text; an empty text is an empty list.
  static TSList CreateFromPlainString(SObjectFactory item_class, std::string_view text);

  std::string SaveToCountedString() const;
  std::string SaveToPlainString() const;

  // A copy made by writing this list counted and reading it back, so every item passes
  // through its own text form.
  TSList CloneList() const;

  void Add(std::unique_ptr<TSObject> object);
  // Adds object.Clone(); throws std::logic_error for an object that cannot be cloned.
  void AddCopy(const TSObject& object);
  void Clear() { items_.clear(); }

  std::size_t Count() const { return items_.size(); }
  const TSObject& Item(std::size_t index) const { return *items_.at(index); }
  template <class T>
  const T& ItemAs(std::size_t index) const {
    return dynamic_cast<const T&>(Item(index));
  }
  SObjectFactory ItemClass() const { return item_class_; }

 private:
  SObjectFactory item_class_;
  std::vector<std::unique_ptr<TSObject>> items_;
};

}  // namespace kx::foundation
