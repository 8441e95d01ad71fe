#pragma once
// The photo tile transform of the block codec: an 8 x 8 tile of pixel words to 72 quantised
// 7-bit values (64 luma DCT coefficients, then C1 and C2 at (0,1), (1,0), (1,1) and their DC
// differences) and back. The inverse is integer-only and shared by both ends, because the shower's
// reference picture must hold exactly what the watcher decodes.

#include <array>
#include <cstdint>

namespace kx::screen {

// The DC predictors of luma, C1 and C2, reset by a block codec start.
struct DcPredictors {
  int luma = 0;
  int c1 = 0;
  int c2 = 0;
};

inline constexpr int kPhotoValues = 72;
// Value position -> coefficient slot (luma 8v + u, then 64-71 as documented), in stream order.
extern const std::array<std::uint8_t, kPhotoValues> kPhotoScan;

using PhotoValues = std::array<std::uint8_t, kPhotoValues>;  // indexed by slot, each 0-127
using TilePixels = std::array<std::uint32_t, 64>;            // row after row

// Encoder: the quantised values of a tile; advances the predictors.
PhotoValues ForwardPhoto(const TilePixels& tile, DcPredictors& predictors);

// Decoder (and the encoder's own reconstruction): the pixels of a tile; advances the predictors.
TilePixels InversePhoto(const PhotoValues& values, DcPredictors& predictors);

}  // namespace kx::screen
