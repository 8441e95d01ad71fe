#pragma once
// The state both ends of the block codec keep in step: the level and its parameters, the tile
// grid, the prediction picture (the shower's reference picture, the watcher's display or hash
// picture), the colour hash table, the recent-colour list and the DC predictors.
//
// Grid: a screen of W x H pixels has (W + 15) div 8 tile columns and (H + 15) div 8 tile rows;
// tile column 0 and tile row 0 are a margin that stays 0, and tile (c, r) holds the screen pixels
// from x = 8 (c - 1), y = 8 (r - 1). Pictures are 8 x columns pixels wide. Not thread-safe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/codec/block_bit_stream.h"
#include "screen/codec/photo_tile.h"

namespace kx::screen {

inline constexpr int kRecentColours = 32;

// The block codec level the shower uses for an agreed module version: 2-3 give 1, 4-5 give 2,
// 6 gives 3; 0 means the block codec is off (the row codec is used).
int ShowerBlockLevel(int module_version);
// The level the watcher uses: 1-3 give 1, 4-5 give 2, 6 gives 3; other versions keep `current`.
int WatcherBlockLevel(int module_version, int current);

// Tile types of the tile-type map.
enum TileType : std::uint8_t {
  kTileUnchanged = 0,
  kTilePalette = 1,
  kTilePhoto = 2,
  kTileUniform = 3
};

struct BlockContext {
  struct Choices {
    std::uint32_t first = 0x00FFFFFF;
    std::uint32_t second = 0;
  };

  // `level` 1-3; `width` and `height` 1 to kMaxScreenSide.
  BlockContext(int level, int width, int height);

  int level;
  int width;
  int height;
  int columns;
  int rows;
  int stride;  // 8 x columns
  std::uint32_t mask;
  std::vector<std::uint32_t> prediction;  // stride x 8 rows
  std::vector<Choices> hash;
  std::array<std::uint32_t, kRecentColours> recent{};
  DcPredictors predictors;

  BitPacking packing() const { return level == 1 ? BitPacking::kWords32 : BitPacking::kBytes; }
  int long_bits() const { return level == 1 ? 32 : 24; }
  std::size_t at(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
           static_cast<std::size_t>(x);
  }
  // The hash entry predicting the picture pixel at index `at` = at(x, y), x >= 8 and y >= 8. The
  // neighbourhood, in hashing order: (x - 2, y), (x - 1, y), then x - 2, x - 1, x on each of the
  // three rows above.
  Choices& EntryAt(std::size_t at) {
    const std::uint32_t* p = prediction.data() + at;
    const std::size_t w = static_cast<std::size_t>(stride);
    std::uint32_t s = 0x555555, a = 0x555555;
    auto add = [&](std::uint32_t word) {
      s += word;
      a += s;
    };
    add(p[-2]);
    add(p[-1]);
    for (std::size_t row = 1; row <= 3; ++row) {
      const std::uint32_t* q = p - row * w;
      add(q[-2]);
      add(q[-1]);
      add(q[0]);
    }
    return hash[(a ^ (a >> 16)) & mask];
  }
  // A new colour enters the recent-colour list at the front; the last entry drops out.
  void PushRecent(std::uint32_t colour);
  // Entry `i` (0-31) moves to the front.
  void RaiseRecent(int i);
  // After a colour pixel: the entry's first choice becomes the second, `colour` the first.
  static void Learn(Choices& entry, std::uint32_t colour) {
    entry.second = entry.first;
    entry.first = colour;
  }
};

// Map symbols of the block stream.
enum MapSymbol : std::uint8_t {
  kMapUnchanged1 = 0,  // 0-3: one / 8-bit / 16-bit / long count
  kMapPalette1 = 4,    // 4-6
  kMapPhoto1 = 7,      // 7-9
  kMapRefine1 = 10,    // 10-12
  kMapStart = 14,
  kMapEnd = 15,
  kMapUniform1 = 16,  // 16-18
};

}  // namespace kx::screen
