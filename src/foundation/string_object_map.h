#pragma once
// Objects registered under a name, in insertion order.
//
// The map shares ownership with whoever registered an object: removing an entry hands the
// object back, and dropping what RemoveKey returns frees it unless someone else holds it.

#include <memory>
#include <string>

#include "foundation/ordered_map.h"

namespace kx::foundation {

template <class T>
class TStringObjectMap : public OrderedMap<std::string, std::shared_ptr<T>> {
 public:
  // The removed object, or nullptr when the key is absent.
  std::shared_ptr<T> RemoveKey(const std::string& key) {
    auto& entries = this->entries_;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->first == key) {
        auto object = std::move(it->second);
        entries.erase(it);
        return object;
      }
    }
    return nullptr;
  }
};

}  // namespace kx::foundation
