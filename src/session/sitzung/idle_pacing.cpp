/*
 * Holds at most one peer cycle together with its connection. The held cycle is answered by a
 * one-shot reactor timer, by the next Deliver, or sooner through EndPauseEarly. Drop clears the
 * cycle and cancels its timer.
 */
#include "session/sitzung/idle_pacing.h"

#include <chrono>
#include <utility>

#include "net/transport/transport.h"

namespace kx::session::sitzung {

IdlePacing::IdlePacing(platform::Reactor& reactor, CycleRunner run)
    : reactor_(reactor), run_(std::move(run)) {}

IdlePacing::~IdlePacing() { Drop(); }

int IdlePacing::Deliver(net::tConnection& connection, std::span<const std::uint8_t> data,
                        std::int64_t pause_ms) {
  // Any held cycle is answered before the new one, so the peer's cycles stay in order.
  RunHeldCycle();
  if (pause_ms <= 0) return run_(connection, data);
  held_connection_ = &connection;
  held_cycle_.assign(data.begin(), data.end());
  StartTimer(pause_ms);
  return 0;
}

void IdlePacing::StartTimer(std::int64_t ms) {
  timer_ = reactor_.StartOneShot(std::chrono::milliseconds(ms), [this] {
    timer_ = 0;
    RunHeldCycle();
  });
}

void IdlePacing::EndPauseEarly() {
  if (timer_ == 0) return;
  reactor_.CancelTimer(timer_);
  // A zero-length timer, instead of a direct call, defers the answer to the reactor's next
  // dispatch.
  StartTimer(0);
}

void IdlePacing::RunHeldCycle() {
  net::tConnection* connection = held_connection_;
  if (connection == nullptr) return;
  // The data is moved out and Drop runs before run_, so a Deliver or EndPauseEarly reached from
  // inside the runner finds nothing held.
  const std::vector<std::uint8_t> data = std::move(held_cycle_);
  Drop();
  const int result = connection->Closing() ? connection->StoredError() : run_(*connection, data);
  if (result != 0) {
    connection->Transport().SendError(connection->LastSocket(), connection->Id(), result);
  }
}

void IdlePacing::ConnectionGone(const net::tConnection& connection) {
  if (&connection == held_connection_) Drop();
}

void IdlePacing::Drop() {
  if (timer_ != 0) reactor_.CancelTimer(timer_);
  timer_ = 0;
  held_connection_ = nullptr;
  held_cycle_.clear();
}

}  // namespace kx::session::sitzung
