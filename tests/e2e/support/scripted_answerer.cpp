/*
 * Connects to the relay's frame port on a thread started by the constructor and runs a fixed
 * script of length-prefixed frames. The script sends the challenge, asks for a connection id,
 * repeats Code_Connect while the relay says wait, runs the data cycles, and then idles with the
 * socket open. The thread shares received_, failure_, waiting_ and stop_ with callers under mutex_
 * and notifies changed_ on each change, so the Wait methods wake. The destructor sets stop_ and
 * joins, which ends the script at its next wait or when a blocked receive times out.
 */
#include "support/scripted_answerer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <span>

#include "net/frame_format.h"
#include "net/transport/transport_packet.h"
#include "platform/unique_fd.h"

namespace kx::e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace cmd = net::command;

// Each poll in ReadExactly waits up to ten seconds for more bytes; the wait restarts for every
// chunk, so a slow trickle can take longer in total.
constexpr int kReceiveLimitMs = 10000;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; zero and an error both end the write
    // as a failure.
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadExactly(int fd, std::uint8_t* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    pollfd ready{fd, POLLIN, 0};
    // A poll time-out (0) or error (-1) counts as failure, and so does recv returning 0 when the
    // relay closed.
    if (::poll(&ready, 1, kReceiveLimitMs) != 1) return false;
    const ssize_t r = ::recv(fd, out + got, n - got, 0);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// One frame out, one frame in.
bool SendFrame(int fd, const Bytes& body) {
  return WriteAll(fd, net::LengthField(body.size())) && WriteAll(fd, body);
}
std::optional<Bytes> ReceiveFrame(int fd) {
  std::array<std::uint8_t, net::kFrameHeaderBytes> header{};
  if (!ReadExactly(fd, header.data(), header.size())) return std::nullopt;
  const std::int32_t length = net::ReadLengthField(header);
  // A negative length is treated as a bad frame instead of being used to size the vector.
  if (length < 0) return std::nullopt;
  Bytes body(static_cast<std::size_t>(length));
  if (!ReadExactly(fd, body.data(), body.size())) return std::nullopt;
  return body;
}

}  // namespace

// thread_ is the last member declared, so every field Run reads is initialised before the thread
// starts.
ScriptedAnswerer::ScriptedAnswerer(std::uint16_t relay_tcp_port, std::uint32_t session,
                                   std::string challenge, std::string response, std::size_t cycles)
    : session_(session),
      challenge_(std::move(challenge)),
      response_(std::move(response)),
      cycles_(cycles),
      thread_([this, relay_tcp_port] { Run(relay_tcp_port); }) {}

ScriptedAnswerer::~ScriptedAnswerer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

std::vector<std::vector<std::uint8_t>> ScriptedAnswerer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::string ScriptedAnswerer::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

bool ScriptedAnswerer::WaitUntilWaiting(int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    // True only when waiting_ is set; a failure ends the wait early but still yields false.
    return waiting_ || !failure_.empty();
  }) && waiting_;
}

bool ScriptedAnswerer::WaitForReceived(std::size_t count, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return received_.size() >= count || !failure_.empty();
  }) && received_.size() >= count;
}

void ScriptedAnswerer::Fail(std::string what) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(what);
  changed_.notify_all();
}

void ScriptedAnswerer::Run(std::uint16_t port) {
  platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return Fail("cannot reach the relay");
  }
  // Asks once; the decoded answer (its payload points into `keep`), or nothing after recording
  // why.
  Bytes keep;
  const auto ask = [&](const Bytes& packet) -> std::optional<net::TransportPacket> {
    // The comma expression records the failure and then returns nullopt from the lambda.
    if (!SendFrame(fd.Get(), packet)) return Fail("send failed"), std::nullopt;
    auto body = ReceiveFrame(fd.Get());
    if (!body) return Fail("no answer"), std::nullopt;
    // keep outlives the lambda call because the decoded payload points into it; the next ask
    // overwrites keep, so each answer must be used before asking again.
    keep = std::move(*body);
    const net::DecodedPacket decoded = net::DecodePacket(keep);
    if (decoded.verdict != net::PacketVerdict::kPacket) return Fail("not a packet"), std::nullopt;
    return decoded.packet;
  };

  const auto answer = ask(net::EncodePacket(cmd::kChallenge, session_, Text(challenge_)));
  if (!answer) return;
  if (answer->command != cmd::kChallengeAnswer ||
      std::string(answer->payload.begin(), answer->payload.end()) != response_) {
    return Fail("wrong challenge answer");
  }
  const auto test = ask(net::EncodePacket(cmd::kTest, 0));
  // A connection id of 0 counts as failure, since 0 is what ConnectionId reports before
  // assignment.
  if (!test || test->connection_id == 0) return Fail("no connection id");
  const std::uint32_t id = test->connection_id;
  connection_id_ = id;
  const auto session_bytes = net::U32Payload(session_);
  for (;;) {
    const auto connect = ask(net::EncodePacket(cmd::kConnect, id, session_bytes));
    if (!connect) return;
    if (connect->command == cmd::kConnect) break;
    if (connect->command != cmd::kConnectWait) return Fail("Code_Connect refused");
    // The other leg is a program still on its way; asking again is what a real answerer does.
    std::unique_lock lock(mutex_);
    waiting_ = true;
    changed_.notify_all();
    // wait_for releases the lock during the 10 ms pause, so the getters are not blocked while the
    // script retries.
    if (changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) return;
  }

  // The first reply is an empty kDataBase packet. Cycle n must then carry command kDataBase + n
  // and is answered with the same command and "re:" plus its payload: cycle 1 with payload "a"
  // gets kDataBase + 1 with "re:a".
  Bytes reply = net::EncodePacket(cmd::kDataBase, id);
  for (std::size_t cycle = 1;; ++cycle) {
    if (!SendFrame(fd.Get(), reply)) return Fail("send failed");
    const auto body = ReceiveFrame(fd.Get());
    if (!body) return Fail("no cycle " + std::to_string(cycle));
    const net::DecodedPacket decoded = net::DecodePacket(*body);
    {
      std::lock_guard lock(mutex_);
      // The body is stored before its verdict is checked, so even a malformed packet shows up in
      // Received().
      received_.push_back(*body);
      changed_.notify_all();
    }
    if (decoded.verdict != net::PacketVerdict::kPacket) return Fail("not a packet");
    const std::string payload(decoded.packet.payload.begin(), decoded.packet.payload.end());
    if (decoded.packet.command != cmd::kDataBase + cycle) return Fail("cycle out of order");
    if (payload == "hold") break;
    reply = net::EncodePacket(cmd::kDataBase + static_cast<std::uint32_t>(cycle), id,
                              Text("re:" + payload));
    // With cycles_ 2, the reply to cycle 1 goes out at the top of the loop, the reply to cycle 2
    // is sent here, and nothing more is read. A cycles_ of 0 never matches, so only "hold" or a
    // failure ends the loop.
    if (cycle == cycles_) {
      // The last answer: the relay holds this leg's packet until a cycle that never comes.
      if (!SendFrame(fd.Get(), reply)) return Fail("send failed");
      break;
    }
  }
  // Stay connected until the test is done with this leg; what the relay still sends (an error
  // report when the other leg ends) is kept with the rest.
  bool open = true;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // While the socket is open it looks for data every 20 ms; after a failed read it only waits
      // for stop_, once a second.
      if (changed_.wait_for(lock, std::chrono::milliseconds(open ? 20 : 1000),
                            [this] { return stop_; })) {
        return;
      }
    }
    pollfd readable{fd.Get(), POLLIN, 0};
    // A zero poll time-out only checks readiness, so ReceiveFrame is entered only when bytes are
    // there; a failed read marks the leg closed instead of failing the script.
    if (!open || ::poll(&readable, 1, 0) <= 0) continue;
    auto body = ReceiveFrame(fd.Get());
    if (!body) {
      open = false;
      continue;
    }
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(*body));
    changed_.notify_all();
  }
}

}  // namespace kx::e2e
