#include "screen/codec/block_encoder.h"

#include <algorithm>

#include "screen/codec/block_code_tables.h"

namespace kx::screen {

BlockEncoder::BlockEncoder(int level, int width, int height, int colour_limit)
    : context_(level, width, height),
      colour_limit_(colour_limit),
      captured_(context_.prediction.size(), 0),
      types_(static_cast<std::size_t>(context_.columns * context_.rows), kTileUnchanged),
      exact_(types_.size(), 1) {}

std::uint32_t BlockEncoder::ScreenPixel(std::span<const std::uint32_t> screen, int x, int y) const {
  // Picture coordinates; the grid reaches past the screen, where pixels stay 0.
  const int sx = x - 8, sy = y - 8;
  if (sx >= context_.width || sy >= context_.height) return 0;
  return screen[static_cast<std::size_t>(sy) * static_cast<std::size_t>(context_.width) +
                static_cast<std::size_t>(sx)] &
         0x00FFFFFF;
}

std::uint8_t BlockEncoder::Classify(int column, int row) const {
  std::uint32_t colours[32];
  int n = 0;
  for (int y = 8 * row; y < 8 * row + 8 && n <= colour_limit_; ++y) {
    for (int x = 8 * column; x < 8 * column + 8 && n <= colour_limit_; ++x) {
      const std::uint32_t c = Captured(x, y);
      if (std::find(colours, colours + n, c) == colours + n) colours[n++] = c;
    }
  }
  if (n > colour_limit_) return kTilePhoto;
  if (n == 1) {
    if (context_.level == 3) return kTileUniform;
    const std::uint8_t left = types_[static_cast<std::size_t>(row * context_.columns + column - 1)];
    return left == kTileUnchanged ? static_cast<std::uint8_t>(kTilePhoto) : left;
  }
  int contrast = 3;
  for (int b = 0; b < 3; ++b) {
    int lo = 255, hi = 0;
    for (int i = 0; i < n; ++i) {
      const int v = static_cast<int>((colours[i] >> (8 * b)) & 0xFF);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    contrast += (hi - lo - 1) & 0xFF;
  }
  return contrast < 60 ? kTilePhoto : kTilePalette;
}

void BlockEncoder::WriteCount(BitWriter& out, int first_symbol, std::uint32_t count,
                              bool long_form) {
  if (count == 1) {
    out.Put(static_cast<std::uint32_t>(first_symbol), 8);
  } else if (count <= 255) {
    out.Put(static_cast<std::uint32_t>(first_symbol + 1), 8);
    out.Put(count, 8);
  } else if (count <= 65535 || !long_form) {
    out.Put(static_cast<std::uint32_t>(first_symbol + 2), 8);
    out.Put(count, 16);
  } else {
    out.Put(static_cast<std::uint32_t>(first_symbol + 3), 8);
    out.Put(count, context_.long_bits());
  }
}

Bytes BlockEncoder::Encode(std::span<const std::uint32_t> screen, std::size_t budget) {
  const int columns = context_.columns, rows = context_.rows;
  std::fill(types_.begin(), types_.end(), kTileUnchanged);
  std::vector<std::uint32_t> fresh(captured_.size(), 0);
  for (int r = 1; r < rows; ++r) {
    for (int c = 1; c < columns; ++c) {
      bool differs = false;
      for (int y = 8 * r; y < 8 * r + 8; ++y) {
        for (int x = 8 * c; x < 8 * c + 8; ++x) {
          fresh[context_.at(x, y)] = ScreenPixel(screen, x, y);
          differs = differs || fresh[context_.at(x, y)] != Captured(x, y);
        }
      }
      if (!differs) continue;
      // Classification reads the captured picture, so the tile's new content goes there now;
      // a tile the stream has no room for is put back below.
      for (int y = 8 * r; y < 8 * r + 8; ++y) {
        std::copy_n(fresh.begin() + static_cast<std::ptrdiff_t>(context_.at(8 * c, y)), 8,
                    captured_.begin() + static_cast<std::ptrdiff_t>(context_.at(8 * c, y)));
      }
      types_[static_cast<std::size_t>(r * columns + c)] = Classify(c, r);
    }
  }

  BitWriter out(context_.packing());
  out.Put(kMapStart, 8);
  const int total = columns * rows;
  const std::vector<std::uint32_t> before_walk = captured_;
  int tile = 0;
  while (tile < total) {
    const std::uint8_t type = types_[static_cast<std::size_t>(tile)];
    int end = tile + 1;
    while (end < total && types_[static_cast<std::size_t>(end)] == type) ++end;
    const int count = end - tile, column = tile % columns, row = tile / columns;
    if (type == kTileUnchanged) {
      WriteCount(out, kMapUnchanged1, static_cast<std::uint32_t>(count), true);
    } else if (type == kTilePalette) {
      WriteCount(out, kMapPalette1, static_cast<std::uint32_t>(count), false);
      WritePalette(out, column, row, count);
    } else if (type == kTilePhoto) {
      WriteCount(out, kMapPhoto1, static_cast<std::uint32_t>(count), false);
      for (int i = 0; i < count; ++i) WritePhoto(out, column + i, row);
    } else {
      // Uniform tiles in sub-runs of one colour.
      for (int i = 0; i < count;) {
        const std::uint32_t colour = Captured(8 * (column + i), 8 * row);
        int j = i + 1;
        while (j < count && Captured(8 * (column + j), 8 * row) == colour) ++j;
        WriteCount(out, kMapUniform1, static_cast<std::uint32_t>(j - i), false);
        out.Put(colour, context_.long_bits());
        for (int y = 8 * row; y < 8 * row + 8; ++y) {
          for (int x = 8 * (column + i); x < 8 * (column + j); ++x) {
            context_.prediction[context_.at(x, y)] = colour;
          }
        }
        i = j;
      }
    }
    for (int t = tile; t < end; ++t) {
      if (type != kTileUnchanged) exact_[static_cast<std::size_t>(t)] = type == kTilePhoto ? 0 : 1;
    }
    tile = end;
    if (out.byte_length() > kMaxStream) break;
  }
  // Tiles not reached keep their old captured content, so a later call finds them again.
  for (; tile < total; ++tile) {
    const int c = tile % columns, r = tile / columns;
    if (types_[static_cast<std::size_t>(tile)] == kTileUnchanged) continue;
    for (int y = 8 * r; y < 8 * r + 8; ++y) {
      for (int x = 8 * c; x < 8 * c + 8; ++x)
        captured_[context_.at(x, y)] = before_walk[context_.at(x, y)];
    }
  }

  if (context_.level >= 2) {
    quiet_updates_ = out.byte_length() < budget / 2 ? quiet_updates_ + 1 : 0;
    if (quiet_updates_ > 5) {
      out.Put(kMapStart, 8);
      tile = 0;
      while (tile < total && out.byte_length() <= budget / 2) {
        const std::uint8_t exact = exact_[static_cast<std::size_t>(tile)];
        int end = tile + 1;
        const int column = tile % columns, row = tile / columns;
        while (end < total && exact_[static_cast<std::size_t>(end)] == exact &&
               (exact || end % columns != 0)) {
          ++end;
        }
        const int count = end - tile;
        if (exact) {
          WriteCount(out, kMapUnchanged1, static_cast<std::uint32_t>(count), true);
        } else {
          WriteCount(out, kMapRefine1, static_cast<std::uint32_t>(count), false);
          WriteRefinement(out, column, row, count);
          std::fill(exact_.begin() + tile, exact_.begin() + end, 1);
        }
        tile = end;
      }
    }
  }
  out.Put(kMapEnd, 8);
  return out.Finish();
}

void BlockEncoder::WritePalette(BitWriter& out, int column, int row, int count) {
  const BlockCodes& codes = Codes();
  auto write_run = [&](std::uint32_t d) {
    if (d >= 128) {
      codes.palette.Write(out, 162 + static_cast<int>(d / 65536));
      out.Put(d & 0xFFFF, 16);
    } else {
      codes.palette.Write(out, static_cast<int>(d));
    }
  };
  std::uint32_t d = 1;
  bool colour_flag = false;
  for (int y = 8 * row; y < 8 * row + 8; ++y) {
    for (int x = 8 * column; x < 8 * (column + count); ++x) {
      const std::uint32_t u = Captured(x, y);
      BlockContext::Choices& entry = context_.EntryAt(x, y);
      if (u == entry.first) {
        ++d;
        colour_flag = false;
      } else if (u == entry.second) {
        write_run(d);
        d = 1;
        colour_flag = false;
        std::swap(entry.first, entry.second);
      } else {
        if (d >= 2 || !colour_flag) write_run(d);
        d = 1;
        colour_flag = true;
        const auto it = std::find(context_.recent.begin(), context_.recent.end(), u);
        if (it != context_.recent.end()) {
          const int i = static_cast<int>(it - context_.recent.begin());
          codes.palette.Write(out, 130 + i);
          context_.RaiseRecent(i);
        } else {
          codes.palette.Write(out, 129);
          for (int b = 0; b < 3; ++b) {
            codes.colour_difference.Write(
                out, static_cast<int>(((u >> (8 * b)) - (context_.recent[0] >> (8 * b))) & 0xFF));
          }
          context_.PushRecent(u);
        }
        BlockContext::Learn(entry, u);
      }
      context_.prediction[context_.at(x, y)] = u;
    }
  }
  codes.palette.Write(out, 0);
}

void BlockEncoder::WritePhoto(BitWriter& out, int column, int row) {
  TilePixels tile;
  for (int i = 0; i < 64; ++i) tile[i] = Captured(8 * column + i % 8, 8 * row + i / 8);
  DcPredictors before = context_.predictors;
  const PhotoValues values = ForwardPhoto(tile, context_.predictors);
  int last = 0;
  for (int p = 0; p < kPhotoValues; ++p) {
    const std::uint8_t v = values[kPhotoScan[static_cast<std::size_t>(p)]];
    if (v == 0) continue;
    Codes().coefficient.Write(out, (p - last) * 128 + v);
    last = p + 1;
  }
  Codes().coefficient.Write(out, 0);
  const TilePixels decoded = InversePhoto(values, before);
  for (int i = 0; i < 64; ++i) {
    context_.prediction[context_.at(8 * column + i % 8, 8 * row + i / 8)] =
        context_.level == 3 ? 0 : decoded[static_cast<std::size_t>(i)];
  }
}

void BlockEncoder::WriteRefinement(BitWriter& out, int column, int row, int count) {
  const PrefixCode& code = Codes().refinement;
  const int run_width = 8 * count;
  // What the watcher shows: the reference at levels 1 and 2; at level 3 (whose reference holds
  // zeros for photo tiles) the tile decoded afresh, which does not depend on the predictors.
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(64 * count));
  for (int i = 0; i < count; ++i) {
    TilePixels tile;
    for (int k = 0; k < 64; ++k) {
      tile[static_cast<std::size_t>(k)] =
          context_.level == 3
              ? Captured(8 * (column + i) + k % 8, 8 * row + k / 8)
              : context_.prediction[context_.at(8 * (column + i) + k % 8, 8 * row + k / 8)];
    }
    if (context_.level == 3) {
      DcPredictors a = context_.predictors, b = a;
      tile = InversePhoto(ForwardPhoto(tile, a), b);
    }
    for (int k = 0; k < 64; ++k) {
      shown[static_cast<std::size_t>((k / 8) * run_width + 8 * i + k % 8)] =
          tile[static_cast<std::size_t>(k)];
    }
  }

  std::uint32_t zeros = 0;
  auto put = [&](int v) {
    if (v == 0) {
      ++zeros;
      return;
    }
    if (zeros >= 256) {
      code.Write(out, 1);
      out.Put(zeros, context_.long_bits());
    } else if (zeros >= 6) {
      code.Write(out, 2);
      out.Put(zeros, 8);
    } else if (zeros >= 1) {
      code.Write(out, static_cast<int>(zeros) + 2);
    }
    zeros = 0;
    code.Write(out, v);
  };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < run_width; ++x) {
      const int px = 8 * column + x, py = 8 * row + y;
      const std::uint32_t want = Captured(px, py);
      const std::uint32_t have = shown[static_cast<std::size_t>(y * run_width + x)];
      std::uint32_t add = 0;
      for (int b = 0; b < 3; ++b) {
        int d = static_cast<int>(((want >> (8 * b)) - (have >> (8 * b))) & 0xFF);
        if (d <= 7 || d >= 248) d = 0;
        put(d);
        add |= static_cast<std::uint32_t>(d) << (8 * b);
      }
      if (context_.level != 3) {
        std::uint32_t sum = 0;
        for (int b = 0; b < 3; ++b)
          sum |= (((have >> (8 * b)) + (add >> (8 * b))) & 0xFF) << (8 * b);
        context_.prediction[context_.at(px, py)] = sum;
      }
    }
  }
  put(8);  // closing value
}

}  // namespace kx::screen
