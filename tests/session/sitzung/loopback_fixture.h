#pragma once
// What the loopback suites share: a session object, and the participant program's side (its peer
// engine and its leg) answering it over real sockets, with ways to let cycles run and to end the
// session from either side. A subclass says how the reactor is driven while a test waits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "net/socket_address.h"
#include "participant/participant_leg.h"
#include "participant/participant_peer.h"
#include "sitzung_fixture.h"

namespace kx::session::sitzung::test {

class LoopbackFixture : public SitzungFixture {
 protected:
  void TearDown() override {
    leg_.reset();
    sitzung_.reset();
  }

  // Dispatches until done() holds or the subclass gives up; returns done().
  virtual bool Run(const std::function<bool()>& done) = 0;

  // Starts the participant's peer engine and its leg, which calls sitzung_, and waits until both
  // sides have finished the handshake (unless told not to, for a handshake that waits for the
  // security code).
  void StartParticipant(const participant::ParticipantPeer::Config& peer,
                        participant::ParticipantLeg::Config leg, bool wait_for_handshake = true) {
    leg_.reset();
    handshake_done_ = false;
    leg_end_.reset();
    participant_code_.reset();
    participant_end_.reset();
    participant::ParticipantPeer::Observer observer;
    observer.handshake_done = [this] { handshake_done_ = true; };
    observer.code = [this](std::int32_t code) { participant_code_ = code; };
    observer.ended = [this](const std::string& reason) { participant_end_ = reason; };
    peer_.emplace(peer, random_, observer);
    leg_.emplace(registry_, *peer_, nullptr,
                 participant::ParticipantLeg::Observer{
                     {}, {}, {}, [this](const participant::LegEnd& end) { leg_end_ = end; }},
                 std::move(leg));
    leg_->Start();
    if (!wait_for_handshake) return;
    ASSERT_TRUE(Run([this] { return handshake_done_ && sitzung_->SessionStarted(); }));
  }

  // Starts the participant as above, calling the session's own listener directly over TCP with
  // the session's number, key and the given ticket.
  void StartDirectParticipant(participant::ParticipantPeer::Config peer, const char* ticket) {
    peer.session = FakeProtocol::kSession;
    peer.session_key = FakeProtocol::kKey;
    participant::ParticipantLeg::Config config;
    config.session = FakeProtocol::kSession;
    config.ticket = ticket;
    config.addresses = {net::tSocketAddress("127.0.0.1", 1, net::tProtokoll::TCP,
                                            sitzung_->Listener()->ListeningPorts().at(0))};
    config.direct = true;
    config.peks = 1;
    StartParticipant(peer, std::move(config));
  }

  // Lets n more cycles run.
  bool Cycles(int n) {
    const auto target = sitzung_->Statistics().Sent().Count() + n;
    return Run([&] { return sitzung_->Statistics().Sent().Count() >= target; });
  }

  // Ends the session from the consultant's side or the participant's, expects both to end
  // cleanly with one post, and drops the leg and the session.
  void EndFromOneSide(bool consultant_ends) {
    if (consultant_ends) {
      sitzung_->EndSession();
    } else {
      leg_->Stop();
    }
    ASSERT_TRUE(Run([this] { return !posts_.empty() && leg_end_.has_value(); }));
    EXPECT_THAT(posts_, ::testing::ElementsAre(false));
    EXPECT_TRUE(leg_end_->clean) << leg_end_->reason;
    EXPECT_EQ(sitzung_->EndText(), " ");
    leg_.reset();
    sitzung_.reset();
  }

  std::unique_ptr<tSitzung> sitzung_;
  std::optional<participant::ParticipantPeer> peer_;
  std::optional<participant::ParticipantLeg> leg_;
  bool handshake_done_ = false;
  std::optional<std::int32_t> participant_code_;  // the code the participant's panel shows
  std::optional<std::string> participant_end_;    // why the participant's engine ended
  std::optional<participant::LegEnd> leg_end_;
};

}  // namespace kx::session::sitzung::test
