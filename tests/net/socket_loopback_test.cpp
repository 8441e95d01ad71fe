// Sockets over real TCP connections on 127.0.0.1, driven by one reactor; the clock is fake, so
// idle supervision is tested without waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/frame_format.h"
#include "net/listen_sock.h"
#include "net/socket_errors.h"
#include "net/tcp_client_sock.h"
#include "net/tcp_server_sock.h"
#include "net/thread_name_lookup.h"
#include "support/net_fixture.h"
#include "support/raw_peer.h"

namespace kx::net {
namespace {

using test::Frame;
using test::LengthField;
using test::RawPeer;

// Copies the body bytes into a string so they can be compared and printed.
std::string Text(std::span<const std::uint8_t> body) {
  return std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

// Borrows the string's bytes without copying, so the span is valid only while text lives
// unchanged.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class SocketLoopbackTest : public test::NetFixture {
 protected:
  TListenSock& Listen() {
    auto& listener = registry_.Create<TListenSock>(std::uint16_t{0},
                                                   ServerSockClass<tTCPServerSock>(), "127.0.0.1");
    listener.SetCallbacks(ServerCallbacks());
    EXPECT_EQ(listener.Listen(), 0);
    EXPECT_NE(listener.ListenPort(), 0);
    return listener;
  }

  // The server side: records frames and failures; answers with answer_ when it is set.
  SocketCallbacks ServerCallbacks() {
    SocketCallbacks callbacks;
    // Every frame is recorded. When answer_ is set, the reply is the body with re: in front, and
    // only the reply to bye asks the socket to close once it has been sent.
    callbacks.on_frame = [this](const FrameEvent& event) {
      server_frames_.push_back(Text(event.body));
      if (answer_) {
        const std::string answer = "re:" + Text(event.body);
        registry_.SendFrameTo(event.socket, Bytes(answer), Text(event.body) == "bye");
      }
    };
    // The address is read here because the socket is still registered at this point and is freed
    // afterwards.
    callbacks.on_before_error = [this](TSock& socket, int code) {
      failures_.push_back(code);
      failed_address_ = socket.GetAddressText(true);
    };
    callbacks.on_sent_and_closing = [this](TSock&) { ++closing_; };
    return callbacks;
  }

  // Tests that drive a raw peer turn answering off, so no reply frames reach the peer.
  bool answer_ = true;
  std::vector<std::string> server_frames_;
  std::vector<int> failures_;
  std::string failed_address_;
  // Counts on_sent_and_closing calls, that is, sockets that closed after a send.
  int closing_ = 0;
};

TEST_F(SocketLoopbackTest, ExchangesFramesUntilTheServerClosesAfterItsAnswer) {
  const TListenSock& listener = Listen();
  // The middle body is kMaxBodyBytes - 3 long, so its answer with the three-character re: prefix
  // is exactly kMaxBodyBytes and still fits in one frame.
  const std::vector<std::string> script = {"hello", std::string(kMaxBodyBytes - 3, 'b'), "bye"};
  std::vector<std::string> answers;
  auto& client = registry_.Create<tTCPClientSock>(listener.ListenPort());
  SocketCallbacks callbacks;
  // The first call has no data and marks the connection, which sends script[0]. Each answer after
  // that sends the next line until all three have been answered.
  callbacks.on_frame = [&](const FrameEvent& event) {
    if (event.has_data) answers.push_back(Text(event.body));
    if (answers.size() < script.size()) {
      EXPECT_TRUE(registry_.SendFrameTo(event.socket, Bytes(script[answers.size()]), false));
    }
  };
  callbacks.on_before_error = [this](TSock&, int code) { failures_.push_back(code); };
  client.SetCallbacks(callbacks);
  client.Open("127.0.0.1");

  // The server frees its socket after "re:bye"; the client then sees the close and goes too.
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 3 && registry_.Count() == 1; }));
  // A count of 1 means only the listener is left: both ends freed themselves without any failure.
  EXPECT_EQ(server_frames_, script);
  EXPECT_EQ(answers, (std::vector<std::string>{"re:hello", "re:" + script[1], "re:bye"}));
  // Only the answer to bye asked for a close after sending.
  EXPECT_EQ(closing_, 1);
  EXPECT_TRUE(failures_.empty());
  // The accepted socket left the listener's list when it was freed.
  EXPECT_TRUE(listener.Accepted().empty());
}

TEST_F(SocketLoopbackTest, LooksNamesUpOnAWorkerThread) {
  const TListenSock& listener = Listen();
  // A real lookup thread replaces the fixture's fake. It gets its own registry so the client
  // resolves localhost through it.
  ThreadNameLookup lookup(reactor_);
  SocketRegistry clients(reactor_, clock_, lookup, nullptr);
  auto& client = clients.Create<tTCPClientSock>(listener.ListenPort());
  bool connected = false;
  SocketCallbacks callbacks;
  callbacks.on_frame = [&](const FrameEvent& event) { connected = !event.has_data; };
  callbacks.on_before_error = [this](TSock&, int code) { failures_.push_back(code); };
  client.SetCallbacks(callbacks);
  client.Open("localhost");
  ASSERT_TRUE(RunUntil([&] { return connected || !failures_.empty(); }));
  EXPECT_TRUE(connected);
  // The address text keeps the name passed to Open, not the resolved address.
  EXPECT_EQ(client.GetAddressText(true), "localhost:" + std::to_string(listener.ListenPort()));
}

TEST_F(SocketLoopbackTest, LookupAnswersNobodyWaitsForAreDropped) {
  bool called = false;
  {
    // The lookup is destroyed while twenty requests are in flight, and none of their callbacks may
    // run later.
    ThreadNameLookup gone(reactor_);
    for (int i = 0; i < 20; ++i) {
      gone.Start("localhost", [&called](const LookupResult&) { called = true; });
    }
  }
  ThreadNameLookup lookup(reactor_);
  const auto cancelled =
      lookup.Start("localhost", [&called](const LookupResult&) { called = true; });
  // This request is cancelled before its answer can be delivered.
  lookup.Cancel(cancelled);
  int answered = 0;
  lookup.Start("localhost", [&answered](const LookupResult& result) {
    EXPECT_EQ(result.error, 0);
    ++answered;
  });
  ASSERT_TRUE(RunUntil([&] { return answered == 1; }));
  // Extra passes give any stray answer time to arrive before the test checks that none ran.
  for (int i = 0; i < 10; ++i) reactor_.RunOnce(10);
  EXPECT_FALSE(called);
}

TEST_F(SocketLoopbackTest, RefusedConnectionReachesTheOwner) {
  // Nothing listens on this port, so the connect is refused.
  auto& client = registry_.Create<tTCPClientSock>(test::UnusedLoopbackPort());
  std::vector<std::string> calls;
  SocketCallbacks callbacks;
  callbacks.on_before_error = [&](TSock&, int code) {
    calls.push_back("before " + std::to_string(code));
  };
  callbacks.on_error = [&](SockId, std::int32_t connection, int code) {
    calls.push_back("error " + std::to_string(connection) + " " + std::to_string(code));
  };
  client.SetCallbacks(callbacks);
  // With a nonzero connection id, the failure goes to on_before_error and then on_error, both with
  // the refused code 10061.
  client.SetConnectionId(501);
  client.Open("127.0.0.1");
  ASSERT_TRUE(RunUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"before 10061", "error 501 10061"}));
}

TEST_F(SocketLoopbackTest, ListensOnlyWhereConfigured) {
  TListenSock& listener = Listen();
  // Calling Listen a second time returns the already-connected code instead of binding again.
  EXPECT_EQ(listener.Listen(), kWsaEIsConn);
  EXPECT_EQ(listener.GetAddressText(true), "127.0.0.1:" + std::to_string(listener.ListenPort()));
  auto& second = registry_.Create<TListenSock>(listener.ListenPort(),
                                               ServerSockClass<tTCPServerSock>(), "127.0.0.1");
  EXPECT_EQ(second.Listen(), kWsaEAddrInUse);
  auto& foreign = registry_.Create<TListenSock>(std::uint16_t{0}, ServerSockClass<tTCPServerSock>(),
                                                "192.0.2.1");
  EXPECT_EQ(foreign.Listen(), kWsaEAddrNotAvail);
  try {
    // A malformed listen address is refused by an exception when the socket is built, not by a
    // Listen code.
    registry_.Create<TListenSock>(std::uint16_t{0}, ServerSockClass<tTCPServerSock>(), "1.2.3");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "invalid listen IP address: 1.2.3");
  }

  RawPeer peer(listener.ListenPort());
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 1; }));
  const TSock* accepted = registry_.FindSock(listener.Accepted().front());
  EXPECT_EQ(accepted->GetAddressText(false), "127.0.0.1");
  EXPECT_EQ(accepted->GetLocalAddressText(true),
            "127.0.0.1:" + std::to_string(listener.ListenPort()));
  EXPECT_EQ(accepted->Port(), listener.ListenPort());
  EXPECT_EQ(accepted->State(), SockState::kIdle);
}

TEST_F(SocketLoopbackTest, HostilePeersGetTheirCodeAndAClosedSocket) {
  // Without answers, the only traffic is what each case sends.
  answer_ = false;
  const TListenSock& listener = Listen();
  // Length -1 and length 131073 are refused as bad lengths. Length 131072 passes the length check,
  // but the frame is more than one socket holds. A second frame sent before the answer counts as
  // junk once it passes kMaxJunkBytes.
  const struct {
    const char* name;
    std::string bytes;
    int code;
    const char* log;
  } cases[] = {
      {"negative length", LengthField(-1) + "abcd", kErrBodyLenBad, "m_BodyLen too large from: "},
      {"length 131073", LengthField(131073), kErrBodyLenBad, "m_BodyLen too large from: "},
      {"frame longer than a socket holds", LengthField(131072) + std::string(131069, 'x'),
       kErrChunkTooBig, "chunk too big from: "},
      {"junk instead of waiting for the answer", Frame("q") + std::string(kMaxJunkBytes + 1, 'j'),
       kErrJunk, "junk from: "},
  };
  for (const auto& c : cases) {
    failures_.clear();
    log_.clear();
    // Each case uses a fresh connection so that one failure cannot affect the next case.
    RawPeer peer(listener.ListenPort());
    // Large writes would fill the socket buffers while the loop is not yet reading them.
    std::thread sender([&peer, &c] { peer.Send(c.bytes); });
    // The reactor runs on this thread while the sender thread writes, so both socket buffers keep
    // draining.
    const bool failed = RunUntil([&] { return !failures_.empty(); });
    sender.join();
    EXPECT_TRUE(failed) << c.name;
    EXPECT_EQ(failures_, std::vector<int>{c.code}) << c.name;
    // The log names the peer address recorded in on_before_error. The junk case is not checked for
    // the local address.
    EXPECT_TRUE(LogHas(c.log + failed_address_)) << c.name;
    if (c.code != kErrJunk) {
      EXPECT_TRUE(LogHas(" local:127.0.0.1:")) << c.name;
    }
    // Every refused peer must also see its connection closed.
    EXPECT_TRUE(peer.SeesClose(5000)) << c.name;
  }
  EXPECT_TRUE(listener.Accepted().empty());
}

TEST_F(SocketLoopbackTest, FrameSentBeforeTheAnswerIsJunkEvenWhenAnsweredAtOnce) {
  const TListenSock& listener = Listen();
  RawPeer peer(listener.ListenPort());
  // Both frames arrive in one read, so b comes in before a has been answered and counts as junk,
  // even though the answer to a is sent at once.
  ASSERT_TRUE(peer.Send(Frame("a") + Frame("b")));  // one write: one read on the other side
  ASSERT_TRUE(RunUntil([&] { return LogHas("junk from: "); }));
  EXPECT_EQ(server_frames_, std::vector<std::string>{"a"});
  // The junk is dropped but the connection stays open, so the answer to a still reaches the peer.
  EXPECT_EQ(peer.Receive(5000), Frame("re:a"));
  // The peer now sends properly and is heard.
  ASSERT_TRUE(peer.Send(Frame("c")));
  ASSERT_TRUE(RunUntil([&] { return server_frames_.size() == 2; }));
  EXPECT_EQ(server_frames_.back(), "c");
}

TEST_F(SocketLoopbackTest, SendFailureIsReportedAfterSendFrameReturns) {
  answer_ = false;
  const TListenSock& listener = Listen();
  RawPeer peer(listener.ListenPort());
  ASSERT_TRUE(peer.Send(Frame("question")));
  ASSERT_TRUE(RunUntil([&] { return server_frames_.size() == 1; }));
  const SockId id = listener.Accepted().front();
  peer.Reset();  // the reset is in the server socket's queue; the loop has not seen it
  const std::string answer = "answer";
  // SendFrameTo still returns true, because the failure is not reported from inside the call.
  EXPECT_TRUE(registry_.SendFrameTo(id, Bytes(answer), false));
  EXPECT_TRUE(failures_.empty());
  // Neither the posted report nor the close event may lose the failure.
  ASSERT_TRUE(RunUntil([&] { return !failures_.empty(); }));
  // The reset is reported once, with the connection-reset code.
  EXPECT_EQ(failures_, std::vector<int>{kWsaEConnReset});
}

TEST_F(SocketLoopbackTest, IdleAcceptedSocketFailsOnlyAfterTheLimit) {
  const TListenSock& listener = Listen();
  RawPeer peer(listener.ListenPort());
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 1; }));
  const SockId id = listener.Accepted().front();

  // The fake clock moves 96 s in steps of the idle test interval, and idle checks run along the
  // way.
  AdvanceClock(std::chrono::milliseconds(96000), TServerSock::kIdleTestInterval);
  // One byte starts a frame, which puts the socket in the receiving state and counts as activity.
  ASSERT_TRUE(peer.Send("\x05"));  // activity at 96 s: a byte of a frame
  ASSERT_TRUE(RunUntil([&] { return registry_.FindSock(id)->State() == SockState::kReceiving; }));
  // Tests at 120, 144, 168, 192 and 216 s find at most 120 s of quiet.
  AdvanceClock(std::chrono::milliseconds(120000), TServerSock::kIdleTestInterval);
  EXPECT_TRUE(failures_.empty());
  // At 240 s the quiet since the byte at 96 s reaches 144 s, past the limit, so the socket fails
  // with kErrIdle, is freed and closes the peer.
  AdvanceClock(TServerSock::kIdleTestInterval, TServerSock::kIdleTestInterval);
  EXPECT_EQ(failures_, std::vector<int>{kErrIdle});
  EXPECT_EQ(registry_.FindSock(id), nullptr);
  EXPECT_TRUE(peer.SeesClose(5000));
}

TEST_F(SocketLoopbackTest, PeerCloseFreesSilentlyAndAResetIsReported) {
  const TListenSock& listener = Listen();
  RawPeer closing(listener.ListenPort());
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 1; }));
  closing.Close();
  // A clean close frees the accepted socket without any failure report.
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().empty(); }));
  EXPECT_TRUE(failures_.empty());

  RawPeer resetting(listener.ListenPort());
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 1; }));
  resetting.Reset();
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().empty(); }));
  // A reset goes through the error path with the connection-reset code.
  EXPECT_EQ(failures_, std::vector<int>{kWsaEConnReset});
}

TEST_F(SocketLoopbackTest, CloseAllExceptKeepsOneAcceptedSocket) {
  TListenSock& listener = Listen();
  RawPeer first(listener.ListenPort());
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 1; }));
  RawPeer second(listener.ListenPort());
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 2; }));
  const SockId keep = listener.Accepted().front();
  const SockId drop = listener.Accepted().back();
  // After this, the listener's list is empty. The kept socket stays registered, and the other is
  // freed and closed without a report.
  listener.CloseAllExcept(keep);
  EXPECT_TRUE(listener.Accepted().empty());
  EXPECT_NE(registry_.FindSock(keep), nullptr);
  EXPECT_EQ(registry_.FindSock(drop), nullptr);
  EXPECT_TRUE(second.SeesClose(5000));
  EXPECT_TRUE(failures_.empty());
}

}  // namespace
TEST_F(SocketLoopbackTest, UnprovenPeersAreCappedPerSourceAndOverallAndHaveADeadline) {
  TListenSock& listener = Listen();
  // The counts below show how the limits apply: six unproven sockets in all, three from any one
  // source address, and a 10 s deadline.
  listener.SetUnprovenLimits({6, 3, std::chrono::milliseconds(10000)});
  std::vector<std::unique_ptr<RawPeer>> flood;
  for (int i = 0; i < 5; ++i)
    flood.push_back(std::make_unique<RawPeer>(listener.ListenPort(), "127.0.0.2"));
  ASSERT_TRUE(
      RunUntil([&] { return listener.TurnedAway() == 2 && listener.Accepted().size() == 3; }));
  for (int i = 0; i < 3; ++i)
    flood.push_back(std::make_unique<RawPeer>(listener.ListenPort(), "127.0.0.3"));
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 6; }));
  // The total is reached: a third address is turned away too.
  RawPeer late(listener.ListenPort(), "127.0.0.4");
  ASSERT_TRUE(RunUntil([&] { return listener.TurnedAway() == 3; }));
  EXPECT_TRUE(late.SeesClose(5000));
  EXPECT_EQ(listener.UnprovenCount(), 6u);

  // A proven socket leaves the count, so its address may open another.
  const SockId proven = listener.Accepted().front();
  // Proving the socket takes it out of the unproven count, which frees one place for its source
  // address.
  listener.Prove(proven);
  RawPeer next(listener.ListenPort(), "127.0.0.2");
  ASSERT_TRUE(RunUntil([&] { return listener.Accepted().size() == 7; }));

  // Trickled bytes do not move the deadline; the proven socket has none.
  ASSERT_TRUE(next.Send("\x05"));
  const SockId trickling = listener.Accepted().back();
  ASSERT_TRUE(
      RunUntil([&] { return registry_.FindSock(trickling)->State() == SockState::kReceiving; }));
  // Nine seconds pass in one-second steps. The byte sent at 9 s leaves the deadline where it was.
  AdvanceClock(std::chrono::milliseconds(9000), std::chrono::milliseconds(1000));
  ASSERT_TRUE(next.Send("\x00"));
  for (int round = 0; round < 5; ++round) reactor_.RunOnce(20);
  EXPECT_TRUE(failures_.empty());
  // At 11 s, every socket still unproven is past its 10 s deadline and fails with kErrDeadline.
  AdvanceClock(std::chrono::milliseconds(2000), std::chrono::milliseconds(1000));
  EXPECT_EQ(registry_.FindSock(trickling), nullptr);
  EXPECT_TRUE(std::all_of(failures_.begin(), failures_.end(),
                          [](int code) { return code == kErrDeadline; }));
  // Six sockets fail: the five unproven flood sockets and next. The proven socket stays.
  EXPECT_EQ(failures_.size(), 6u);
  EXPECT_NE(registry_.FindSock(proven), nullptr);
  EXPECT_EQ(listener.UnprovenCount(), 0u);
  EXPECT_TRUE(next.SeesClose(5000));
}

}  // namespace kx::net
