#pragma once
// The shower's block codec encoder: compares a screen with the tiles it last coded, classifies the
// changed 8 x 8 tiles (palette, photo, uniform) and writes one bit stream per update that
// BlockDecoder turns back into the same picture.
//
// This class examines every tile row on every call; sampling rows to save capture time is the
// capture loop's business. Tiles left out because the stream reached its limit stay different
// from what was coded and are coded by a later call. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/codec/block_context.h"
#include "screen/codec/update_format.h"

namespace kx::screen {

class BlockEncoder {
 public:
  static constexpr std::size_t kMaxStream = 1950000;

  // `level` 1-3; `width` and `height` 1 to kMaxScreenSide. `colour_limit` is the most colours a
  // palette tile may have (6, or 31 where fonts are smoothed with sub-pixel colours).
  BlockEncoder(int level, int width, int height, int colour_limit = 6);

  // Codes the changes of `screen` (width x height pixel words, row after row; byte 3 ignored).
  // `budget` is the update's size budget in bytes; refinement uses half of it.
  Bytes Encode(std::span<const std::uint32_t> screen, std::size_t budget);

  // What the watcher's prediction picture holds, in the decoder's layout.
  const std::vector<std::uint32_t>& reference() const { return context_.prediction; }

 private:
  // Writes the 8 rows of tile (`column`, `row`) of `screen` to `out`, `out_stride` words apart.
  void ReadTile(std::span<const std::uint32_t> screen, int column, int row, std::uint32_t* out,
                std::size_t out_stride) const;
  // Reads tile (`column`, `row`) of `screen` into `tile`; true when it differs from the captured
  // picture.
  bool LoadTile(std::span<const std::uint32_t> screen, int column, int row, TilePixels& tile) const;
  // The type of changed tile (`column`, `row`) whose new content is `tile`.
  std::uint8_t Classify(const TilePixels& tile, int column, int row) const;
  void WritePalette(BitWriter& out, int column, int row, int count);
  void WritePhoto(BitWriter& out, int column, int row);
  void WriteRefinement(BitWriter& out, int column, int row, int count);
  void WriteCount(BitWriter& out, int first_symbol, std::uint32_t count, bool long_form);
  std::uint32_t Captured(int x, int y) const { return captured_[context_.at(x, y)]; }

  BlockContext context_;
  int colour_limit_;
  std::vector<std::uint32_t> captured_;  // the last coded content of every tile
  std::vector<std::uint8_t> types_;
  std::vector<std::uint8_t> exact_;
  int quiet_updates_ = 0;
};

}  // namespace kx::screen
