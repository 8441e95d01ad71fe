#pragma once
// TTLStatistics: what a session counts about its data packets and cycles, for the session report
// in the log and the participant information sent to the mediation server at the end, and the
// line measurement that sizes the screen updates and paces idle cycles.
//
// The consultant's side speaks first: a cycle is one packet sent and the peer's answer to it. Its
// duration runs from the send to the answer; its data flow is the bytes of both. Sizes are the
// packets' payloads; the gross bandwidth adds the transport's packet header of every packet.
// Every cycle is also a point (bytes, milliseconds) of a regression line whose slope gives the
// line's throughput and whose intercept its base latency. Values are 64-bit, so long sessions do
// not wrap. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "session/sitzung/lineare_regression.h"

namespace kx::session::sitzung {

// Smallest, largest, count and sum of a series of values.
class RunningStats {
 public:
  void Add(std::int64_t value);
  std::int64_t Count() const { return count_; }
  std::int64_t Smallest() const { return count_ ? smallest_ : 0; }
  std::int64_t Largest() const { return largest_; }
  std::int64_t Sum() const { return sum_; }
  std::int64_t Average() const { return count_ ? sum_ / count_ : 0; }
  // "min: <smallest> max: <largest> avg: <average> sum: <sum>"
  std::string Text() const;

 private:
  std::int64_t count_ = 0;
  std::int64_t smallest_ = 0;
  std::int64_t largest_ = 0;
  std::int64_t sum_ = 0;
};

class TTLStatistics {
 public:
  // Cycle time below which no bandwidth is computed.
  static constexpr std::int64_t kMinMeasuredMs = 50;
  // Cycles carrying fewer bytes are idle ones.
  static constexpr std::int64_t kIdleCycleBytes = 1000;
  // The longest pause between idle cycles, whatever the configured interval: far below the
  // transport's inactivity limit.
  static constexpr std::int64_t kMaxIdlePauseMs = 1000;

  void PacketSent(std::int64_t bytes, std::int64_t now_ms);
  void PacketReceived(std::int64_t bytes, std::int64_t now_ms);

  const RunningStats& Sent() const { return sent_; }
  const RunningStats& Received() const { return received_; }
  const RunningStats& CycleDurations() const { return durations_; }
  const RunningStats& CycleData() const { return flow_; }

  // The quickest cycle: the best estimate of the round trip.
  std::int64_t Latency() const { return durations_.Smallest(); }
  // Bytes per second over the time spent in cycles; 0 when less than kMinMeasuredMs was measured.
  std::int64_t NetBandwidth() const;
  std::int64_t GrossBandwidth() const;

  // Bytes per second from the regression: 1000 / slope, or 1,000,000 while the slope is below
  // 0.001 ms per byte (also before two cycles have been measured).
  double Throughput() const;
  // The regression's intercept in milliseconds.
  double BaseLatencyMs() const { return regression_.intercept(); }

  // How long to wait before the next cycle so that idle cycles run no faster than interval_ms
  // apart: interval_ms less the last cycle's time when that cycle was idle, else (and before the
  // first cycle) 0; at most kMaxIdlePauseMs.
  std::int64_t IdlePauseMs(std::int64_t interval_ms) const;

 private:
  RunningStats sent_;
  RunningStats received_;
  RunningStats durations_;
  RunningStats flow_;
  std::int64_t header_bytes_ = 0;  // of the packets counted in flow_
  tLineareRegression regression_;
  std::optional<std::int64_t> last_cycle_bytes_;
  std::int64_t last_cycle_ms_ = 0;
  std::optional<std::int64_t> cycle_start_ms_;
  std::int64_t cycle_bytes_ = 0;
};

}  // namespace kx::session::sitzung
