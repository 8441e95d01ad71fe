#include "screen/codec/block_decoder.h"

#include "screen/codec/block_code_tables.h"

namespace kx::screen {

std::string_view ToString(BlockError e) {
  switch (e) {
    case BlockError::kNone:
      return "ok";
    case BlockError::kTruncated:
      return "block data truncated";
    case BlockError::kBadSymbol:
      return "invalid block symbol";
    case BlockError::kBadRun:
      return "block run outside the tile grid";
  }
  return "unknown error";
}

BlockDecoder::BlockDecoder(int level, int width, int height)
    : context_(level, width, height),
      display_(context_.stride - WatchPicture::kBorder, 8 * context_.rows - WatchPicture::kBorder) {
}

BlockError BlockDecoder::Decode(std::span<const std::uint8_t> data, std::vector<TileRun>* changed) {
  BitReader in(data);
  if (in.Get(8) != kMapStart) return in.failed() ? BlockError::kTruncated : BlockError::kBadSymbol;
  const int total = context_.columns * context_.rows;
  int tile = 0;
  bool refinement_map = false;
  for (;;) {
    const std::uint32_t symbol = in.Get(8);
    if (in.failed()) return BlockError::kTruncated;
    if (symbol == kMapEnd) return BlockError::kNone;
    if (symbol == kMapStart) {
      if (refinement_map) return BlockError::kBadSymbol;
      refinement_map = true;
      tile = 0;
      continue;
    }
    if (symbol <= 3) {
      const std::uint32_t count =
          symbol == 0 ? 1
                      : in.Get(symbol == 3 ? context_.long_bits() : 8 * static_cast<int>(symbol));
      if (in.failed()) return BlockError::kTruncated;
      if (count == 0 || count > static_cast<std::uint32_t>(total - tile))
        return BlockError::kBadRun;
      tile += static_cast<int>(count);
      continue;
    }
    int base;
    if (symbol >= kMapPalette1 && symbol <= kMapPhoto1 + 2 && !refinement_map) {
      base = symbol <= 6 ? kMapPalette1 : kMapPhoto1;
    } else if (symbol >= kMapUniform1 && symbol <= kMapUniform1 + 2 && !refinement_map) {
      base = kMapUniform1;
    } else if (symbol >= kMapRefine1 && symbol <= kMapRefine1 + 2 && refinement_map) {
      base = kMapRefine1;
    } else {
      return BlockError::kBadSymbol;
    }
    const int form = static_cast<int>(symbol) - base;
    const int count = form == 0 ? 1 : static_cast<int>(in.Get(form == 1 ? 8 : 16));
    if (in.failed()) return BlockError::kTruncated;
    const int column = tile % context_.columns, row = tile / context_.columns;
    if (count == 0 || row == 0 || column == 0 || column + count > context_.columns) {
      return BlockError::kBadRun;
    }
    BlockError e = BlockError::kNone;
    if (base == kMapPalette1) {
      e = DecodePalette(in, column, row, count);
    } else if (base == kMapPhoto1) {
      for (int i = 0; i < count && e == BlockError::kNone; ++i)
        e = DecodePhoto(in, column + i, row);
    } else if (base == kMapRefine1) {
      e = DecodeRefinement(in, column, row, count);
    } else {
      const std::uint32_t colour = in.Get(context_.long_bits()) & 0x00FFFFFF;
      if (in.failed()) return BlockError::kTruncated;
      for (int y = 8 * row; y < 8 * row + 8; ++y) {
        for (int x = 8 * column; x < 8 * (column + count); ++x) Put(context_.at(x, y), colour);
      }
    }
    if (e != BlockError::kNone) return e;
    if (changed) changed->push_back(TileRun{row, column, count});
    tile += count;
  }
}

BlockError BlockDecoder::DecodePalette(BitReader& in, int column, int row, int count) {
  const BlockCodes& codes = Codes();
  const int run_width = 8 * count;
  const int total = 64 * count;
  int done = 0;
  bool after_run = false;
  // The picture index of pixel `done` of the run, which runs in rows of the run's full width.
  std::size_t at = context_.at(8 * column, 8 * row);
  int left_in_row = run_width;
  const std::size_t row_step = static_cast<std::size_t>(context_.stride - run_width);
  auto advance = [&] {
    ++done;
    ++at;
    if (--left_in_row == 0) {
      at += row_step;
      left_in_row = run_width;
    }
  };
  // The run always ends with symbol 0, even when the pixels are complete before it.
  for (;;) {
    const int symbol = codes.palette.Read(in);
    if (symbol < 0) return BlockError::kTruncated;
    int n = -1;
    if ((symbol >= 1 && symbol <= 127)) {
      n = symbol;
    } else if (symbol >= 162 && symbol <= 170) {
      n = (symbol - 162) * 65536 + static_cast<int>(in.Get(16));
      if (in.failed()) return BlockError::kTruncated;
    } else if (symbol == 0) {
      n = after_run ? total - done : total - done + 1;
    }
    if (n >= 0) {
      // After a run, the first pixel is the entry's second choice.
      const int pixels = after_run ? n : n - 1;
      if (pixels < 0 || pixels > total - done) return BlockError::kBadRun;
      for (int i = 0; i < pixels; ++i, advance()) {
        BlockContext::Choices& entry = context_.EntryAt(at);
        if (after_run && i == 0) {
          std::swap(entry.first, entry.second);
        }
        Put(at, entry.first);
      }
      after_run = true;
      if (symbol == 0) break;
      continue;
    }
    std::uint32_t colour;
    if (symbol >= 130 && symbol <= 161) {
      colour = context_.recent[static_cast<std::size_t>(symbol - 130)];
      context_.RaiseRecent(symbol - 130);
    } else if (symbol == 129) {
      colour = 0;
      for (int b = 0; b < 3; ++b) {
        const int d = codes.colour_difference.Read(in);
        if (d < 0) return BlockError::kTruncated;
        const std::uint32_t byte =
            ((context_.recent[0] >> (8 * b)) + static_cast<std::uint32_t>(d)) & 0xFF;
        colour |= byte << (8 * b);
      }
      context_.PushRecent(colour);
    } else {
      return BlockError::kBadSymbol;
    }
    if (done == total) return BlockError::kBadRun;
    BlockContext::Learn(context_.EntryAt(at), colour);
    Put(at, colour);
    advance();
    after_run = false;
  }
  return done == total ? BlockError::kNone : BlockError::kBadRun;
}

BlockError BlockDecoder::DecodePhoto(BitReader& in, int column, int row) {
  const PrefixCode& code = Codes().coefficient;
  PhotoValues values{};
  int position = 0;
  for (;;) {
    const int symbol = code.Read(in);
    if (symbol < 0) return BlockError::kTruncated;
    const int run = symbol == 0 ? 128 : symbol / 128;
    if (position + run >= kPhotoValues) break;
    position += run;
    values[kPhotoScan[static_cast<std::size_t>(position)]] =
        static_cast<std::uint8_t>(symbol % 128);
    ++position;
  }
  const TilePixels px = InversePhoto(values, context_.predictors);
  for (int i = 0; i < 64; ++i) {
    const std::size_t at = context_.at(8 * column + i % 8, 8 * row + i / 8);
    display_.words[at] = px[static_cast<std::size_t>(i)];
    context_.prediction[at] = context_.level == 3 ? 0 : px[static_cast<std::size_t>(i)];
  }
  return BlockError::kNone;
}

BlockError BlockDecoder::DecodeRefinement(BitReader& in, int column, int row, int count) {
  const PrefixCode& code = Codes().refinement;
  std::uint32_t zeros = 0;
  bool failed = false;
  auto value = [&]() -> int {
    if (zeros > 0) {
      --zeros;
      return 0;
    }
    int symbol = code.Read(in);
    if (symbol >= 1 && symbol <= 7) {
      zeros = symbol == 1 ? in.Get(context_.long_bits()) : symbol == 2 ? in.Get(8) : symbol - 2;
      if (zeros == 0) failed = true;
      --zeros;
      return 0;
    }
    if (symbol < 8) failed = true;
    return symbol;
  };
  for (int y = 8 * row; y < 8 * row + 8; ++y) {
    for (int x = 8 * column; x < 8 * (column + count); ++x) {
      std::uint32_t add = 0;
      for (int b = 0; b < 3; ++b) add |= static_cast<std::uint32_t>(value() & 0xFF) << (8 * b);
      if (failed || in.failed())
        return in.failed() ? BlockError::kTruncated : BlockError::kBadSymbol;
      const std::size_t at = context_.at(x, y);
      auto plus = [add](std::uint32_t w) {
        std::uint32_t out = 0;
        for (int b = 0; b < 3; ++b) out |= (((w >> (8 * b)) + (add >> (8 * b))) & 0xFF) << (8 * b);
        return out;
      };
      display_.words[at] = plus(display_.words[at]);
      if (context_.level != 3) context_.prediction[at] = display_.words[at];
    }
  }
  // The closing value: the zeros must be used up and a value follow.
  if (zeros != 0 || value() < 8 || failed || in.failed()) {
    return in.failed() ? BlockError::kTruncated : BlockError::kBadSymbol;
  }
  return BlockError::kNone;
}

}  // namespace kx::screen
