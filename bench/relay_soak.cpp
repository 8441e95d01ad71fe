// kx-relay under load and attack, run by hand (not a test):
//
//   relay_soak [--sessions N] [--seconds S] [--payload BYTES] [--attack-rate PER_SECOND]
//
// Sets up N real sessions (prepared by kx-mediation, registered at kx-relay, both legs
// admitted with the ticket) and drives them with strict ping-pong for S seconds: every session
// has one cycle in flight; the speaker's cycle carries its session and cycle number, the
// answerer checks both and echoes it, the speaker checks the echo. Anything lost, reordered or
// changed ends the run with status 1.
//
// Meanwhile a second thread attacks from 127.0.0.2 at a bounded rate, one action per tick, in
// turn: a new
// idle connection to the frame port (at most 2,000 held, the oldest closed first), one more
// byte to one of up to 64 trickled HTTP headers, and one malformed request to /kxserver. A third
// thread starts a real session every second (sign-in at the mediation service, preparation,
// registration at the relay) and times it.
//
// Every 10 s and at the end it prints round trips per second, relay CPU per round trip, the
// relay's resident memory per session beyond its size before the sessions, and the session
// starts' latency.

#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loopback_legs.h"
#include "support/relay_world.h"

namespace {

using namespace kx;
using namespace kx::bench;
using Clock = std::chrono::steady_clock;
namespace cmd = net::command;

struct Options {
  std::size_t sessions = 1000;
  int seconds = 600;
  std::size_t payload = 64;
  int attack_rate = 200;
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const long value = std::stol(argv[i + 1]);
    if (value <= 0) throw std::invalid_argument(arg + " must be positive");
    if (arg == "--sessions")
      options.sessions = static_cast<std::size_t>(value);
    else if (arg == "--seconds")
      options.seconds = static_cast<int>(value);
    else if (arg == "--payload")
      options.payload = static_cast<std::size_t>(std::max(value, 8L));
    else if (arg == "--attack-rate")
      options.attack_rate = static_cast<int>(value);
    else
      throw std::invalid_argument("unknown option " + arg);
  }
  return options;
}

struct Pair : AdmittedLegs {
  std::uint32_t cycle = 0;  // the last cycle the speaker sent
};

// The cycle's payload: session index and cycle number, then filler.
Bytes CyclePayload(std::size_t index, std::uint32_t cycle, std::size_t size) {
  Bytes payload(size, static_cast<std::uint8_t>('a' + cycle % 26));
  const auto i = static_cast<std::uint32_t>(index);
  std::memcpy(payload.data(), &i, 4);
  std::memcpy(payload.data() + 4, &cycle, 4);
  return payload;
}

Pair Admit(e2e::RelayWorld& world) {
  Pair pair;
  static_cast<AdmittedLegs&>(pair) = AdmitLegs(world);
  return pair;
}

// Strict ping-pong over all pairs, a new cycle only before `until` (so at least one each).
// Returns the round trips done; throws on anything lost, reordered or changed.
std::uint64_t PingPong(std::vector<Pair>& pairs, std::size_t payload_size, Clock::time_point until,
                       std::atomic<std::uint64_t>& done) {
  const platform::UniqueFd epoll(::epoll_create1(0));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    epoll_event speaker{EPOLLIN, {.u64 = i * 2}};
    epoll_event answerer{EPOLLIN, {.u64 = i * 2 + 1}};
    ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, pairs[i].speaker.Get(), &speaker);
    ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, pairs[i].answerer.Get(), &answerer);
  }
  std::size_t in_flight = 0;
  const auto start_cycle = [&](std::size_t index) {
    Pair& pair = pairs[index];
    ++pair.cycle;
    ++in_flight;
    SendFrame(pair.speaker.Get(), net::EncodePacket(cmd::kDataBase + pair.cycle, pair.speaker_id,
                                                    CyclePayload(index, pair.cycle, payload_size)));
  };
  for (std::size_t i = 0; i < pairs.size(); ++i) start_cycle(i);
  Bytes keep;
  std::array<epoll_event, 256> ready{};
  std::uint64_t count = 0;
  while (in_flight > 0) {
    const int n = ::epoll_wait(epoll.Get(), ready.data(), ready.size(), kIoLimitMs);
    if (n <= 0) throw std::runtime_error("traffic stalled");
    for (int e = 0; e < n; ++e) {
      const std::size_t index = ready[e].data.u64 / 2;
      Pair& pair = pairs[index];
      const Bytes expected = CyclePayload(index, pair.cycle, payload_size);
      if (ready[e].data.u64 % 2 == 1) {
        const net::TransportPacket cycle = ReceivePacket(pair.answerer.Get(), keep);
        if (cycle.command != cmd::kDataBase + pair.cycle ||
            !std::equal(cycle.payload.begin(), cycle.payload.end(), expected.begin(),
                        expected.end())) {
          throw std::runtime_error(
              "session " + std::to_string(index) + ": cycle " + std::to_string(pair.cycle) +
              " lost, reordered or changed (got " + std::to_string(cycle.command) + " " +
              std::to_string(net::PayloadU32(cycle).value_or(0)) + ")");
        }
        SendFrame(pair.answerer.Get(),
                  net::EncodePacket(cycle.command, pair.answerer_id, expected));
      } else {
        const net::TransportPacket answer = ReceivePacket(pair.speaker.Get(), keep);
        if (answer.command != cmd::kDataBase + pair.cycle ||
            !std::equal(answer.payload.begin(), answer.payload.end(), expected.begin(),
                        expected.end())) {
          throw std::runtime_error("session " + std::to_string(index) + ": answer " +
                                   std::to_string(pair.cycle) + " lost, reordered or changed");
        }
        --in_flight;
        ++count;
        done.fetch_add(1, std::memory_order_relaxed);
        if (Clock::now() < until) start_cycle(index);
      }
    }
  }
  return count;
}

// The attacker's own loopback address: the relay limits per source, and the real clients of
// this run come from 127.0.0.1.
constexpr char kAttacker[] = "127.0.0.2";

// One attack action per tick until stop: an idle connection, a trickled byte, a malformed RPC.
void Attack(std::uint16_t tcp_port, std::uint16_t http_port, int rate,
            const std::atomic<bool>& stop, std::atomic<std::uint64_t>& actions) {
  std::deque<platform::UniqueFd> idle;
  std::vector<platform::UniqueFd> trickles;
  std::size_t trickle_next = 0;
  const auto tick = std::chrono::microseconds(1000000 / rate);
  auto next = Clock::now();
  for (std::uint64_t n = 0; !stop; ++n) {
    next += tick;
    std::this_thread::sleep_until(next);
    try {
      switch (n % 3) {
        case 0:
          idle.push_back(Dial(tcp_port, kAttacker));
          if (idle.size() > 2000) idle.pop_front();
          break;
        case 1: {
          if (trickles.size() < 64) {
            trickles.push_back(Dial(http_port, kAttacker));
            WriteAll(trickles.back().Get(), Bytes{'P'});
            break;
          }
          const std::uint8_t byte = 'x';
          if (::send(trickles[trickle_next].Get(), &byte, 1, MSG_NOSIGNAL) != 1) {
            trickles[trickle_next] =
                Dial(http_port, kAttacker);  // the relay gave up on it: start anew
          }
          trickle_next = (trickle_next + 1) % trickles.size();
          break;
        }
        default: {
          const platform::UniqueFd rpc = Dial(http_port, kAttacker);
          const std::string request =
              "GET /kxserver?a=1&b=" + std::to_string(n) + " HTTP/1.1\r\nHost: relay\r\n\r\n";
          WriteAll(rpc.Get(), Bytes(request.begin(), request.end()));
          break;
        }
      }
      actions.fetch_add(1, std::memory_order_relaxed);
    } catch (const std::exception&) {
      // A refused or closed connection is the relay defending itself.
    }
  }
}

struct Latencies {
  std::mutex mutex;
  std::vector<double> ms;
  int failures = 0;
};

void StartSessions(e2e::RelayWorld& world, const std::atomic<bool>& stop, Latencies& out) {
  while (!stop) {
    const auto begin = Clock::now();
    bool ok = true;
    try {
      world.PrepareSession();
    } catch (const std::exception&) {
      ok = false;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    {
      std::lock_guard lock(out.mutex);
      if (ok)
        out.ms.push_back(ms);
      else
        ++out.failures;
    }
    std::this_thread::sleep_until(begin + std::chrono::seconds(1));
  }
}

void Report(const char* label, double seconds, std::uint64_t round_trips, double cpu,
            double rss_per_session_kib, Latencies& latencies) {
  std::vector<double> ms;
  int failures;
  {
    std::lock_guard lock(latencies.mutex);
    ms = latencies.ms;
    failures = latencies.failures;
  }
  std::sort(ms.begin(), ms.end());
  const double max = ms.empty() ? 0 : ms.back();
  const double median = ms.empty() ? 0 : ms[ms.size() / 2];
  std::printf(
      "%s %.0f s: %.0f round trips/s, %.1f us relay CPU per round trip, %.1f KiB RSS per "
      "session, session starts %zu (median %.0f ms, max %.0f ms), failed %d\n",
      label, seconds, static_cast<double>(round_trips) / seconds,
      round_trips > 0 ? cpu * 1e6 / static_cast<double>(round_trips) : 0, rss_per_session_kib,
      ms.size(), median, max, failures);
  std::fflush(stdout);
}

int Run(const Options& options) {
  e2e::RelayWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM);
  const pid_t relay = OwnChild(KX_RELAY_PROGRAM);
  const double base_rss = RssKiB(relay);
  std::vector<Pair> pairs;
  std::atomic<std::uint64_t> done{0};
  const auto setup_begin = Clock::now();
  while (pairs.size() < options.sessions) {
    pairs.push_back(Admit(world));
    // The relay ends legs silent for 90 s; setting many sessions up takes a while.
    if (pairs.size() % 100 == 0) PingPong(pairs, options.payload, Clock::now(), done);
  }
  const double setup_s = std::chrono::duration<double>(Clock::now() - setup_begin).count();
  std::printf("%zu sessions set up in %.1f s (%.0f per second)\n", pairs.size(), setup_s,
              static_cast<double>(pairs.size()) / setup_s);

  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> actions{0};
  Latencies latencies;
  std::thread attacker(
      [&] { Attack(world.TcpPort(), world.HttpPort(), options.attack_rate, stop, actions); });
  std::thread starter([&] { StartSessions(world, stop, latencies); });
  std::atomic<bool> traffic_over{false};
  std::thread reporter([&] {
    auto last = Clock::now();
    std::uint64_t last_done = done;
    double last_cpu = CpuSeconds(relay);
    while (!traffic_over) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (Clock::now() - last < std::chrono::seconds(10)) continue;
      const auto now = Clock::now();
      const std::uint64_t now_done = done;
      const double cpu = CpuSeconds(relay);
      Report("window", std::chrono::duration<double>(now - last).count(), now_done - last_done,
             cpu - last_cpu, (RssKiB(relay) - base_rss) / static_cast<double>(pairs.size()),
             latencies);
      last = now;
      last_done = now_done;
      last_cpu = cpu;
    }
  });

  const double cpu_before = CpuSeconds(relay);
  const auto begin = Clock::now();
  int status = 0;
  std::uint64_t round_trips = 0;
  try {
    round_trips =
        PingPong(pairs, options.payload, begin + std::chrono::seconds(options.seconds), done);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    status = 1;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  traffic_over = true;
  reporter.join();
  stop = true;
  attacker.join();
  starter.join();
  Report("total", seconds, round_trips, CpuSeconds(relay) - cpu_before,
         (RssKiB(relay) - base_rss) / static_cast<double>(pairs.size()), latencies);
  std::printf("attack actions: %llu; sessions lost: %s\n",
              static_cast<unsigned long long>(actions.load()), status == 0 ? "none" : "see above");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Two sockets per session here and in the relay, which inherits the limit, plus the attack's.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  try {
    return Run(Parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "relay_soak: %s\n", e.what());
    return 2;
  }
}
