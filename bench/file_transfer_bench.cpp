// A file through the transfer engine as a session moves it: the sending worker's buffer is
// enciphered with the session cipher as its cycle would be, deciphered on the other side and
// given to the receiving worker, whose answer goes back the same way. The two ends run on one
// thread, each timed on the thread's CPU clock, so the figures give each end's CPU per MB.
// The file is pseudo-random, the worst case for deflate. Size: KX_FILE_BENCH_MB (200).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "collab/files/data_worker.h"
#include "collab/files/folder_transfer.h"
#include "foundation/session_cipher.h"
#include "platform/private_temp_dir.h"

namespace {

using namespace kx::collab::files;
namespace fs = std::filesystem;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::size_t FileMegabytes() {
  const char* text = std::getenv("KX_FILE_BENCH_MB");
  return text ? std::strtoul(text, nullptr, 10) : 200;
}

// The sender's answers stay empty; it only needs somewhere to put nothing.
class NoTarget final : public ReceiveTarget {
 public:
  void StartBatch() override {}
  bool Begin(const ReceivedEntry&, std::unique_ptr<TargetFile>&, std::string& p) override {
    p = "nothing expected";
    return false;
  }
};

void BM_FileThroughTwoWorkers(benchmark::State& state) {
  const std::size_t megabytes = FileMegabytes();
  kx::platform::PrivateTempDir tmp("kx-file-bench-");
  const fs::path source = tmp.Path() / "source.bin";
  {
    std::ofstream out(source, std::ios::binary);
    std::mt19937_64 random(4711);
    std::vector<std::uint64_t> block(1 << 17);
    for (std::size_t written = 0; written < megabytes << 20; written += block.size() * 8) {
      for (std::uint64_t& word : block) word = random();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<long>(block.size() * 8));
    }
  }
  fs::create_directory(tmp.Path() / "in");
  // The direct channel's budget for a full screen basis of 64 KB: half of it per cycle.
  const std::size_t budget = static_cast<std::size_t>(state.range(0));
  double sender_cpu = 0, receiver_cpu = 0, wall = 0;
  for (auto _ : state) {
    NoTarget none;
    FolderTarget target(tmp.Path() / "in", FileTypeFilter());
    const WorkerHooks hooks{
        LocalOpener(), [](std::string_view) {}, [](const std::string&) {}, {}, {}};
    DataWorker sender(none, hooks);
    DataWorker receiver(target, hooks);
    target.StartBatch();
    sender.Sender().Start(LocalEntries({source}, FileTypeFilter()));
    kx::foundation::SessionCipher send_cipher("bench key"), receive_cipher("bench key");
    kx::foundation::SessionCipher back_cipher("bench key 2"), back_receive("bench key 2");
    Bytes back;
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < 4 || sender.Busy() || receiver.Busy(); ++step) {
      double t0 = ThreadCpuSeconds();
      back_receive.Decipher(back);
      Bytes out = sender.RunWorker(back, budget);
      send_cipher.Encipher(out);
      double t1 = ThreadCpuSeconds();
      receive_cipher.Decipher(out);
      back = receiver.RunWorker(out, budget);
      back_cipher.Encipher(back);
      double t2 = ThreadCpuSeconds();
      sender_cpu += t1 - t0;
      receiver_cpu += t2 - t1;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code error;
    if (fs::file_size(tmp.Path() / "in" / "source.bin", error) != fs::file_size(source)) {
      state.SkipWithError("the file did not arrive whole");
    }
    fs::remove(tmp.Path() / "in" / "source.bin");
  }
  const double mb = static_cast<double>(megabytes) * static_cast<double>(state.iterations());
  state.counters["MB/s"] = mb / wall;
  state.counters["sender_cpu_ms_per_MB"] = sender_cpu * 1000 / mb;
  state.counters["receiver_cpu_ms_per_MB"] = receiver_cpu * 1000 / mb;
}
BENCHMARK(BM_FileThroughTwoWorkers)
    ->Arg(25000)
    ->Arg(49000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
