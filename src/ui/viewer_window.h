#pragma once
// ViewerWindow: the consultant's window onto the participant's screen while the session
// watches. It holds a tWatchPaintBox fed with the screen updates and turns the consultant's keys,
// mouse and wheel over the picture into remote input (WatcherInput) for the next answer. Its
// title names the session. When the first picture arrives it logs "Viewer: <W>x<H>". Every
// input it queues is announced through the input notice, so that the session need not wait
// for its next cycle to carry it.
// Main (GUI) thread only.

#include <QWidget>
#include <functional>
#include <string_view>

#include "screen/view/watch_paint_box.h"
#include "session/screen/screen_view.h"

namespace kx::ui {

class ViewerWindow final : public QWidget, public session::screen::ScreenView {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  ViewerWindow(const QString& title, LogSink log);

  void StartWatching(screen::FineLiteralForm form) override;
  screen::UpdateError ProcessUpdate(std::span<const std::uint8_t> update) override;
  screen::control::WatcherInput& Input() override { return input_; }
  void StopWatching() override;
  void SetInputNotice(std::function<void()> notice) override { input_notice_ = std::move(notice); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint RemoteAt(QPointF viewport_point) const;
  void NoteInput() const;

  LogSink log_;
  std::function<void()> input_notice_;
  screen::tWatchPaintBox* box_ = nullptr;  // owned by this window
  screen::control::WatcherInput input_;
  bool picture_logged_ = false;
};

}  // namespace kx::ui
