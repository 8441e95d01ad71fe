/*
 * Builds the screen updates that the watcher reads. Commands are appended to update_ between
 * BeginUpdate and FinishUpdate, which adds the end marker and may wrap the whole update in one
 * compressed command. A start command resets the row encoder and the cursor cache, so that both
 * ends begin from the same state, and each cursor shape is sent once per handle until the next
 * start.
 */
#include "screen/codec/basis_shower.h"

#include <algorithm>

namespace kx::screen {

tBasisShower::tBasisShower(FineLiteralForm form) : rows_(form) {}

void tBasisShower::BeginUpdate() { update_.clear(); }

void tBasisShower::Start(int width, int height, int cursor_width, int cursor_height) {
  StartWith(kRowCodecStart, width, height, cursor_width, cursor_height);
}

void tBasisShower::StartBlock(int width, int height, int cursor_width, int cursor_height) {
  StartWith(kBlockCodecStart, width, height, cursor_width, cursor_height);
}

void tBasisShower::WriteBlockData(std::span<const std::uint8_t> data) {
  WriteCommand(kBlockData);
  PutU32(update_, static_cast<std::uint32_t>(data.size()));
  update_.insert(update_.end(), data.begin(), data.end());
  // Empty data sends only a zero length and no completion command, so nothing is decoded.
  if (!data.empty()) WriteCommand(kBlockDataComplete);
}

void tBasisShower::StartWith(std::uint8_t code, int width, int height, int cursor_width,
                             int cursor_height) {
  WriteCommand(code);
  PutU16(update_, static_cast<std::uint32_t>(width));
  PutU16(update_, static_cast<std::uint32_t>(height));
  PutU16(update_, static_cast<std::uint32_t>(cursor_width));
  PutU16(update_, static_cast<std::uint32_t>(cursor_height));
  cursor_width_ = cursor_width;
  cursor_height_ = cursor_height;
  rows_.Reset();
  cursors_.Clear();
  // A start command resets both ends, which is what a failed compression calls for, so the flag
  // clears here.
  reinit_required_ = false;
}

void tBasisShower::WriteCommand(std::uint8_t code) {
  update_.push_back(kCommand);
  update_.push_back(code);
}

void tBasisShower::WriteRowPosition() {
  WriteCommand(kRowPosition);
  PutU16(update_, static_cast<std::uint32_t>(rows_.last_row()));
  PutU16(update_, static_cast<std::uint32_t>(rows_.last_column()));
}

void tBasisShower::WriteCursor(const tCursorData& shape, int x, int y, bool moved_locally) {
  // A shape is sent only the first time its handle is seen since the last start.
  if (cursors_.Find(shape.handle) == nullptr) {
    tCursorData sized = shape;
    sized.width = cursor_width_;
    sized.height = cursor_height_;
    // Shapes are fitted to the size agreed at start: a 16x16 shape under 32x32 fills the top-left
    // corner and the rest stays transparent; larger shapes are cropped.
    sized.pixels.assign(static_cast<std::size_t>(cursor_width_) * cursor_height_,
                        kTransparentCursorByte);
    for (int row = 0; row < std::min(shape.height, cursor_height_); ++row) {
      for (int col = 0; col < std::min(shape.width, cursor_width_); ++col) {
        const std::size_t from = static_cast<std::size_t>(row) * shape.width + col;
        if (from < shape.pixels.size()) {
          sized.pixels[static_cast<std::size_t>(row) * cursor_width_ + col] = shape.pixels[from];
        }
      }
    }
    WriteCommand(kCursorShape);
    PutU32(update_, sized.handle);
    update_.push_back(static_cast<std::uint8_t>(sized.hot_x));
    update_.push_back(static_cast<std::uint8_t>(sized.hot_y));
    update_.insert(update_.end(), sized.pixels.begin(), sized.pixels.end());
    cursors_.Add(std::move(sized));
  }
  WriteCommand(moved_locally ? kCursorMovedLocally : kCursorPosition);
  PutU32(update_, shape.handle);
  PutU16(update_, static_cast<std::uint32_t>(x));
  PutU16(update_, static_cast<std::uint32_t>(y));
}

std::optional<Bytes> tBasisShower::FinishUpdate(bool compress) {
  WriteCommand(kEndOfUpdate);
  // Uncompressed or short updates return the buffer as built.
  if (!compress || update_.size() < kMinCompressible) return update_;
  std::optional<Bytes> body;
  // Updates over kMaxInflated are not compressed. Those updates, and failed compressions, set
  // reinit_required_ and return nothing, leaving the caller to send a start command.
  if (update_.size() <= kMaxInflated) body = zipper_.Compress(update_);
  if (!body) {
    reinit_required_ = true;
    return std::nullopt;
  }
  Bytes out;
  // The four extra bytes are the command, the code and the 16-bit body length.
  out.reserve(body->size() + 4);
  out.push_back(kCommand);
  out.push_back(kCompressedUpdate);
  PutU16(out, static_cast<std::uint32_t>(body->size()));
  out.insert(out.end(), body->begin(), body->end());
  return out;
}

}  // namespace kx::screen
