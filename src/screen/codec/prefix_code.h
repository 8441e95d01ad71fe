#pragma once
// A prefix code of the block codec, built from one weight per symbol: the leaves, in symbol order,
// go into a list sorted by weight, each before the first node of equal or greater weight (a
// weight of 0 counts as 1); then the first two nodes are joined (first = bit 0, second = bit 1)
// and the new node goes back before the first node of equal or greater weight, until one node is
// left. A symbol's bits are written in the order a decoder walks the tree from the root.
//
// Reading looks the next kLookupBits bits up in a table and walks the tree only for the rare
// longer codes. Building is done once per code; a built code is immutable and may be shared
// between threads.

#include <cstdint>
#include <span>
#include <vector>

#include "screen/codec/block_bit_stream.h"

namespace kx::screen {

class PrefixCode {
 public:
  // `weights` holds at least two symbols.
  explicit PrefixCode(std::span<const std::uint32_t> weights);

  int symbol_count() const { return static_cast<int>(lengths_.size()); }
  int length(int symbol) const { return lengths_[static_cast<std::size_t>(symbol)]; }

  // Writes `symbol` (0 to symbol_count() - 1).
  void Write(BitWriter& out, int symbol) const {
    const auto s = static_cast<std::size_t>(symbol);
    const int n = lengths_[s];
    if (n <= 32) {
      out.Put(static_cast<std::uint32_t>(codes_[s]), n);
    } else {
      out.Put(static_cast<std::uint32_t>(codes_[s]), 32);
      out.Put(static_cast<std::uint32_t>(codes_[s] >> 32), n - 32);
    }
  }
  // Reads one symbol; returns -1 when the stream ends first (the reader is then failed()).
  int Read(BitReader& in) const {
    const Entry e = lookup_[in.Peek(kLookupBits)];
    if (e.length > 0) return in.Skip(e.length) ? e.value : -1;
    return in.Skip(kLookupBits) ? ReadFrom(in, e.value) : -1;
  }

 private:
  static constexpr int kLookupBits = 12;
  // A symbol and its length, or (length 0) the tree node reached after kLookupBits bits.
  struct Entry {
    std::int32_t value;
    std::int32_t length;
  };

  // Walks the tree from internal node `node`, one bit at a time.
  int ReadFrom(BitReader& in, int node) const;

  // Tree nodes: children of internal node i are child_[2i] (bit 0) and child_[2i + 1] (bit 1);
  // a child value below 0 is the leaf of symbol -(value + 1).
  std::vector<int> child_;
  int root_ = 0;
  std::vector<std::uint64_t> codes_;  // root-first bits in the low bits
  std::vector<int> lengths_;
  std::vector<Entry> lookup_;  // indexed by the next kLookupBits bits, first bit lowest
};

}  // namespace kx::screen
