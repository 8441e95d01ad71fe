#pragma once
// TKXProfileList: the profiles in their order, owned; names compare without regard to case.
// Main thread only.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "admin/profiles/kx_profile.h"

namespace kx::profiles {

class TKXProfileList {
 public:
  // The position of the profile of that name, or -1.
  int Find(std::string_view name) const;
  TKXProfile& Add(std::unique_ptr<TKXProfile> profile);
  void Remove(std::size_t position);
  void Clear() { profiles_.clear(); }

  std::size_t Count() const { return profiles_.size(); }
  TKXProfile& At(std::size_t position) { return *profiles_.at(position); }
  const TKXProfile& At(std::size_t position) const { return *profiles_.at(position); }

 private:
  std::vector<std::unique_ptr<TKXProfile>> profiles_;
};

}  // namespace kx::profiles
