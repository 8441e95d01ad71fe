#include "session/sitzung/tl_statistics.h"

#include <algorithm>

#include "foundation/int_text.h"
#include "net/transport/transport_packet.h"

namespace kx::session::sitzung {

void RunningStats::Add(std::int64_t value) {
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
  durations_.Add(std::max<std::int64_t>(0, now_ms - *cycle_start_ms_));
  flow_.Add(cycle_bytes_ + bytes);
  header_bytes_ += 2 * static_cast<std::int64_t>(net::kPacketHeaderBytes);
  cycle_start_ms_.reset();
}

std::int64_t TTLStatistics::NetBandwidth() const {
  if (durations_.Sum() < kMinMeasuredMs) return 0;
  return flow_.Sum() * 1000 / durations_.Sum();
}

std::int64_t TTLStatistics::GrossBandwidth() const {
  if (durations_.Sum() < kMinMeasuredMs) return 0;
  return (flow_.Sum() + header_bytes_) * 1000 / durations_.Sum();
}

}  // namespace kx::session::sitzung
