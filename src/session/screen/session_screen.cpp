#include "session/screen/session_screen.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "screen/control/arrow_display.h"
#include "screen/control/input_replayer.h"
#include "screen/control/replay_host.h"
#include "screen/control/watcher_data.h"

namespace kx::session::screen {
namespace {

namespace ks = kx::screen;
namespace kc = kx::screen::control;

// The whole desktop is shared and open to input; only the grant decides.
class WholeDesktopHost final : public kc::ReplayHost {
 public:
  explicit WholeDesktopHost(const std::atomic<bool>& granted) : granted_(granted) {}
  bool ControlPermitted() override { return granted_; }
  bool WholeDesktopShared() override { return true; }
  kc::ScreenPoint SharedOrigin() override { return {}; }
  bool InputAllowedAt(kc::ScreenPoint) override { return true; }
  bool OverUnsharedWindow(kc::ScreenPoint) override { return false; }
  bool OverPanel(kc::ScreenPoint) override { return false; }
  bool ForegroundShared() override { return true; }
  bool WhiteboardTakesPointer() override { return false; }
  void WhiteboardPointer(kc::MouseAction, kc::ScreenPoint) override {}
  void ShareNextMonitor() override {}
  void DragCommand(int) override {}

 private:
  const std::atomic<bool>& granted_;
};

// Without a display for them, pointing has no visible effect.
class NoArrows final : public kc::ArrowDisplay {
 public:
  void PointAt(int, kc::ScreenPoint) override {}
};

}  // namespace

// The replay state of one showing, used on the capture thread only.
class SessionScreen::Replay {
 public:
  Replay(kc::InputInjector& injector, kc::ArrowDisplay* arrows, const kc::ReplaySettings& settings,
         const std::atomic<bool>& granted, std::atomic<std::uint64_t>& replayed,
         const platform::MonotonicClock& clock)
      : host_(granted),
        granted_(granted),
        replayed_(replayed),
        replayer_(injector, host_, arrows ? *arrows : no_arrows_, clock, settings) {}

  // Every update cycle, also without events: a withdrawn grant releases what the watcher held
  // without waiting for its next input.
  void Batch(std::span<const std::uint32_t> events) {
    const bool granted = granted_;
    if (was_granted_ && !granted) replayer_.ReleaseAll(true);
    was_granted_ = granted;
    const kc::BatchResult result = replayer_.ReplayBatch(events);
    if (granted) replayed_ += events.size();
    // The next capture should show what the input did.
    if (result.pause) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Only once the capture thread has stopped.
  void ReleaseAll() { replayer_.ReleaseAll(true); }

 private:
  WholeDesktopHost host_;
  NoArrows no_arrows_;
  const std::atomic<bool>& granted_;
  std::atomic<std::uint64_t>& replayed_;
  kc::InputReplayer replayer_;
  bool was_granted_ = false;
};

SessionScreen::SessionScreen(const platform::MonotonicClock& clock, ks::ShowWorker::Poster post,
                             ks::ScreenSource* source, kc::InputInjector* injector,
                             ScreenView* view, Observer observer)
    : clock_(clock),
      post_(std::move(post)),
      source_(source),
      injector_(injector),
      view_(view),
      observer_(std::move(observer)) {}

SessionScreen::~SessionScreen() {
  StopShower();
  StopViewer();
}

void SessionScreen::StartShower() {
  StopShower();
  if (!source_) return;
  if (injector_) {
    replay_ = std::make_unique<Replay>(*injector_, arrows_, replay_settings_, granted_, replayed_,
                                       clock_);
  }
  ks::ShowWorker::InputReplayer input;
  if (replay_)
    input = [replay = replay_.get()](std::span<const std::uint32_t> e) { replay->Batch(e); };
  worker_ = std::make_unique<ks::ShowWorker>(*source_, clock_, ks::ShowSettings{}, post_,
                                             std::function<void()>{}, std::move(input));
  ks::PeerInfo peer;
  peer.build = agreed_build_;
  worker_->SetPeer(peer);
  reported_width_ = 0;
  reported_height_ = 0;
}

std::vector<std::uint8_t> SessionScreen::FirstUpdate(std::size_t budget) {
  return Chunk({}, budget);
}

std::vector<std::uint8_t> SessionScreen::NextUpdate(std::span<const std::uint8_t> watcher_data,
                                                    std::size_t budget) {
  return Chunk(watcher_data, budget);
}

std::vector<std::uint8_t> SessionScreen::Chunk(std::span<const std::uint8_t> watcher_data,
                                               std::size_t budget) {
  if (!worker_) return {};
  const std::size_t room = std::min(budget, ks::kMaxInflated);
  // Before the next cycle starts: the size is read only while the capture thread is idle.
  ReportProgress();
  worker_->SetPacing(ks::Pacing{room, pacing_.compression_allowed}, room);
  // A payload that does not decode is dropped whole: its words cannot be trusted to line up.
  events_.clear();
  const kc::WatcherDataError error = kc::DecodeWatcherData(watcher_data, events_);
  if (error != kc::WatcherDataError::kNone) {
    Log("screen: bad input from the peer: " + std::string(kc::ToString(error)));
  }
  const std::span<const std::uint8_t> chunk = worker_->NextChunk(events_);
  return {chunk.begin(), chunk.end()};
}

void SessionScreen::ReportProgress() {
  if (worker_->idle() && worker_->width() > 0 &&
      (worker_->width() != reported_width_ || worker_->height() != reported_height_)) {
    reported_width_ = worker_->width();
    reported_height_ = worker_->height();
    if (observer_.showing) observer_.showing(reported_width_, reported_height_);
  }
  const std::uint64_t events = replayed_;
  if (events != reported_events_) {
    reported_events_ = events;
    if (observer_.input) observer_.input(events);
  }
}

void SessionScreen::RestartCapture() {
  if (worker_) worker_->SetOption(-1);
}

void SessionScreen::SetShowerOption(std::uint32_t value) {
  if (worker_ && !worker_->SetOption(static_cast<std::int32_t>(value))) {
    Log("screen: the capture thread did not take the shower option");
  }
}

void SessionScreen::StopShower() {
  worker_.reset();
  if (replay_) replay_->ReleaseAll();
  replay_.reset();
}

void SessionScreen::StartViewer() {
  watching_ = true;
  if (view_) {
    view_->StartWatching(ks::FineLiteralFormForBuild(agreed_build_));
  }
  if (observer_.watching) observer_.watching();
}

std::vector<std::uint8_t> SessionScreen::FirstViewerAnswer() {
  return view_ ? view_->Input().TakeInput() : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> SessionScreen::ConsumeUpdate(std::span<const std::uint8_t> update) {
  if (!view_ || !watching_) return {};
  if (!update.empty()) {
    const ks::UpdateError error = view_->ProcessUpdate(update);
    if (error != ks::UpdateError::kNone) {
      Log("screen: bad update from the peer: " + std::string(ks::ToString(error)));
    }
  }
  return view_->Input().TakeInput();
}

void SessionScreen::StopViewer() {
  if (watching_ && view_) view_->StopWatching();
  watching_ = false;
}

void SessionScreen::Log(std::string_view line) const {
  if (observer_.log) observer_.log(line);
}

}  // namespace kx::session::screen
