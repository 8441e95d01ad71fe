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

void BlockEncoder::ReadTile(std::span<const std::uint32_t> screen, int column, int row,
                            std::uint32_t* out, std::size_t out_stride) const {
  // The grid reaches past the screen on the right and at the bottom, where pixels stay 0. Column
  // and row 1 start at screen x and y 0, so a tile's first screen column and row lie on the
  // screen.
  const int sx = 8 * (column - 1), width = std::min(8, context_.width - sx);
  for (int k = 0; k < 8; ++k, out += out_stride) {
    const int sy = 8 * (row - 1) + k;
    if (sy >= context_.height) {
      std::fill_n(out, 8, 0u);
      continue;
    }
    const std::uint32_t* in =
        screen.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(context_.width) +
        static_cast<std::size_t>(sx);
    if (width == 8) {
      for (int x = 0; x < 8; ++x) out[x] = in[x] & 0x00FFFFFF;
    } else {
      for (int x = 0; x < 8; ++x) out[x] = x < width ? in[x] & 0x00FFFFFF : 0;
    }
  }
}

bool BlockEncoder::LoadTile(std::span<const std::uint32_t> screen, int column, int row,
                            TilePixels& tile) const {
  ReadTile(screen, column, row, tile.data(), 8);
  std::uint32_t diff = 0;
  for (int k = 0; k < 8; ++k) {
    const std::uint32_t* have = captured_.data() + context_.at(8 * column, 8 * row + k);
    for (int x = 0; x < 8; ++x) diff |= tile[static_cast<std::size_t>(8 * k + x)] ^ have[x];
  }
  return diff != 0;
}

std::uint8_t BlockEncoder::Classify(const TilePixels& tile, int column, int row) const {
  std::uint32_t spread = 0;
  for (std::uint32_t c : tile) spread |= c ^ tile[0];
  if (spread == 0) {
    // One colour.
    if (context_.level == 3) return kTileUniform;
    const std::uint8_t left = types_[static_cast<std::size_t>(row * context_.columns + column - 1)];
    return left == kTileUnchanged ? static_cast<std::uint8_t>(kTilePhoto) : left;
  }
  std::uint32_t colours[32];
  int n = 0;
  for (std::size_t i = 0; i < tile.size() && n <= colour_limit_; ++i) {
    const std::uint32_t c = tile[i];
    // Most pixels repeat the colour just seen; only a new one needs the search.
    if (n > 0 && c == colours[n - 1]) continue;
    if (std::find(colours, colours + n, c) == colours + n) colours[n++] = c;
  }
  if (n > colour_limit_) return kTilePhoto;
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
  // Changed tiles are only classified here; their new content enters the captured picture when
  // the walk below codes them, so tiles the stream has no room for keep their old content and a
  // later call finds them again.
  TilePixels fresh;
  for (int r = 1; r < rows; ++r) {
    for (int c = 1; c < columns; ++c) {
      if (!LoadTile(screen, c, r, fresh)) continue;
      types_[static_cast<std::size_t>(r * columns + c)] = Classify(fresh, c, r);
    }
  }

  BitWriter out(context_.packing());
  out.Put(kMapStart, 8);
  const int total = columns * rows;
  int tile = 0;
  while (tile < total) {
    const std::uint8_t type = types_[static_cast<std::size_t>(tile)];
    int end = tile + 1;
    while (end < total && types_[static_cast<std::size_t>(end)] == type) ++end;
    const int count = end - tile, column = tile % columns, row = tile / columns;
    if (type != kTileUnchanged) {
      for (int c = column; c < column + count; ++c) {
        ReadTile(screen, c, row, captured_.data() + context_.at(8 * c, 8 * row),
                 static_cast<std::size_t>(context_.stride));
      }
    }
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
    const std::size_t first = context_.at(8 * column, y), end = first + 8 * count;
    for (std::size_t at = first; at < end; ++at) {
      const std::uint32_t u = captured_[at];
      BlockContext::Choices& entry = context_.EntryAt(at);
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
      context_.prediction[at] = u;
    }
  }
  codes.palette.Write(out, 0);
}

void BlockEncoder::WritePhoto(BitWriter& out, int column, int row) {
  TilePixels tile;
  for (int y = 0; y < 8; ++y) {
    std::copy_n(captured_.data() + context_.at(8 * column, 8 * row + y), 8, tile.data() + 8 * y);
  }
  const DcPredictors before = context_.predictors;
  const PhotoValues values = ForwardPhoto(tile, context_.predictors);
  const PrefixCode& code = Codes().coefficient;
  int last = 0;
  for (int p = 0; p < kPhotoValues; ++p) {
    const std::uint8_t v = values[kPhotoScan[static_cast<std::size_t>(p)]];
    if (v == 0) continue;
    code.Write(out, (p - last) * 128 + v);
    last = p + 1;
  }
  code.Write(out, 0);
  // Level 3 keeps photo tiles out of prediction; the others predict from the decoded pixels.
  if (context_.level == 3) {
    tile.fill(0);
  } else {
    DcPredictors replay = before;
    tile = InversePhoto(values, replay);
  }
  for (int y = 0; y < 8; ++y) {
    std::copy_n(tile.data() + 8 * y, 8,
                context_.prediction.data() + context_.at(8 * column, 8 * row + y));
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
