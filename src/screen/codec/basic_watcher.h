#pragma once
// tBasicWatcher: the decoding side of screen sharing. It applies screen updates to a picture of
// the remote screen and tells a listener what changed; drawing is left to the view. A row codec
// start (0x08) puts it in row mode with its own picture; a block codec start (0x82) in block mode,
// where block data collected between 0x80 and 0x81 goes to a BlockDecoder of the level set by
// set_block_level().
//
// Every update comes from the peer and is treated as hostile: sizes are capped before anything is
// allocated, positions, runs, repeat distances, cursor images and inflated sizes are checked, and
// nothing is ever written outside the picture. A bad update stops at the first fault and returns
// an error; the picture keeps what was decoded before it. The caller should then log the error and
// ask the shower to re-initialise, which resets both ends. Single-threaded.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "screen/codec/block_decoder.h"
#include "screen/codec/cursor_cache.h"
#include "screen/codec/record_history.h"
#include "screen/codec/row_encoder.h"
#include "screen/codec/row_record_decoder.h"
#include "screen/codec/sync_zipper.h"
#include "screen/codec/watch_picture.h"

namespace kx::screen {

// What the decoder reports while it applies an update. All calls come from ProcessUpdate.
class WatcherListener {
 public:
  virtual ~WatcherListener() = default;
  // A start command set a new size; the whole picture is black and must be redrawn.
  virtual void PictureReset(int /*width*/, int /*height*/) {}
  // Pixels [first_column, end_column) of a row changed.
  virtual void RowChanged(int /*row*/, int /*first_column*/, int /*end_column*/) {}
  // The cursor handle or position changed (command 0x09 when moved_locally).
  virtual void CursorChanged(bool /*moved_locally*/) {}
  // A drag-and-drop notification (0x18-0x1B).
  virtual void DragDropNotification(std::uint8_t /*code*/) {}
  // Block mode: tiles [first_column, first_column + count) of a tile row changed; tile (c, r)
  // covers the screen pixels from (8 (c - 1), 8 (r - 1)).
  virtual void TilesChanged(int /*tile_row*/, int /*first_column*/, int /*count*/) {}
};

enum class UpdateError {
  kNone,
  kTruncated,          // an item or field runs past the end of the data
  kBadItem,            // an item starts with a byte other than 0xFB-0xFE
  kBadRowRecord,       // a row record's position or codes are invalid
  kOutsidePicture,     // a row record would write outside the picture
  kBadRepeat,          // a repeated record refers to a record not kept
  kBadGeometry,        // a start command's size is 0 or beyond the supported limits
  kBadCursor,          // a cursor image holds a byte above 216
  kBadCompression,     // inflate failed, did not consume its input or exceeded its bound
  kNestedCompression,  // a compressed update holds another compressed update
  kBadBlockData,       // block data without a block codec start, beyond its bound, or invalid
};

std::string_view ToString(UpdateError e);

// How busy the last update was, for the activity display.
enum class UpdateStatus { kNormal = 0, kDetailed = 1, kSmall = 2 };

class tBasicWatcher {
 public:
  static constexpr int kInitialWidth = 640;
  static constexpr int kInitialHeight = 480;
  // Cursor images larger than this per side are refused.
  static constexpr int kMaxCursorSide = 256;
  // The most block data one update may collect before it is decoded.
  static constexpr std::size_t kMaxBlockData = 4u << 20;

  // `listener` may be null; it must outlive the watcher otherwise.
  explicit tBasicWatcher(WatcherListener* listener = nullptr,
                         FineLiteralForm form = FineLiteralForm::kBase27);

  UpdateError ProcessUpdate(std::span<const std::uint8_t> update);

  // Forgets decoded history and cursor shapes (the picture stays).
  void Reset();

  // The block codec level (1-3) the next block codec start uses; the caller derives it from the
  // agreed module version.
  void set_block_level(int level) { block_level_ = level; }

  // The picture: in block mode the block decoder's, whose width and height are those of the tile
  // grid (at least the screen's).
  const WatchPicture& picture() const { return block_ ? block_->display() : picture_; }
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  bool block_mode() const { return block_ != nullptr; }
  UpdateStatus last_status() const { return last_status_; }
  const tCursorCache& cursors() const { return cursors_; }
  std::uint32_t cursor_handle() const { return cursor_handle_; }
  int cursor_x() const { return cursor_x_; }
  int cursor_y() const { return cursor_y_; }
  int cursor_width() const { return cursor_width_; }
  int cursor_height() const { return cursor_height_; }

 private:
  UpdateError Parse(std::span<const std::uint8_t> data, bool inflated, bool& detailed);
  UpdateError DecodeRecord(std::span<const std::uint8_t> data, std::size_t& pos, bool& detailed);
  UpdateError ApplyRecord(const RecordHistory::Record& record, bool& detailed);
  void Start(int width, int height, int cursor_width, int cursor_height, bool block);
  UpdateError DecodeBlockData();

  WatcherListener* listener_;
  FineLiteralForm form_;
  WatchPicture picture_;
  int screen_width_ = kInitialWidth;
  int screen_height_ = kInitialHeight;
  int block_level_ = 1;
  std::unique_ptr<BlockDecoder> block_;
  Bytes block_data_;
  RowPlace place_;
  RecordHistory history_;
  tCursorCache cursors_;
  tSyncZipper zipper_;
  std::uint32_t cursor_handle_ = 0;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  int cursor_width_ = 32;
  int cursor_height_ = 32;
  UpdateStatus last_status_ = UpdateStatus::kNormal;
};

}  // namespace kx::screen
