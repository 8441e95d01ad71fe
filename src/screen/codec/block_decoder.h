#pragma once
// The watcher's block codec decoder: applies one update's block data to the display picture.
//
// The data comes from the peer: every symbol, count and run is checked against the tile grid and
// the data's end, so a bad stream stops with an error and never writes outside the pictures.
// Tiles decoded before the error stay written. Not thread-safe.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "screen/codec/block_context.h"
#include "screen/codec/watch_picture.h"

namespace kx::screen {

enum class BlockError { kNone, kTruncated, kBadSymbol, kBadRun };
std::string_view ToString(BlockError e);

// Tiles [first_column, first_column + count) of a tile row changed.
struct TileRun {
  int tile_row;
  int first_column;
  int count;
};

class BlockDecoder {
 public:
  // `level` 1-3; `width` and `height` 1 to kMaxScreenSide.
  BlockDecoder(int level, int width, int height);

  BlockError Decode(std::span<const std::uint8_t> data, std::vector<TileRun>* changed = nullptr);

  // The display picture: pixel (x, y) of the screen at (y + 8) x stride + x + 8, margin black;
  // its width and height are the grid's, at least the screen's.
  const WatchPicture& display() const { return display_; }
  // The picture palette prediction reads (equal to the encoder's reference()).
  const std::vector<std::uint32_t>& prediction() const { return context_.prediction; }
  int level() const { return context_.level; }

 private:
  BlockError DecodePalette(BitReader& in, int column, int row, int count);
  BlockError DecodePhoto(BitReader& in, int column, int row);
  BlockError DecodeRefinement(BitReader& in, int column, int row, int count);
  // Writes a pixel to the display and, as the prediction rules say, to the prediction picture.
  void Put(std::size_t at, std::uint32_t colour) {
    display_.words[at] = colour;
    context_.prediction[at] = colour;
  }

  BlockContext context_;
  WatchPicture display_;
};

}  // namespace kx::screen
