/*
 * Decodes screen-update bytes from the peer into a picture. Parse walks an update item by item.
 * Row records go through DecodeRecord, which keeps each record's bytes in history_ so that a later
 * repeat can reapply them. Commands set the row position, cursor data or codec mode, or collect
 * block data until a completion command decodes it. A compressed command inflates its body and
 * parses it once more with nesting refused. Start switches between row and block mode and discards
 * history, cursors and pending block data.
 */
#include "screen/codec/basic_watcher.h"

#include <memory>

namespace kx::screen {
namespace {

// Reads little-endian fields at the caller's position, which it advances; callers check Has before
// each read.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> d, std::size_t& pos) : d_(d), pos_(pos) {}
  bool Has(std::size_t n) const { return d_.size() - pos_ >= n; }
  std::uint32_t U8() { return d_[pos_++]; }
  std::uint32_t U16() {
    const std::uint32_t v = d_[pos_] | (static_cast<std::uint32_t>(d_[pos_ + 1]) << 8);
    pos_ += 2;
    return v;
  }
  // Two U16 reads, low half first: the bytes 01 02 03 04 give 0x04030201.
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    return lo | (U16() << 16);
  }

 private:
  std::span<const std::uint8_t> d_;
  std::size_t& pos_;
};

// UpdateError has no separate values for position and code faults, so both become kBadRowRecord.
UpdateError FromRowError(RowRecordError e) {
  switch (e) {
    case RowRecordError::kNone:
      return UpdateError::kNone;
    case RowRecordError::kTruncated:
      return UpdateError::kTruncated;
    case RowRecordError::kOutsidePicture:
      return UpdateError::kOutsidePicture;
    case RowRecordError::kBadPosition:
    case RowRecordError::kBadCode:
      break;
  }
  return UpdateError::kBadRowRecord;
}

}  // namespace

std::string_view ToString(UpdateError e) {
  switch (e) {
    case UpdateError::kNone:
      return "ok";
    case UpdateError::kTruncated:
      return "update truncated";
    case UpdateError::kBadItem:
      return "unknown item in update";
    case UpdateError::kBadRowRecord:
      return "invalid row record";
    case UpdateError::kOutsidePicture:
      return "row record outside the picture";
    case UpdateError::kBadRepeat:
      return "repeated record not available";
    case UpdateError::kBadGeometry:
      return "invalid screen or cursor size";
    case UpdateError::kBadCursor:
      return "invalid cursor image";
    case UpdateError::kBadCompression:
      return "invalid compressed update";
    case UpdateError::kNestedCompression:
      return "nested compressed update";
    case UpdateError::kBadBlockData:
      return "invalid block data";
  }
  // Reached only for values outside the enum.
  return "unknown error";
}

// Until the first start command, the picture is 640x480.
tBasicWatcher::tBasicWatcher(WatcherListener* listener, FineLiteralForm form)
    : listener_(listener), form_(form), picture_(kInitialWidth, kInitialHeight) {}

void tBasicWatcher::Reset() {
  history_.Clear();
  cursors_.Clear();
  place_ = RowPlace{};
}

void tBasicWatcher::Start(int width, int height, int cursor_width, int cursor_height, bool block) {
  if (block) {
    // In block mode the block decoder holds the picture, so picture_ is emptied.
    block_ = std::make_unique<BlockDecoder>(block_level_, width, height);
    picture_ = WatchPicture();
  } else {
    block_.reset();
    picture_ = WatchPicture(width, height);
  }
  // Block data pending from the previous mode is dropped; history and cursor shapes go through
  // Reset.
  block_data_.clear();
  screen_width_ = width;
  screen_height_ = height;
  cursor_width_ = cursor_width;
  cursor_height_ = cursor_height;
  Reset();
  if (listener_) listener_->PictureReset(width, height);
}

UpdateError tBasicWatcher::ProcessUpdate(std::span<const std::uint8_t> update) {
  bool detailed = false;
  const UpdateError e = Parse(update, false, detailed);
  // Sizes are those of the update as received: 999 bytes is always small, while 1000 bytes counts
  // as detailed when a fine record or block data was decoded.
  last_status_ = update.size() < 1000 ? UpdateStatus::kSmall
                 : detailed           ? UpdateStatus::kDetailed
                                      : UpdateStatus::kNormal;
  return e;
}

UpdateError tBasicWatcher::DecodeBlockData() {
  // The collected data is cleared even when decoding fails, and tiles decoded before a fault are
  // still reported.
  if (!block_) return UpdateError::kBadBlockData;
  std::vector<TileRun> runs;
  const BlockError e = block_->Decode(block_data_, &runs);
  block_data_.clear();
  if (listener_) {
    for (const TileRun& r : runs) listener_->TilesChanged(r.tile_row, r.first_column, r.count);
  }
  return e == BlockError::kNone ? UpdateError::kNone : UpdateError::kBadBlockData;
}

UpdateError tBasicWatcher::ApplyRecord(const RecordHistory::Record& record, bool& detailed) {
  // A kept record is decoded from its first byte against the current row place; the caller's
  // position does not move.
  const RowRecordResult r = DecodeRowRecord(*record, 0, form_, place_, picture_);
  if (r.error != RowRecordError::kNone) return FromRowError(r.error);
  detailed = detailed || r.fine;
  if (listener_ && r.end_column > r.first_column) {
    listener_->RowChanged(r.row, r.first_column, r.end_column);
  }
  return UpdateError::kNone;
}

UpdateError tBasicWatcher::DecodeRecord(std::span<const std::uint8_t> data, std::size_t& pos,
                                        bool& detailed) {
  // A repeat is the marker byte followed by a 32-bit key into the history.
  if (data[pos] == kRepeatedRecord) {
    ++pos;
    Reader in(data, pos);
    if (!in.Has(4)) return UpdateError::kTruncated;
    RecordHistory::Record record = history_.Get(in.U32());
    if (!record) return UpdateError::kBadRepeat;
    // The repeated record is added again, so it becomes the newest entry, just as a fresh record
    // would.
    history_.Add(record);
    return ApplyRecord(record, detailed);
  }
  // Find the record's extent first so that it can be kept for later repeats.
  const RowRecordResult r = DecodeRowRecord(data, pos, form_, place_, picture_);
  if (r.error != RowRecordError::kNone) return FromRowError(r.error);
  // Only the bytes the decoder consumed, [pos, r.end), are kept.
  history_.Add(std::make_shared<const Bytes>(data.begin() + static_cast<std::ptrdiff_t>(pos),
                                             data.begin() + static_cast<std::ptrdiff_t>(r.end)));
  pos = r.end;
  detailed = detailed || r.fine;
  if (listener_ && r.end_column > r.first_column) {
    listener_->RowChanged(r.row, r.first_column, r.end_column);
  }
  return UpdateError::kNone;
}

UpdateError tBasicWatcher::Parse(std::span<const std::uint8_t> data, bool inflated,
                                 bool& detailed) {
  std::size_t pos = 0;
  Reader in(data, pos);
  // pos is shared with `in` and advanced by DecodeRecord, so every branch leaves it at the next
  // item.
  while (pos < data.size()) {
    const std::uint8_t item = data[pos];
    if (item == kFineRecord || item == kCoarseRecord || item == kRepeatedRecord) {
      if (UpdateError e = DecodeRecord(data, pos, detailed); e != UpdateError::kNone) return e;
      continue;
    }
    if (item != kCommand) return UpdateError::kBadItem;
    ++pos;
    if (!in.Has(1)) return UpdateError::kTruncated;
    const std::uint8_t code = static_cast<std::uint8_t>(in.U8());
    switch (code) {
      case kEndOfUpdate:
        // Any bytes after the end marker are ignored.
        return UpdateError::kNone;
      case kCompressedUpdate: {
        // Only one level of compression is allowed, so inflated data cannot expand a second time.
        if (inflated) return UpdateError::kNestedCompression;
        if (!in.Has(2)) return UpdateError::kTruncated;
        const std::size_t length = in.U16();
        if (!in.Has(length)) return UpdateError::kTruncated;
        const std::optional<Bytes> raw = zipper_.Inflate(data.subspan(pos, length));
        if (!raw) return UpdateError::kBadCompression;
        // The inner parse's result ends the outer one; bytes after the compressed body are never
        // read.
        return Parse(*raw, true, detailed);
      }
      case kRowPosition: {
        if (!in.Has(4)) return UpdateError::kTruncated;
        const int row = static_cast<int>(in.U16());
        const int column = static_cast<int>(in.U16());
        // A row or column of kMaxScreenSide or more is refused before place_ changes.
        if (row >= kMaxScreenSide || column >= kMaxScreenSide) return UpdateError::kBadRowRecord;
        place_ = RowPlace{row, column};
        break;
      }
      case kCursorShape: {
        // The image size comes from the last start command, not from the shape: at 32x32 the
        // command carries 6 + 1024 bytes.
        const std::size_t size = static_cast<std::size_t>(cursor_width_) * cursor_height_;
        if (!in.Has(6 + size)) return UpdateError::kTruncated;
        tCursorData c;
        c.handle = in.U32();
        c.hot_x = static_cast<int>(in.U8());
        c.hot_y = static_cast<int>(in.U8());
        c.width = cursor_width_;
        c.height = cursor_height_;
        c.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                        data.begin() + static_cast<std::ptrdiff_t>(pos + size));
        pos += size;
        for (std::uint8_t b : c.pixels) {
          // The shape is stored only when every byte is in range, so a bad image leaves the cache
          // unchanged.
          if (b > kTransparentCursorByte) return UpdateError::kBadCursor;
        }
        cursors_.Add(std::move(c));
        break;
      }
      case kCursorPosition:
      case kCursorMovedLocally:
        if (!in.Has(8)) return UpdateError::kTruncated;
        // Both commands share one layout: the handle, then x and y as 16-bit values.
        cursor_handle_ = in.U32();
        cursor_x_ = static_cast<int>(in.U16());
        cursor_y_ = static_cast<int>(in.U16());
        if (listener_) listener_->CursorChanged(code == kCursorMovedLocally);
        break;
      case kRowCodecStart:
      case kBlockCodecStart: {
        if (!in.Has(8)) return UpdateError::kTruncated;
        const int w = static_cast<int>(in.U16()), h = static_cast<int>(in.U16());
        const int cw = static_cast<int>(in.U16()), ch = static_cast<int>(in.U16());
        // Cursor sides of 0 pass; only the screen sides must be at least 1.
        if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide || cw > kMaxCursorSide ||
            ch > kMaxCursorSide) {
          return UpdateError::kBadGeometry;
        }
        Start(w, h, cw, ch, code == kBlockCodecStart);
        break;
      }
      case kDragNotify18:
      case kDragNotify19:
      case kDragNotify1A:
      case kDragNotify1B:
        if (listener_) listener_->DragDropNotification(code);
        break;
      case kBlockData: {
        if (!in.Has(4)) return UpdateError::kTruncated;
        const std::size_t length = in.U32();
        if (!in.Has(length)) return UpdateError::kTruncated;
        // The cap is written as a subtraction, so that length plus the data already held cannot
        // wrap; block_data_ never exceeds kMaxBlockData.
        if (!block_ || length > kMaxBlockData - block_data_.size()) {
          return UpdateError::kBadBlockData;
        }
        block_data_.insert(block_data_.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                           data.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
        break;
      }
      case kBlockDataComplete:
        if (UpdateError e = DecodeBlockData(); e != UpdateError::kNone) return e;
        // Any decoded block data marks the update as detailed.
        detailed = true;
        break;
      default:
        break;  // unknown commands carry no fields
    }
  }
  return UpdateError::kNone;
}

}  // namespace kx::screen
