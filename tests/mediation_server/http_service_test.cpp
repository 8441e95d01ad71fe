// The service's HTTP face on loopback under slow clients: connections that trickle a request
// byte by byte must not keep it from answering others.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "loopback_service.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation_server/mediation_http_service.h"
#include "platform/system_random.h"
#include "platform/testing/fake_clock.h"

namespace kx::mediation_server {
namespace {

using namespace std::chrono_literals;

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends one request and gives what came back before the server closed or `wait` passed.
std::string Ask(int port, const std::string& request, std::chrono::milliseconds wait) {
  const int fd = Connect(port);
  if (fd < 0) return {};
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  const auto until = std::chrono::steady_clock::now() + wait;
  while (answer.find("\r\n\r\n") == std::string::npos ||
         answer.substr(answer.find("\r\n\r\n") + 4).empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return answer;
}

// A stop that comes while the serving thread is only starting (a SIGTERM right after start-up)
// must still end it: the library alone drops a stop that arrives before its loop runs.
TEST(MediationHttpService, StopEndsRunEvenWhenItComesBeforeTheLoopRuns) {
  platform::SystemRandom random;
  kx::testing::FakeClock clock;
  mediation::RpcCrypto crypto(random);
  RpcSessionTable sessions(clock, random, {});
  RpcServer rpc(test::SharedDeployment().server, crypto, sessions, nullptr);
  for (int round = 0; round < 20; ++round) {
    MediationHttpService service(rpc);
    service.Bind("127.0.0.1", 0);
    std::thread serving([&service] { service.Run(); });
    if (round % 2 == 1) std::this_thread::sleep_for(1ms);
    service.Stop();
    serving.join();  // hangs (and the test times out) when a stop is lost
  }
  MediationHttpService never_run(rpc);
  never_run.Bind("127.0.0.1", 0);
  never_run.Stop();  // returns although Run never came
}

TEST(MediationHttpService, AnswersAProbeWhileMoreSlowClientsThanWorkersTrickleTheirRequests) {
  platform::SystemRandom random;
  kx::testing::FakeClock clock;
  mediation::RpcCrypto crypto(random);
  RpcSessionTable sessions(clock, random, {});
  RpcServer rpc(test::SharedDeployment().server, crypto, sessions, nullptr);
  rpc.RegisterPlain(800, [](const foundation::TIntStringMap&, const CallContext&) {
    foundation::TIntStringMap results;
    results.Put(0, "OK");
    return results;
  });
  MediationHttpService::Limits limits;
  limits.workers = 2;
  limits.request_deadline = 500ms;
  MediationHttpService service(rpc, limits);
  const int port = service.Bind("127.0.0.1", 0);
  std::thread serving([&service] { service.Run(); });

  // More slow clients than the library's own pool has threads; each sends a byte well within
  // the read timeout, so only the request deadline ends it.
  std::atomic<bool> done{false};
  std::vector<std::thread> slow;
  for (int i = 0; i < 40; ++i) {
    slow.emplace_back([port, &done] {
      const int fd = Connect(port);
      const std::string header =
          "GET /kxserver?cmd=800 HTTP/1.1\r\nX-Slow: " + std::string(400, 'a') + "\r\n\r\n";
      for (std::size_t sent = 0; fd >= 0 && !done && sent < header.size(); ++sent) {
        if (send(fd, header.data() + sent, 1, MSG_NOSIGNAL) != 1) break;
        std::this_thread::sleep_for(50ms);
      }
      if (fd >= 0) close(fd);
    });
  }
  std::this_thread::sleep_for(200ms);  // the slow clients hold every worker now

  const std::string answer = Ask(
      port, "GET /kxserver?cmd=800&params=0 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 10s);
  done = true;
  for (std::thread& t : slow) t.join();
  service.Stop();
  serving.join();

  EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
  EXPECT_NE(answer.find("\r\n\r\n01;0:OK"), std::string::npos) << answer;
}

}  // namespace
}  // namespace kx::mediation_server

namespace kx::mediation_server {
namespace {

// A second service on a port already served is refused with the reason, instead of sharing
// the port's connections with the first, which answers its health request.
TEST(MediationHttpService, ASecondServiceCannotTakeAPortInUseTheFirstAnswersHealth) {
  platform::SystemRandom random;
  kx::testing::FakeClock clock;
  mediation::RpcCrypto crypto(random);
  RpcSessionTable sessions(clock, random, {});
  RpcServer rpc(test::SharedDeployment().server, crypto, sessions, nullptr);
  MediationHttpService first(rpc);
  const int port = first.Bind("127.0.0.1", 0);
  std::thread serving([&first] { first.Run(); });
  // The first one serves, its health request included.
  const std::string health =
      Ask(port, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 10s);
  EXPECT_TRUE(health.starts_with("HTTP/1.1 200")) << health;
  EXPECT_TRUE(health.ends_with("\r\n\r\nok\n")) << health;
  MediationHttpService second(rpc);
  try {
    second.Bind("127.0.0.1", port);
    FAIL() << "bound twice";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use");
  }
  first.Stop();
  serving.join();
}

}  // namespace
}  // namespace kx::mediation_server
