#pragma once
// tShowWorker: the showing side of screen sharing. It owns the capture thread (tSpyThread), which
// captures the shared screen from a ScreenSource, finds what the watcher does not have yet and
// encodes it into one update at a time, while the session's thread sends the previous one.
//
// How a program shares its screen:
//
//   tShowWorker worker(source, clock, settings, [&](auto f) { reactor.Post(std::move(f)); });
//   // for every record from the watcher (and once with no events when showing starts):
//   worker.SetPacing(pacing, room);  // the session's budget for the next update
//   std::span<const std::uint8_t> chunk = worker.NextChunk(decoded_watcher_events);
//   send chunk as the screen-data record (empty when busy)
//
// Threads. Every public member is called from the owner's (session) thread. The capture thread
// runs the cycles; the two hand over through the spy thread's idle and go events: while idle is
// set the owner swaps the output buffers and input queues and copies its requests (pacing,
// peer, options) into the cycle's copy; the cycle touches only its own buffer and queue. After
// each cycle the worker posts `update_ready` through `post`, the only way the capture thread
// reaches the owner, so the owner may push the next chunk without waiting for the watcher.
//
// Limits. Each update (or each block codec chunk) fits a 16-bit record length, the watcher's
// inflate bound and the room the session gives in SetPacing: the scan stops early instead. An
// update that cannot be delivered after the encoder state advanced (deflate over its limit)
// is dropped and forces a re-initialise, so the watcher's picture never drifts.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "screen/capture/row_scan.h"
#include "screen/capture/screen_source.h"
#include "screen/capture/spy_thread.h"
#include "screen/capture/update_pacing.h"
#include "screen/codec/basis_shower.h"
#include "screen/codec/block_encoder.h"

namespace kx::screen {

// TKXKompressionsVerfahren, the configured compression method.
enum class CompressionMethod { kAutoTrueColor = 0, k256Colors = 1, kKN1 = 2, kKN2 = 3 };

struct ShowSettings {
  CompressionMethod method = CompressionMethod::kAutoTrueColor;
  bool fast_refresh = false;  // stop passes at 60,000 bytes instead of the budget
  int every_nth_cycle = 1;    // capture only every n-th cycle (1 = every cycle)
  int cursor_width = 32;      // the cursor size announced in start commands
  int cursor_height = 32;
};

// What the session learnt about the watcher's program.
struct PeerInfo {
  int build = 0;             // peer build: fine literal form (FineLiteralFormForBuild)
  int desk_version = 1;      // agreed screen module version: block codec from 2, its level
  bool block_codec = false;  // the watcher decodes the block codec
};

class tShowWorker : private tBasisShower {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  // Replays the watcher's input events on the capture thread, once every update cycle, with no
  // events when none came (so the replay also sees local pointer moves and a withdrawn grant).
  using InputReplayer = std::function<void(std::span<const std::uint32_t>)>;

  // Starts the capture thread and requests the first update. `source` and `clock` must outlive
  // the worker; `post` must accept calls from the capture thread.
  tShowWorker(ScreenSource& source, const platform::MonotonicClock& clock, ShowSettings settings,
              Poster post, std::function<void()> update_ready = {}, InputReplayer input = {});
  // Waits for the running cycle to end and stops the thread.
  ~tShowWorker();

  // Peer facts for the next cycles.
  void SetPeer(const PeerInfo& peer);
  // Budget and compression for the next update; `room` bounds its size in bytes.
  void SetPacing(const Pacing& pacing, std::size_t room = kMaxInflated);

  // Queues the input events of the watcher's answer for the next cycle and returns the next
  // bytes to send: the rest of the update being sent, or, once that is done, the finished next
  // update. Empty when the capture thread is still busy (send an empty record then). The span
  // stays valid until the next call.
  std::span<const std::uint8_t> NextChunk(std::span<const std::uint32_t> events);

  // A shower option from the watcher: 2 asks for the block codec, -1 keeps the codec; any value
  // re-initialises both ends. Returns false when the thread did not become idle in time.
  bool SetOption(int value);

  // Captures the whole shared screen into full_frame() without encoding. Returns false when the
  // thread was busy or did not finish within ten seconds.
  bool StillImage();

  // A drag-and-drop notification (0x18, 0x19 or 0x1B) for the next update.
  void RequestNotification(std::uint8_t code);

  // The last captured screen and what the watcher is known to have, width x height words;
  // read only while idle() holds.
  const std::vector<PixelWord>& full_frame() const { return full_frame_; }
  const std::vector<PixelWord>& previous_frame() const { return previous_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool idle() const { return spy_->IsIdle(); }
  bool WaitIdle(std::chrono::milliseconds limit) { return spy_->WaitIdle(limit); }
  // How busy the line is, for the activity display, from the update last handed out: 4 quiet,
  // 3 (block codec from level 2) small, 1 busy. With the block codec from level 2 an update
  // under 1000 bytes counts as quiet only after more than five such updates in a row.
  int activity_level() const { return activity_level_; }
  ScanStop last_stop() const { return last_stop_; }

 private:
  // Owner's requests, copied into the cycle while the thread is idle.
  struct Request {
    Pacing pacing{20000, false};
    std::size_t room = kMaxInflated;
    PeerInfo peer;
    bool block_wanted = false;
    bool reinit = false;
  };
  struct Output {
    Bytes bytes;
    std::optional<std::size_t> block_item;  // offset of the block data item
    int block_level = 0;                    // 0: row codec
  };

  void Handover();
  void Cycle();
  void StillCycle(const ScreenGeometry& geometry);
  void UpdateCycle(const ScreenGeometry& geometry);
  bool NeedsReinit(const ScreenGeometry& geometry, bool block) const;
  void Reinit(const ScreenGeometry& geometry, bool block);
  void CaptureAll();
  void EncodeBlock();

  ScreenSource& source_;
  const platform::MonotonicClock& clock_;
  const ShowSettings settings_;
  Poster post_;
  std::function<void()> update_ready_;
  InputReplayer input_;

  // Owner's side.
  Request next_;
  std::vector<std::uint32_t> input_owner_;
  std::vector<Bytes> chunks_;
  std::size_t chunk_pos_ = 0;
  Output sending_;
  int activity_level_ = 4;
  int small_block_updates_ = 0;

  // Capture thread's side (touched by the owner only while idle).
  Request cycle_;
  std::vector<std::uint32_t> input_cycle_;
  Output building_;
  RowScan scan_;
  ScanStop last_stop_ = ScanStop::kComplete;
  std::unique_ptr<BlockEncoder> block_encoder_;
  ScreenGeometry geometry_;
  int width_ = 0;
  int height_ = 0;
  bool block_active_ = false;
  bool initialised_ = false;
  bool reinit_pending_ = true;
  std::uint64_t cycle_count_ = 0;
  std::vector<PixelWord> previous_;
  std::vector<PixelWord> full_frame_;

  std::atomic<std::uint32_t> notifications_{0};
  std::atomic<bool> still_requested_{false};
  std::unique_ptr<tSpyThread> spy_;  // last: stopped first
};

}  // namespace kx::screen
