#pragma once
// tWatchPaintBox: the remote screen on the watcher's side. It owns the decoder (tBasicWatcher),
// paints straight from the decoder's picture memory, and draws the remote cursor over it.
//
// Use: the session creates one view when this side starts watching, puts it into the viewer
// window, hands every received screen update to ProcessUpdate() and reads last_status() for the
// activity display. The viewer window sets the three switches (SetZoomed, SetFixedRatio,
// SetAutoScroll) and learns of every change through the options callback, so that its menu items
// stay checked right; it resizes itself to the remote size on the picture-reset callback. Remote
// control maps pointer positions with RemotePointAt() and tells the view with SetRemoteControl()
// and NotePointerSent() where the pointer is driven from.
//
// Painting: 1:1 with scroll bars, or zoomed to the client area with smoothing, with fixed ratio
// centred between margins filled with a grey diagonal-cross pattern. A changed row or tile
// repaints only the part of the view that shows it; the cursor's area is repainted only when its
// shape or drawing position changes. The cursor is laid over the picture at paint time and never
// written into the decoder's picture. A start command with a new size re-initialises everything.
//
// Main (GUI) thread only. The view lives as long as its Qt parent or owner keeps it.

#include <QAbstractScrollArea>
#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "screen/codec/basic_watcher.h"
#include "screen/view/watch_paint_box_interface.h"
#include "screen/view/watch_view_geometry.h"

namespace kx::screen {

class tWatchPaintBox : public QAbstractScrollArea,
                       public tWatchPaintBox_Interface,
                       private WatcherListener {
 public:
  // The pattern colour of the margins beside a fixed-ratio picture.
  static constexpr QRgb kMarginColour = 0xFF888888;

  explicit tWatchPaintBox(QWidget* parent = nullptr,
                          FineLiteralForm form = FineLiteralForm::kBase27);

  // Decodes one screen update and repaints what it changed. A bad update stops at its first fault
  // and returns the error; what was decoded before stays shown, and the caller should log the
  // error and ask the peer to re-initialise.
  UpdateError ProcessUpdate(std::span<const std::uint8_t> update);
  UpdateStatus last_status() const { return watcher_.last_status(); }
  // The block codec level for the next block codec start (from the agreed module version).
  void set_block_level(int level) { watcher_.set_block_level(level); }
  const tBasicWatcher& watcher() const { return watcher_; }
  // A copy of the remote screen as it is now, without border or cursor (the whiteboard's still
  // image).
  QImage CopyPicture() const;

  // tWatchPaintBox_Interface.
  void SetZoomed(bool on) override;
  void SetFixedRatio(bool on) override;
  void SetAutoScroll(bool on) override;
  void Reset() override;
  double HorizontalScale() const override { return geometry_.HorizontalScale(); }
  double VerticalScale() const override { return geometry_.VerticalScale(); }
  const ViewOptions& options() const override { return geometry_.options(); }

  const WatchViewGeometry& geometry() const { return geometry_; }

  // Called after every change of the three switches.
  void set_options_changed(std::function<void()> f) { options_changed_ = std::move(f); }
  // Called after a start command with the new remote size (the viewer window fits itself to it).
  void set_picture_reset(std::function<void(int width, int height)> f) {
    picture_reset_ = std::move(f);
  }
  // Called for each drag-and-drop notification (0x18-0x1B) of an update.
  void set_drag_drop(std::function<void(std::uint8_t code)> f) { drag_drop_ = std::move(f); }

  // The remote pixel under a point of the viewport (viewport() coordinates).
  ViewPoint RemotePointAt(QPoint viewport_point) const;
  // The viewport point over a remote pixel.
  QPoint ViewportPointOf(ViewPoint remote) const;

  // While remote control is active and the local pointer is over the picture, the local pointer
  // is hidden over the view and the remote cursor shape is drawn where it points; otherwise the
  // remote cursor is drawn at the position the peer reports and the view shows a cross-hair.
  void SetRemoteControl(bool active);
  bool remote_control() const { return remote_control_; }
  // Remote control reports each pointer position it sent (remote pixels). A cursor the remote user
  // moves more than 4 pixels away from it moves the local pointer after it.
  void NotePointerSent(ViewPoint remote) { last_sent_ = remote; }
  // Where the local pointer was last moved to follow the remote user, or (-100, -100); remote
  // control does not send the local move this causes back.
  ViewPoint follow_position() const { return follow_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // WatcherListener: called from inside ProcessUpdate.
  void PictureReset(int width, int height) override;
  void RowChanged(int row, int first_column, int end_column) override;
  void CursorChanged(bool moved_locally) override;
  void DragDropNotification(std::uint8_t code) override;
  void TilesChanged(int tile_row, int first_column, int count) override;

  // The screen part of the decoder's picture, wrapping its memory (valid until the next update).
  QImage ScreenImage() const;
  void Invalidate(const ViewRect& r);
  void LayoutChanged();
  void OptionsChanged();
  void RebuildCursorImage();
  // Works out where the cursor is drawn now and repaints old and new places if that changed.
  void RefreshCursor();
  // Where the cursor's hot spot is drawn, in remote pixels.
  ViewPoint CursorHotSpot() const;
  ViewRect CursorDrawRect() const;

  tBasicWatcher watcher_;
  WatchViewGeometry geometry_;
  QImage cursor_image_;  // ARGB32; null when the current handle has no shape
  std::uint32_t image_handle_ = 0;
  int cursor_hot_x_ = 0;
  int cursor_hot_y_ = 0;
  // What the last paint showed of the cursor: remote pixels covered and handle.
  ViewRect drawn_cursor_;
  std::uint32_t drawn_handle_ = 0;
  bool remote_control_ = false;
  std::optional<ViewPoint> local_pointer_;  // remote pixel under the local pointer, when over it
  std::optional<ViewPoint> last_sent_;
  ViewPoint follow_{-100, -100};
  std::function<void()> options_changed_;
  std::function<void(int, int)> picture_reset_;
  std::function<void(std::uint8_t)> drag_drop_;
};

}  // namespace kx::screen
