/*
 * Implements the running series and the cycle measurement. PacketSent opens a cycle by noting its
 * time and bytes, and the next PacketReceived closes it. Closing adds the cycle's duration, its
 * combined bytes, two packet headers and a regression point. Bandwidths divide summed bytes by
 * summed cycle time, and IdlePauseMs spaces idle cycles using the last closed one.
 */
#include "session/sitzung/tl_statistics.h"

#include <algorithm>

#include "foundation/int_text.h"
#include "net/transport/transport_packet.h"

namespace kx::session::sitzung {

void RunningStats::Add(std::int64_t value) {
  // The first value sets both extremes, so the zero defaults never enter min or max.
  smallest_ = count_ == 0 ? value : std::min(smallest_, value);
  largest_ = count_ == 0 ? value : std::max(largest_, value);
  ++count_;
  sum_ += value;
}

std::string RunningStats::Text() const {
  using foundation::IntToStr;
  return "min: " + IntToStr(Smallest()) + " max: " + IntToStr(Largest()) +
         " avg: " + IntToStr(Average()) + " sum: " + IntToStr(Sum());
}

void TTLStatistics::PacketSent(std::int64_t bytes, std::int64_t now_ms) {
  sent_.Add(bytes);
  cycle_start_ms_ = now_ms;
  cycle_bytes_ = bytes;
}

void TTLStatistics::PacketReceived(std::int64_t bytes, std::int64_t now_ms) {
  received_.Add(bytes);
  if (!cycle_start_ms_) return;  // the connection's opening packet answers nothing
  // A clock that went backwards counts as a 0 ms cycle.
  last_cycle_ms_ = std::max<std::int64_t>(0, now_ms - *cycle_start_ms_);
  last_cycle_bytes_ = cycle_bytes_ + bytes;
  durations_.Add(last_cycle_ms_);
  flow_.Add(*last_cycle_bytes_);
  // Two headers per cycle, one for each packet.
  header_bytes_ += 2 * static_cast<std::int64_t>(net::kPacketHeaderBytes);
  regression_.Add(static_cast<double>(*last_cycle_bytes_), static_cast<double>(last_cycle_ms_));
  cycle_start_ms_.reset();
}

std::int64_t TTLStatistics::NetBandwidth() const {
  if (durations_.Sum() < kMinMeasuredMs) return 0;
  // For example, 20000 bytes over 400 ms gives 50000 bytes per second.
  return flow_.Sum() * 1000 / durations_.Sum();
}

std::int64_t TTLStatistics::GrossBandwidth() const {
  if (durations_.Sum() < kMinMeasuredMs) return 0;
  return (flow_.Sum() + header_bytes_) * 1000 / durations_.Sum();
}

double TTLStatistics::Throughput() const {
  const double slope = regression_.slope();
  return slope < 0.001 ? 1000000.0 : 1000.0 / slope;
}

std::int64_t TTLStatistics::IdlePauseMs(std::int64_t interval_ms) const {
  if (!last_cycle_bytes_ || *last_cycle_bytes_ >= kIdleCycleBytes) return 0;
  // With interval 300 and a last idle cycle of 120 ms the pause is 180. An interval of 5000 is
  // capped at 1000.
  return std::clamp<std::int64_t>(interval_ms - last_cycle_ms_, 0, kMaxIdlePauseMs);
}

}  // namespace kx::session::sitzung
