#include "screen/codec/prefix_code.h"

#include <cassert>
#include <set>
#include <utility>

namespace kx::screen {

PrefixCode::PrefixCode(std::span<const std::uint32_t> weights)
    : codes_(weights.size(), 0), lengths_(weights.size(), 0) {
  assert(weights.size() >= 2);
  // Ordered by weight, and among equal weights the later insertion first: (weight, -order).
  // A node value below 0 is a leaf, else an internal node index.
  std::set<std::pair<std::pair<std::uint64_t, std::int64_t>, int>> list;
  std::int64_t order = 0;
  for (std::size_t s = 0; s < weights.size(); ++s) {
    const std::uint64_t w = weights[s] == 0 ? 1 : weights[s];
    list.insert({{w, -order++}, -static_cast<int>(s) - 1});
  }
  while (list.size() > 1) {
    const auto first = *list.begin();
    list.erase(list.begin());
    const auto second = *list.begin();
    list.erase(list.begin());
    const int node = static_cast<int>(child_.size() / 2);
    child_.push_back(first.second);
    child_.push_back(second.second);
    list.insert({{first.first.first + second.first.first, -order++}, node});
  }
  root_ = list.begin()->second;

  // Depth-first walk assigning root-first bit strings.
  std::vector<std::pair<int, std::pair<std::uint64_t, int>>> stack{{root_, {0, 0}}};
  while (!stack.empty()) {
    const auto [node, code] = stack.back();
    stack.pop_back();
    for (int bit = 0; bit < 2; ++bit) {
      const int c = child_[static_cast<std::size_t>(2 * node + bit)];
      const std::uint64_t bits = code.first | (static_cast<std::uint64_t>(bit) << code.second);
      if (c < 0) {
        codes_[static_cast<std::size_t>(-c - 1)] = bits;
        lengths_[static_cast<std::size_t>(-c - 1)] = code.second + 1;
      } else {
        stack.push_back({c, {bits, code.second + 1}});
      }
    }
  }

  // Every possible next kLookupBits bits, walked from the root until a leaf or the table's depth.
  lookup_.resize(std::size_t{1} << kLookupBits);
  for (std::size_t bits = 0; bits < lookup_.size(); ++bits) {
    int node = root_;
    for (int depth = 0;; ++depth) {
      if (depth == kLookupBits) {
        lookup_[bits] = Entry{node, 0};
        break;
      }
      const int c = child_[static_cast<std::size_t>(2 * node) + ((bits >> depth) & 1)];
      if (c < 0) {
        lookup_[bits] = Entry{-c - 1, depth + 1};
        break;
      }
      node = c;
    }
  }
}

int PrefixCode::ReadFrom(BitReader& in, int node) const {
  for (;;) {
    const int c = child_[static_cast<std::size_t>(2 * node) + in.GetBit()];
    if (in.failed()) return -1;
    if (c < 0) return -c - 1;
    node = c;
  }
}

}  // namespace kx::screen
