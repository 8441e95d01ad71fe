// kx-relay on loopback against a plain TCP forwarder (socat) carrying the same frames: round
// trips per second, packets per CPU-second of the forwarding process(es), round-trip time, and
// memory per idle session, with 1, 100 and 1000 sessions at once.
//
// Each session has two legs on the bench's side: the speaker sends cycle k, the answerer gets
// it and answers, the speaker gets the answer (one round trip, two packets relayed). Through
// the relay the legs are a real prepared and registered session (kx-mediation + operation 21),
// paired by the relay; through socat each speaker connection is forwarded to a listener of the
// bench, whose accepted socket is the answerer. Figures are reported, never asserted.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loopback_legs.h"
#include "net/frame_format.h"
#include "net/transport/transport_packet.h"
#include "platform/unique_fd.h"
#include "support/relay_world.h"
#include "testing/child_process.h"
#include "testing/loopback_address.h"

namespace {

using namespace kx;
using namespace kx::bench;
using Clock = std::chrono::steady_clock;
namespace cmd = net::command;

constexpr std::size_t kPayloadBytes = 100;

// --- sessions --------------------------------------------------------------------------------

struct Pair : AdmittedLegs {
  std::uint32_t cycle = 0;  // the last cycle the speaker sent
  Clock::time_point sent;
};

struct Figures {
  std::vector<double> rtt_us;
};

// Runs `round_trips` cycles spread over the first n pairs, each pair one cycle in flight, and
// leaves every pair idle again (its answerer's packet waiting for the next cycle).
void Exchange(std::vector<Pair>& pairs, std::size_t n, std::size_t round_trips, Figures* figures) {
  const Bytes payload(kPayloadBytes, 'p');
  const platform::UniqueFd epoll(::epoll_create1(0));
  for (std::size_t i = 0; i < n; ++i) {
    epoll_event speaker{EPOLLIN, {.u64 = i * 2}};
    epoll_event answerer{EPOLLIN, {.u64 = i * 2 + 1}};
    ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, pairs[i].speaker.Get(), &speaker);
    ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, pairs[i].answerer.Get(), &answerer);
  }
  std::size_t started = 0;
  std::size_t done = 0;
  const auto start_cycle = [&](Pair& pair) {
    ++pair.cycle;
    ++started;
    pair.sent = Clock::now();
    SendFrame(pair.speaker.Get(),
              net::EncodePacket(cmd::kDataBase + pair.cycle, pair.speaker_id, payload));
  };
  for (std::size_t i = 0; i < n && started < round_trips; ++i) start_cycle(pairs[i]);
  Bytes keep;
  std::array<epoll_event, 256> ready{};
  while (done < started) {
    const int count = ::epoll_wait(epoll.Get(), ready.data(), ready.size(), kIoLimitMs);
    if (count <= 0) throw std::runtime_error("exchange stalled");
    for (int e = 0; e < count; ++e) {
      Pair& pair = pairs[ready[e].data.u64 / 2];
      if (ready[e].data.u64 % 2 == 1) {
        const net::TransportPacket cycle = ReceivePacket(pair.answerer.Get(), keep);
        SendFrame(pair.answerer.Get(),
                  net::EncodePacket(cycle.command, pair.answerer_id, cycle.payload));
      } else {
        ReceivePacket(pair.speaker.Get(), keep);
        ++done;
        if (figures) {
          figures->rtt_us.push_back(
              std::chrono::duration<double, std::micro>(Clock::now() - pair.sent).count());
        }
        if (started < round_trips) start_cycle(pair);
      }
    }
  }
}

// The common surface of both rigs.
class Rig {
 public:
  virtual ~Rig() = default;
  virtual void Grow(std::size_t n) = 0;
  // CPU seconds of the forwarding process(es) so far.
  virtual double ForwarderCpu() const = 0;
  // Memory of the forwarding process(es) in KiB beyond what it used with no session.
  virtual double SessionMemoryKiB() const = 0;
  std::vector<Pair>& Pairs() { return pairs_; }

 protected:
  std::vector<Pair> pairs_;
};

class RelayRig final : public Rig {
 public:
  RelayRig()
      : world_(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM),
        pid_(OwnChild(KX_RELAY_PROGRAM)),
        base_rss_(RssKiB(pid_)) {}

  void Grow(std::size_t n) override {
    while (pairs_.size() < n) {
      Pair pair;
      static_cast<AdmittedLegs&>(pair) = AdmitLegs(world_);
      pairs_.push_back(std::move(pair));
      // The relay ends legs that are silent for 90 s; setting up many sessions takes a while.
      if (pairs_.size() % 100 == 0) Exchange(pairs_, pairs_.size(), pairs_.size(), nullptr);
    }
  }
  double ForwarderCpu() const override { return CpuSeconds(pid_); }
  double SessionMemoryKiB() const override { return RssKiB(pid_) - base_rss_; }

 private:
  e2e::RelayWorld world_;
  pid_t pid_;
  double base_rss_;
};

class SocatRig final : public Rig {
 public:
  SocatRig() {
    listener_ = platform::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = testing::LoopbackAddress(0);
    socklen_t size = sizeof address;
    ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_.Get(), 4096);
    ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &size);
    const std::uint16_t target = ntohs(address.sin_port);
    {
      // socat cannot pick its own port: take one that was free a moment ago.
      const platform::UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
      sockaddr_in free_address = testing::LoopbackAddress(0);
      ::bind(probe.Get(), reinterpret_cast<sockaddr*>(&free_address), sizeof free_address);
      ::getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&free_address), &size);
      port_ = ntohs(free_address.sin_port);
    }
    socat_.emplace(std::vector<std::string>{
        "/usr/bin/socat",
        "TCP-LISTEN:" + std::to_string(port_) + ",bind=127.0.0.1,fork,reuseaddr,backlog=4096",
        "TCP:127.0.0.1:" + std::to_string(target) + ",nodelay"});
    for (int attempt = 0; attempt < 500; ++attempt) {
      const platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
      const sockaddr_in probe = testing::LoopbackAddress(port_);
      if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&probe), sizeof probe) == 0) {
        // That connection was forwarded too: take it off the listener.
        platform::UniqueFd drop(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = OwnChild("/usr/bin/socat");
    base_pss_ = Pss();
  }

  void Grow(std::size_t n) override {
    while (pairs_.size() < n) {
      Pair pair;
      pair.speaker = Dial(port_);
      pollfd ready{listener_.Get(), POLLIN, 0};
      if (::poll(&ready, 1, kIoLimitMs) != 1) throw std::runtime_error("socat did not connect");
      pair.answerer =
          platform::UniqueFd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      pair.speaker_id = pair.answerer_id = static_cast<std::uint32_t>(pairs_.size() + 1);
      pairs_.push_back(std::move(pair));
    }
  }
  double ForwarderCpu() const override {
    double total = CpuSeconds(pid_);
    for (pid_t child : ChildrenOf(pid_)) total += CpuSeconds(child);
    return total;
  }
  double SessionMemoryKiB() const override { return Pss() - base_pss_; }

 private:
  double Pss() const {
    double total = PssKiB(pid_);
    for (pid_t child : ChildrenOf(pid_)) total += PssKiB(child);
    return total;
  }

  platform::UniqueFd listener_;
  std::uint16_t port_ = 0;
  std::optional<testing::ChildProcess> socat_;
  pid_t pid_ = 0;
  double base_pss_ = 0;
};

template <class R>
R& TheRig() {
  static R rig;
  return rig;
}

template <class R>
void BM_RoundTrips(benchmark::State& state) {
  const auto sessions = static_cast<std::size_t>(state.range(0));
  R& rig = TheRig<R>();
  rig.Grow(sessions);
  const std::size_t per_iteration = std::max<std::size_t>(2000, sessions * 20);
  Figures figures;
  const double cpu_before = rig.ForwarderCpu();
  for (auto _ : state) Exchange(rig.Pairs(), sessions, per_iteration, &figures);
  const double cpu = rig.ForwarderCpu() - cpu_before;
  const double packets =
      2.0 * static_cast<double>(per_iteration) * static_cast<double>(state.iterations());
  std::sort(figures.rtt_us.begin(), figures.rtt_us.end());
  double sum = 0;
  for (double rtt : figures.rtt_us) sum += rtt;
  state.counters["packets/s"] = benchmark::Counter(packets, benchmark::Counter::kIsRate);
  state.counters["packets/cpu-s"] = cpu > 0 ? packets / cpu : 0;
  state.counters["rtt_mean_us"] = sum / static_cast<double>(figures.rtt_us.size());
  state.counters["rtt_p99_us"] = figures.rtt_us[figures.rtt_us.size() * 99 / 100];
  state.counters["KiB/session"] = rig.SessionMemoryKiB() / static_cast<double>(rig.Pairs().size());
}

// socat first: it cannot use descriptors above 1023, which the relay's 2000 sockets here
// would push it to.
BENCHMARK_TEMPLATE(BM_RoundTrips, SocatRig)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RoundTrips, RelayRig)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // 1000 sessions are 2000 sockets here and in the relay, which inherits the limit.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
