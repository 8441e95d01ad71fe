#pragma once
// A small map that keeps its entries in insertion order and searches them linearly; meant
// for a few dozen entries (call parameters, name/value texts, registered objects).

#include <cstddef>
#include <utility>
#include <vector>

namespace kx::foundation {

template <class Key, class Value>
class OrderedMap {
 public:
  // Replaces the value of an existing key in place (the entry keeps its position) and
  // returns the previous value; otherwise appends and returns an empty value.
  Value Put(const Key& key, Value value) {
    if (auto* entry = FindEntry(key)) return std::exchange(entry->second, std::move(value));
    entries_.emplace_back(key, std::move(value));
    return Value{};
  }

  // The value, or an empty value when the key is absent.
  Value Lookup(const Key& key) const {
    const auto* entry = FindEntry(key);
    return entry ? entry->second : Value{};
  }

  bool Contains(const Key& key) const { return FindEntry(key) != nullptr; }
  void ClearAll() { entries_.clear(); }
  std::size_t Count() const { return entries_.size(); }
  // Positions from 0 in insertion order; throws std::out_of_range beyond Count().
  const Key& KeyAt(std::size_t position) const { return entries_.at(position).first; }
  const Value& ValueAt(std::size_t position) const { return entries_.at(position).second; }

 protected:
  using Entry = std::pair<Key, Value>;

  Entry* FindEntry(const Key& key) {
    for (auto& entry : entries_) {
      if (entry.first == key) return &entry;
    }
    return nullptr;
  }
  const Entry* FindEntry(const Key& key) const {
    return const_cast<OrderedMap*>(this)->FindEntry(key);
  }

  std::vector<Entry> entries_;
};

}  // namespace kx::foundation
