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
}

void PrefixCode::Write(BitWriter& out, int symbol) const {
  const auto s = static_cast<std::size_t>(symbol);
  const int n = lengths_[s];
  out.Put(static_cast<std::uint32_t>(codes_[s]), n < 32 ? n : 32);
  if (n > 32) out.Put(static_cast<std::uint32_t>(codes_[s] >> 32), n - 32);
}

int PrefixCode::Read(BitReader& in) const {
  int node = root_;
  for (;;) {
    const int c = child_[static_cast<std::size_t>(2 * node) + in.GetBit()];
    if (in.failed()) return -1;
    if (c < 0) return -c - 1;
    node = c;
  }
}

}  // namespace kx::screen
