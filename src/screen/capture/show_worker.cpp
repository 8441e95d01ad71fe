/*
 * Runs the shower's capture cycles on a tSpyThread and hands finished updates to the session
 * thread. The owner collects watcher input in input_owner_ and requests in next_. NextChunk hands
 * out the chunks of the update in sending_. Once those are used up and the thread is idle,
 * Handover swaps sending_ with building_, copies next_ into cycle_ and restarts the thread. Each
 * cycle replays the queued input, picks the block or row codec, re-initialises when geometry,
 * codec or a request demand it, captures and encodes, appends the cursor and leaves the finished
 * bytes in building_.
 */
#include "screen/capture/show_worker.h"

#include <algorithm>

#include "screen/capture/block_update_chunks.h"

namespace kx::screen {
namespace {

// SetOption waits up to 100 seconds for a running cycle to end; StillImage waits up to 10 seconds
// for its capture.
constexpr std::chrono::milliseconds kOptionWait{100000};
constexpr std::chrono::milliseconds kStillWait{10000};
// The watcher's input events waiting for the next cycle; more are dropped.
constexpr std::size_t kMaxInputEvents = 1 << 18;
// The constructor clamps the announced cursor sides to 1..128.
constexpr int kMaxCursorSide = 128;
// The first screen module version with the block codec.
constexpr int kBlockFromVersion = 2;
// An update under 1000 bytes counts as small for activity_level. With the block codec from level
// 2, more than five small updates in a row count as quiet.
constexpr std::size_t kSmallUpdate = 1000;
constexpr int kQuietBlockUpdates = 5;

// Maps the agreed screen module version to a block codec level: below 4 gives 1, 4 and 5 give 2,
// and 6 or more gives 3. For example, version 5 gives level 2.
int BlockLevel(int desk_version) { return desk_version >= 6 ? 3 : desk_version >= 4 ? 2 : 1; }

// Gives each code from kDragNotify18 to kDragNotify1B its own bit, counted from kDragNotify18, and
// gives 0 for any other code. Unknown codes are therefore ignored, and repeated requests set the
// same bit once.
std::uint32_t NotificationBit(std::uint8_t code) {
  return code >= kDragNotify18 && code <= kDragNotify1B ? 1u << (code - kDragNotify18) : 0;
}

}  // namespace

// Settings are normalised before the thread starts. The constructor then runs the first cycle with
// the default request.
tShowWorker::tShowWorker(ScreenSource& source, const platform::MonotonicClock& clock,
                         ShowSettings settings, Poster post, std::function<void()> update_ready,
                         InputReplayer input)
    : source_(source),
      clock_(clock),
      settings_([&] {
        settings.cursor_width = std::clamp(settings.cursor_width, 1, kMaxCursorSide);
        settings.cursor_height = std::clamp(settings.cursor_height, 1, kMaxCursorSide);
        // At least 1, so the capture test in UpdateCycle never takes a modulo by zero.
        settings.every_nth_cycle = std::max(settings.every_nth_cycle, 1);
        return settings;
      }()),
      post_(std::move(post)),
      update_ready_(std::move(update_ready)),
      input_(std::move(input)),
      scan_(clock) {
  // cycle_ is filled before the thread exists, so the first cycle reads the default request
  // without a handover.
  cycle_ = next_;
  spy_ = std::make_unique<tSpyThread>([this] { Cycle(); });
  spy_->Go();
}

tShowWorker::~tShowWorker() { spy_.reset(); }

// Writes only next_; the change reaches a cycle at the next Handover, not the cycle already
// running.
void tShowWorker::SetPeer(const PeerInfo& peer) { next_.peer = peer; }

void tShowWorker::SetPacing(const Pacing& pacing, std::size_t room) {
  next_.pacing = pacing;
  next_.room = room;
}

// The inner min keeps the subtraction from wrapping when the queue is full. Example: with 262,140
// events queued and 10 arriving, only 4 are kept.
std::span<const std::uint8_t> tShowWorker::NextChunk(std::span<const std::uint32_t> events) {
  const std::size_t n =
      std::min(events.size(), kMaxInputEvents - std::min(kMaxInputEvents, input_owner_.size()));
  input_owner_.insert(input_owner_.end(), events.begin(),
                      events.begin() + static_cast<std::ptrdiff_t>(n));
  // Chunks of the current update go out one per call before the capture thread is consulted.
  if (chunk_pos_ < chunks_.size()) return chunks_[chunk_pos_++];
  // While a cycle runs, building_ belongs to the thread, so the owner gets an empty span.
  if (!spy_->IsIdle()) return {};
  Handover();
  return chunk_pos_ < chunks_.size() ? std::span<const std::uint8_t>(chunks_[chunk_pos_++])
                                     : std::span<const std::uint8_t>();
}

// Called only while the thread is idle. sending_ takes the finished update, and the old buffer
// becomes building_, emptied. next_ is copied with its one-shot reinit cleared, so a re-initialise
// request affects one cycle only.
void tShowWorker::Handover() {
  std::swap(sending_, building_);
  building_.bytes.clear();
  building_.block_item.reset();
  building_.block_level = 0;
  input_cycle_ = std::move(input_owner_);
  input_owner_.clear();
  cycle_ = next_;
  next_.reinit = false;
  // A block codec update is cut at its block data item into several chunks. A row codec update
  // goes out as one chunk, even when it is empty.
  chunks_ = sending_.block_item ? SplitBlockUpdate(sending_.bytes, *sending_.block_item)
                                : std::vector<Bytes>{sending_.bytes};
  const bool small = sending_.bytes.size() < kSmallUpdate;
  // Example: at block level 2, the first five small updates in a row give 3, the sixth makes the
  // count 6 > 5 and gives 4, and a large update resets the count and gives 1.
  if (sending_.block_level >= 2) {
    small_block_updates_ = small ? small_block_updates_ + 1 : 0;
    activity_level_ = small_block_updates_ > kQuietBlockUpdates ? 4 : small ? 3 : 1;
  } else {
    small_block_updates_ = 0;
    activity_level_ = small ? 4 : 1;
  }
  chunk_pos_ = 0;
  spy_->Go();
}

// Both buffers are emptied and the one-shot reinit is set, so the cycle started by Handover
// re-initialises. Clearing chunks_ afterwards keeps the emptied update from being sent; NextChunk
// then waits for the new cycle.
bool tShowWorker::SetOption(int value) {
  if (!spy_->WaitIdle(kOptionWait)) return false;
  if (value != -1) next_.block_wanted = value == 2;
  input_owner_.clear();
  // The finished update is dropped; the re-initialise resets both ends anyway.
  building_.bytes.clear();
  building_.block_item.reset();
  next_.reinit = true;
  Handover();
  chunks_.clear();
  return true;
}

// Starts only from idle and performs no Handover, so the owner's chunks and requests stay as they
// are.
bool tShowWorker::StillImage() {
  if (!spy_->IsIdle()) return false;
  still_requested_ = true;
  spy_->Go();
  const bool done = spy_->WaitIdle(kStillWait);
  still_requested_ = false;
  return done;
}

// The atomic OR lets bits collect while a cycle runs; the cycle takes all of them at once with
// exchange.
void tShowWorker::RequestNotification(std::uint8_t code) {
  notifications_ |= NotificationBit(code);
}

// Runs on the capture thread. A still cycle produces no update, so it posts nothing.
void tShowWorker::Cycle() {
  ScreenGeometry g = source_.Geometry();
  if (still_requested_) {
    StillCycle(g);
    return;
  }
  UpdateCycle(g);
  if (post_ && update_ready_) post_(update_ready_);
}

// reinit_pending_ starts true, so the first update cycle always re-initialises. A change of size,
// depth or codec also triggers a re-initialise.
bool tShowWorker::NeedsReinit(const ScreenGeometry& geometry, bool block) const {
  return reinit_pending_ || reinit_required() || !(geometry == geometry_) || block != block_active_;
}

// geometry_ keeps the reported values for comparison, while the working sizes are clamped to
// 1..kMaxScreenSide. previous_ is filled with white carrying kNeverIndex in its top byte.
void tShowWorker::Reinit(const ScreenGeometry& geometry, bool block) {
  geometry_ = geometry;
  width_ = std::clamp(geometry.width, 1, kMaxScreenSide);
  height_ = std::clamp(geometry.height, 1, kMaxScreenSide);
  const std::size_t words = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  previous_.assign(words, 0x00FFFFFFu | (PixelWord{kNeverIndex} << 24));
  full_frame_.assign(words, 0);
  block_active_ = block;
  if (block) {
    StartBlock(width_, height_, settings_.cursor_width, settings_.cursor_height);
    block_encoder_ =
        std::make_unique<BlockEncoder>(BlockLevel(cycle_.peer.desk_version), width_, height_);
  } else {
    Start(width_, height_, settings_.cursor_width, settings_.cursor_height);
    block_encoder_.reset();
  }
  scan_.Reset();
  reinit_pending_ = false;
}

void tShowWorker::UpdateCycle(const ScreenGeometry& g) {
  if (input_) input_(input_cycle_);
  input_cycle_.clear();

  // The block codec needs a peer that decodes it at version 2 or above. It also needs either a KN
  // method in the settings or a request through SetOption(2).
  const bool block = cycle_.peer.block_codec && cycle_.peer.desk_version >= kBlockFromVersion &&
                     (settings_.method == CompressionMethod::kKN1 ||
                      settings_.method == CompressionMethod::kKN2 || cycle_.block_wanted);
  // Deflate is applied only to row codec updates, and only when pacing allows it.
  const bool compress = cycle_.pacing.compression_allowed && !block;
  set_fine_form(FineLiteralFormForBuild(cycle_.peer.build));

  BeginUpdate();
  if (cycle_.reinit || NeedsReinit(g, block)) Reinit(g, block);
  // exchange takes and clears the bits in one step, so a request arriving later in this cycle goes
  // to the next one.
  const std::uint32_t pending = notifications_.exchange(0);
  for (std::uint8_t code = kDragNotify18; code <= kDragNotify1B; ++code) {
    if (pending & NotificationBit(code)) WriteCommand(code);
  }

  ++cycle_count_;
  // Example: with every_nth_cycle 3, cycles 3, 6 and 9 capture. The cycles in between still send
  // notifications and the cursor, and in block mode they send empty block data.
  const bool capture = cycle_count_ % static_cast<std::uint64_t>(settings_.every_nth_cycle) == 0;
  if (block) {
    Bytes data;
    if (capture) {
      source_.BeginCycle();
      CaptureAll();
      data = block_encoder_->Encode(full_frame_, cycle_.pacing.budget);
    }
    // The offset is taken before the block data is written, so Handover can split the update
    // there.
    building_.block_item = size();
    building_.block_level = BlockLevel(cycle_.peer.desk_version);
    WriteBlockData(data);
  } else if (capture) {
    source_.BeginCycle();
    // Example: room 20,000 with a 32 x 32 cursor leaves 20,000 - 1,056 = 18,944 bytes for the
    // scan. A room no larger than the tail gives a hard limit of 0.
    const std::size_t room = std::min(cycle_.room, kMaxInflated);
    const std::size_t tail = static_cast<std::size_t>(settings_.cursor_width) *
                                 static_cast<std::size_t>(settings_.cursor_height) +
                             32;
    ScanSettings scan;
    scan.budget = cycle_.pacing.budget;
    scan.hard_limit = room > tail ? room - tail : 0;
    scan.cube_only = settings_.method == CompressionMethod::k256Colors;
    scan.fast_refresh = settings_.fast_refresh;
    last_stop_ = scan_.Run(*this, source_, width_, height_, previous_, full_frame_, scan);
  }

  // The cursor is written in every update cycle, whether or not the screen was captured.
  const CursorSample cursor = source_.Cursor();
  WriteCursor(cursor.shape, cursor.x, cursor.y, false);
  std::optional<Bytes> out = FinishUpdate(compress);
  // Without bytes the encoder asked for a re-initialise, which the next cycle performs.
  building_.bytes = out ? std::move(*out) : Bytes{};
  // Without bytes, the offset would point into nothing.
  if (!out) building_.block_item.reset();
}

// Only full_frame_ and the sizes change here. reinit_pending_ makes the next update cycle rebuild
// previous_ and the encoder for the new size.
void tShowWorker::StillCycle(const ScreenGeometry& g) {
  if (!(g == geometry_)) {
    // The next update re-initialises for the new size; the still image already uses it.
    width_ = std::clamp(g.width, 1, kMaxScreenSide);
    height_ = std::clamp(g.height, 1, kMaxScreenSide);
    full_frame_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    reinit_pending_ = true;
  }
  source_.BeginCycle();
  CaptureAll();
}

// Each row goes straight into its slice of full_frame_, which Reinit or StillCycle sized to width_
// x height_.
void tShowWorker::CaptureAll() {
  const auto w = static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    source_.ReadRow(y,
                    std::span<PixelWord>(full_frame_.data() + static_cast<std::size_t>(y) * w, w));
  }
}

}  // namespace kx::screen
