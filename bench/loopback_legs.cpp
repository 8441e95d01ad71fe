/*
 * Reads process figures from Linux /proc text files and carries length-framed transport packets
 * over loopback TCP sockets. Dial opens a connection with Nagle off, SendFrame puts a length
 * header before a body and hands the whole frame to WriteAll, and ReceivePacket reads exactly one
 * header and body, waiting a bounded time, before decoding it. Ask sends one packet and takes the
 * next frame as its answer. AdmitLegs chains Asks in a fixed order to get two legs through the
 * relay. Every receive resizes and overwrites the caller's keep buffer, from which the decoded
 * packet is taken.
 */
#include "loopback_legs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "net/frame_format.h"
#include "testing/loopback_address.h"

namespace kx::bench {
namespace {

// A file that cannot be opened streams no characters, so the result is an empty string; callers
// then see no lines or no entries.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A "Key: value kB" line of a /proc file, in KiB.
double KiB(const std::string& file, const std::string& key) {
  std::istringstream lines(ReadAll(file));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with(key)) return std::stod(line.substr(key.size()));
  }
  return 0;
}

// Loops because recv may return fewer bytes than asked. Each wait is capped at kIoLimitMs, and a
// timeout, a closed peer or an error throws. When n is 0 it returns at once.
void ReadExactly(int fd, std::uint8_t* out, std::size_t n) {
  for (std::size_t got = 0; got < n;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, kIoLimitMs) != 1) throw std::runtime_error("no answer");
    const ssize_t r = ::recv(fd, out + got, n - got, 0);
    if (r <= 0) throw std::runtime_error("connection closed");
    got += static_cast<std::size_t>(r);
  }
}

}  // namespace

// Each thread of the process has its own children list, so the lists of all threads are joined.
// The error_code overload means a vanished pid yields an empty list instead of throwing.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::istringstream list(ReadAll(task.path() / "children"));
    pid_t child;
    while (list >> child) children.push_back(child);
  }
  return children;
}

// cmdline holds the arguments separated by NUL bytes, so the prefix test is made against the
// program path. The first match wins, and it throws when no child matches.
pid_t OwnChild(const std::string& program) {
  for (pid_t child : ChildrenOf(getpid())) {
    if (ReadAll("/proc/" + std::to_string(child) + "/cmdline").starts_with(program)) return child;
  }
  throw std::runtime_error("no child " + program);
}

// The command name in parentheses may itself contain spaces or ')', so parsing starts after the
// last ')' and its space, at field 3. Fields 14 and 15 are counted in clock ticks: 250 + 50 ticks
// at 100 ticks per second give 3.0 s.
double CpuSeconds(pid_t pid) {
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double RssKiB(pid_t pid) { return KiB("/proc/" + std::to_string(pid) + "/status", "VmRSS:"); }
double PssKiB(pid_t pid) { return KiB("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss:"); }

// With no source the kernel picks the local address. A source is bound with port 0, so only the
// address is fixed. Nodelay is set so that small frames leave without waiting.
platform::UniqueFd Dial(std::uint16_t port, const char* source) {
  platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (source != nullptr) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
      throw std::runtime_error(std::string("cannot bind to ") + source);
    }
  }
  const sockaddr_in address = testing::LoopbackAddress(port);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot connect to " + std::to_string(port));
  }
  int one = 1;
  ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Loops over partial sends. MSG_NOSIGNAL makes a closed peer return an error, which throws,
// instead of raising SIGPIPE.
void WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

// Builds header and body in one buffer so the frame goes out through a single WriteAll. A 100-byte
// body gives kFrameHeaderBytes + 100 bytes.
void SendFrame(int fd, const Bytes& body) {
  Bytes frame(net::kFrameHeaderBytes + body.size());
  const auto header = net::LengthField(body.size());
  std::copy(header.begin(), header.end(), frame.begin());
  std::copy(body.begin(), body.end(), frame.begin() + net::kFrameHeaderBytes);
  WriteAll(fd, frame);
}

net::TransportPacket ReceivePacket(int fd, Bytes& keep) {
  std::array<std::uint8_t, net::kFrameHeaderBytes> header{};
  ReadExactly(fd, header.data(), header.size());
  const std::int32_t length = net::ReadLengthField(header);
  // A negative length throws. A zero length reads no body and decodes an empty buffer.
  if (length < 0) throw std::runtime_error("bad frame");
  keep.resize(static_cast<std::size_t>(length));
  ReadExactly(fd, keep.data(), keep.size());
  const net::DecodedPacket decoded = net::DecodePacket(keep);
  if (decoded.verdict != net::PacketVerdict::kPacket) throw std::runtime_error("not a packet");
  return decoded.packet;
}

// The next frame on fd is taken as the answer, so no other frame may be pending on it.
net::TransportPacket Ask(int fd, const Bytes& packet, Bytes& keep) {
  SendFrame(fd, packet);
  return ReceivePacket(fd, keep);
}

AdmittedLegs AdmitLegs(e2e::RelayWorld& world) {
  namespace cmd = net::command;
  const e2e::PreparedSession session = world.PrepareSession();
  const std::string_view challenge = "challenge";
  const Bytes text(challenge.begin(), challenge.end());
  const auto number = net::U32Payload(session.number);
  Bytes keep;
  AdmittedLegs legs;
  legs.speaker = Dial(world.TcpPort());
  legs.answerer = Dial(world.TcpPort());
  // The answers to the challenge are read only to keep the stream in step, then discarded.
  for (auto* leg : {&legs.speaker, &legs.answerer}) {
    Ask(leg->Get(), net::EncodePacket(cmd::kChallenge, session.number, text), keep);
  }
  // The test reply carries the connection id that the later connect and data packets use.
  legs.speaker_id = Ask(legs.speaker.Get(), net::EncodePacket(cmd::kTest, 0), keep).connection_id;
  legs.answerer_id = Ask(legs.answerer.Get(), net::EncodePacket(cmd::kTest, 0), keep).connection_id;
  Ask(legs.answerer.Get(), net::EncodePacket(cmd::kConnect, legs.answerer_id, number), keep);
  if (Ask(legs.speaker.Get(), net::EncodePacket(cmd::kConnect, legs.speaker_id, number), keep)
          .command != cmd::kConnect) {
    throw std::runtime_error("relay did not pair the legs");
  }
  // The answerer was told "wait"; like the program, it asks again and is connected now.
  Ask(legs.answerer.Get(), net::EncodePacket(cmd::kConnect, legs.answerer_id, number), keep);
  // Sent without reading a reply, so nothing is left pending on the answerer.
  SendFrame(legs.answerer.Get(), net::EncodePacket(cmd::kDataBase, legs.answerer_id));
  return legs;
}

}  // namespace kx::bench
