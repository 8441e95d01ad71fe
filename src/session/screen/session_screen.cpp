/*
 * Runs both directions of screen sharing for the session. For showing, StartShower builds an
 * optional Replay and a tShowWorker. Each FirstUpdate or NextUpdate then refreshes the grant,
 * reports size and replay-count changes, decodes the watcher's input into events_ and returns the
 * worker's next chunk. The grant and the replay count cross to the capture thread only as atomics.
 * For watching, StartViewer resets the view, and ConsumeUpdate feeds it each update and returns
 * its queued input.
 */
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
  // Holds a reference to the owner's atomic, so ControlPermitted sees grant changes made after
  // construction.
  WholeDesktopHost(const std::atomic<bool>& granted, WhiteboardInput* whiteboard)
      : granted_(granted), whiteboard_(whiteboard) {}
  bool ControlPermitted() override { return granted_; }
  bool WholeDesktopShared() override { return true; }
  kc::ScreenPoint SharedOrigin() override { return {}; }
  bool InputAllowedAt(kc::ScreenPoint) override { return true; }
  bool OverUnsharedWindow(kc::ScreenPoint) override { return false; }
  bool OverPanel(kc::ScreenPoint) override { return false; }
  bool ForegroundShared() override { return true; }
  // This is false whenever there is no whiteboard.
  bool WhiteboardTakesPointer() override { return whiteboard_ && whiteboard_->TakesPointer(); }
  void WhiteboardPointer(kc::MouseAction action, kc::ScreenPoint at) override {
    if (whiteboard_) whiteboard_->Pointer(action, at);
  }
  void ShareNextMonitor() override {}
  void DragCommand(int) override {}

 private:
  const std::atomic<bool>& granted_;
  WhiteboardInput* whiteboard_;
};

// Stands in for the injector where the screen is generated: only the whiteboard takes input.
class NoInjection final : public kc::InputInjector {
 public:
  void InjectMouse(kc::MouseAction, kc::ScreenPoint) override {}
  void InjectKey(int, bool) override {}
  kc::PointerState QueryPointer() override { return {}; }
  void SimulateCtrlAltDel() override {}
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
  Replay(kc::InputInjector* injector, kc::ArrowDisplay* arrows, WhiteboardInput* whiteboard,
         const kc::ReplaySettings& settings, const std::atomic<bool>& granted,
         std::atomic<std::uint64_t>& replayed, const platform::MonotonicClock& clock)
      : host_(granted, whiteboard),
        injects_(injector != nullptr),
        granted_(granted),
        replayed_(replayed),
        replayer_(injector ? *injector : no_injection_, host_, arrows ? *arrows : no_arrows_, clock,
                  settings) {}

  // Every update cycle, also without events: a withdrawn grant releases what the watcher held
  // without waiting for its next input.
  void Batch(std::span<const std::uint32_t> events) {
    // The atomic is read once, so the release check, the stored state and the count all use the
    // same value.
    const bool granted = granted_;
    // Only a change from granted to not granted releases anything. was_granted_ starts false, so a
    // grant that is off from the start releases nothing.
    if (was_granted_ && !granted) replayer_.ReleaseAll(true);
    was_granted_ = granted;
    const kc::BatchResult result = replayer_.ReplayBatch(events);
    // Without an injector only the whiteboard takes input: nothing counts as replayed.
    if (granted && injects_) replayed_ += events.size();
    // The next capture should show what the input did.
    if (result.pause) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Only once the capture thread has stopped.
  void ReleaseAll() { replayer_.ReleaseAll(true); }

 private:
  WholeDesktopHost host_;
  const bool injects_;
  NoArrows no_arrows_;
  NoInjection no_injection_;
  const std::atomic<bool>& granted_;
  std::atomic<std::uint64_t>& replayed_;
  kc::InputReplayer replayer_;
  bool was_granted_ = false;
};

SessionScreen::SessionScreen(const platform::MonotonicClock& clock, ks::tShowWorker::Poster post,
                             Devices devices, Observer observer)
    : clock_(clock),
      post_(std::move(post)),
      devices_(std::move(devices)),
      observer_(std::move(observer)) {}

SessionScreen::~SessionScreen() {
  // Showing stops before viewing; each Stop does nothing when its side never started.
  StopShower();
  StopViewer();
}

void SessionScreen::StartShower(std::int32_t agreed_build) {
  StopShower();
  // Without a source no worker exists, so Showing() stays false and Chunk returns empty updates.
  if (!devices_.source) return;
  if (devices_.injector || devices_.whiteboard) {
    replay_ = std::make_unique<Replay>(devices_.injector.get(), devices_.arrows.get(),
                                       devices_.whiteboard, replay_settings_, granted_, replayed_,
                                       clock_);
  }
  ks::tShowWorker::InputReplayer input;
  // The raw pointer stays valid because StopShower destroys the worker before the replay.
  if (replay_)
    input = [replay = replay_.get()](std::span<const std::uint32_t> e) { replay->Batch(e); };
  worker_ = std::make_unique<ks::tShowWorker>(*devices_.source, clock_, ks::ShowSettings{}, post_,
                                              std::function<void()>{}, std::move(input));
  ks::PeerInfo peer;
  peer.build = agreed_build;
  worker_->SetPeer(peer);
  // Zeroing makes the first known size of this showing reach observer_.showing, even when it
  // matches the last one.
  reported_width_ = 0;
  reported_height_ = 0;
}

std::vector<std::uint8_t> SessionScreen::FirstUpdate(std::size_t budget) {
  // The grant query runs on the main thread, and its answer goes into the atomic that the capture
  // thread reads.
  ReadGrant();
  return Chunk({}, budget);
}

std::vector<std::uint8_t> SessionScreen::NextUpdate(std::span<const std::uint8_t> watcher_data,
                                                    std::size_t budget) {
  ReadGrant();
  return Chunk(watcher_data, budget);
}

void SessionScreen::ReadGrant() {
  if (grant_query_) granted_ = grant_query_();
}

std::vector<std::uint8_t> SessionScreen::Chunk(std::span<const std::uint8_t> watcher_data,
                                               std::size_t budget) {
  if (!worker_) return {};
  // The room is the smaller of the caller's budget and kMaxInflated. The same value is passed both
  // as the pacing budget and as SetPacing's second argument.
  const std::size_t room = std::min(budget, ks::kMaxInflated);
  // Before the next cycle starts: the size is read only while the capture thread is idle.
  ReportProgress();
  worker_->SetPacing(ks::Pacing{room, pacing_.compression_allowed}, room);
  // A payload that does not decode is dropped whole: its words cannot be trusted to line up.
  events_.clear();
  // Clearing first keeps the previous record's events from being handed on again.
  const kc::WatcherDataError error = kc::DecodeWatcherData(watcher_data, events_);
  if (error != kc::WatcherDataError::kNone) {
    Log("screen: bad input from the peer: " + std::string(kc::ToString(error)));
  }
  const std::span<const std::uint8_t> chunk = worker_->NextChunk(events_);
  return {chunk.begin(), chunk.end()};
}

void SessionScreen::ReportProgress() {
  // A width of 0 means the worker has no size yet. The observer hears of a size only when it
  // changes.
  if (worker_->idle() && worker_->width() > 0 &&
      (worker_->width() != reported_width_ || worker_->height() != reported_height_)) {
    reported_width_ = worker_->width();
    reported_height_ = worker_->height();
    if (observer_.showing) observer_.showing(reported_width_, reported_height_);
  }
  // The observer gets the running total, not the increase, and only when the total changed.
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
  // The value is passed on as a signed number; a refusal is only logged.
  if (worker_ && !worker_->SetOption(static_cast<std::int32_t>(value))) {
    Log("screen: the capture thread did not take the shower option");
  }
}

void SessionScreen::StopShower() {
  // The worker goes first, so the capture thread has stopped replaying when ReleaseAll runs, as
  // Replay::ReleaseAll requires.
  worker_.reset();
  if (replay_) replay_->ReleaseAll();
  replay_.reset();
}

void SessionScreen::StartViewer(std::int32_t agreed_build) {
  // watching_ is set even without a view, so Watching() reports true while updates are dropped.
  watching_ = true;
  if (devices_.view) {
    devices_.view->StartWatching(ks::FineLiteralFormForBuild(agreed_build));
  }
  if (observer_.watching) observer_.watching();
}

std::vector<std::uint8_t> SessionScreen::FirstViewerAnswer() {
  // Input queued before the first update goes out as the first answer; without a view the answer
  // is empty.
  return devices_.view ? devices_.view->Input().TakeInput() : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> SessionScreen::ConsumeUpdate(std::span<const std::uint8_t> update) {
  ScreenView* view = devices_.view.get();
  if (!view || !watching_) return {};
  // An empty update is not decoded, but the queued input is still taken and returned.
  if (!update.empty()) {
    const ks::UpdateError error = view->ProcessUpdate(update);
    if (error != ks::UpdateError::kNone) {
      Log("screen: bad update from the peer: " + std::string(ks::ToString(error)));
    }
  }
  return view->Input().TakeInput();
}

void SessionScreen::StopViewer() {
  if (watching_ && devices_.view) devices_.view->StopWatching();
  watching_ = false;
}

void SessionScreen::SetInputNotice(std::function<void()> notice) {
  if (devices_.view) devices_.view->SetInputNotice(std::move(notice));
}

void SessionScreen::Log(std::string_view line) const {
  if (observer_.log) observer_.log(line);
}

}  // namespace kx::session::screen
