// The participant engine against a consultant written from the record layouts alone (its own
// cipher, framing and records, none of the consultant engine's code): the plain cycles of the
// handshake, up to the enciphered Msg_Code that proves the consultant holds the key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/session_cipher.h"
#include "session/connection/check_text.h"
#include "session/connection/participant_connection.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kSessionNumber = 4711;
constexpr const char* kKey = "session key text";

struct Record {
  std::uint8_t kind;
  Bytes data;
};

Bytes Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

Bytes Chars(std::string_view text) { return {text.begin(), text.end()}; }

// The consultant's side of the wire: kind, 16-bit length, data for each record, then "KXCE";
// enciphered, the byte 7 and the whole of that under the session cipher.
class ScriptedConsultant {
 public:
  Bytes Plain(const std::vector<Record>& records) const {
    Bytes out;
    for (const Record& r : records) {
      out.push_back(r.kind);
      out.push_back(static_cast<std::uint8_t>(r.data.size()));
      out.push_back(static_cast<std::uint8_t>(r.data.size() >> 8));
      out.insert(out.end(), r.data.begin(), r.data.end());
    }
    for (char c : std::string_view("KXCE")) out.push_back(static_cast<std::uint8_t>(c));
    return out;
  }

  Bytes Enciphered(const std::vector<Record>& records) {
    Bytes out = Plain(records);
    cipher_.Encipher(out);
    out.insert(out.begin(), 7);
    return out;
  }

  // Reads the participant's answer; enciphered ones move the cipher as the real side would.
  std::vector<Record> Read(const Bytes& payload, bool* enciphered = nullptr) {
    Bytes plain = payload;
    const bool is_enciphered = !plain.empty() && plain[0] == 7;
    if (is_enciphered) {
      plain.erase(plain.begin());
      cipher_.Decipher(plain);
    }
    if (enciphered) *enciphered = is_enciphered;
    std::vector<Record> records;
    std::size_t pos = 0;
    while (pos + 4 < plain.size()) {
      const std::size_t n = plain[pos + 1] | plain[pos + 2] << 8;
      records.push_back({plain[pos], Bytes(plain.begin() + pos + 3, plain.begin() + pos + 3 + n)});
      pos += 3 + n;
    }
    EXPECT_EQ(std::string(plain.begin() + pos, plain.end()), "KXCE");
    return records;
  }

  foundation::SessionCipher& Cipher() { return cipher_; }

 private:
  foundation::SessionCipher cipher_{kKey};
};

std::vector<std::uint8_t> Kinds(const std::vector<Record>& records) {
  std::vector<std::uint8_t> kinds;
  for (const Record& r : records) kinds.push_back(r.kind);
  return kinds;
}

class ParticipantHandshakeTest : public ::testing::Test {
 protected:
  ParticipantHandshakeTest() {
    versions_.Module("CHATVERS", 2).AddVersion(2);
    ParticipantSettings settings;
    settings.session_number = kSessionNumber;
    settings.own_version = {4, 1, 0, 1019};
    settings.ask_code = false;
    settings.log = [this](std::string_view line) { log_.emplace_back(line); };
    participant_ = std::make_unique<ParticipantConnection>(settings, participant_cipher_,
                                                           versions_, random_);
  }

  std::vector<Record> Send(const Bytes& cycle, bool* enciphered = nullptr) {
    EXPECT_EQ(participant_->HandleCycle(cycle, sink_), 0);
    return consultant_.Read(sink_.last, enciphered);
  }

  // Runs the plain handshake up to the accepted hello answer and the records behind it.
  void UpToTheHelloAnswer() {
    bool enciphered = true;
    EXPECT_THAT(Kinds(Send(consultant_.Plain({}), &enciphered)), ElementsAre(47, 1));
    EXPECT_FALSE(enciphered);

    const std::vector<Record> hello =
        Send(consultant_.Plain({{48, Chars("1019;CHATVERS:(2)")}}), &enciphered);
    EXPECT_FALSE(enciphered);
    ASSERT_THAT(Kinds(hello), ElementsAre(49, 1));
    ASSERT_EQ(hello[1].data.size(), 36u);
    Bytes check(hello[1].data.begin() + 16, hello[1].data.begin() + 32);
    consultant_.Cipher().Decipher(check);
    const CheckBlock expected = CheckText(kSessionNumber);
    EXPECT_EQ(check, Bytes(expected.begin(), expected.end()));

    // The hello answer (accepted, key matches, direction 0, build 1019) with the consultant's
    // identity, and the queued file type filter, all in one plain cycle.
    Bytes answer = {1, 1, 0};
    const Bytes build = Le32(1019);
    answer.insert(answer.end(), build.begin(), build.end());
    const std::vector<Record> identity =
        Send(consultant_.Plain({{2, answer},
                                {19, Le32(0)},
                                {18, Chars("beraterpc")},
                                {21, Le32(15)},
                                {12, Chars("Berater")},
                                {13, Le32(12345)},
                                {54, Chars("*.exe;*.bat")}}),
             &enciphered);
    EXPECT_FALSE(enciphered);
    EXPECT_THAT(Kinds(identity), ElementsAre(16, 19, 18, 21));
  }

  static Bytes CodeRecord(std::uint32_t code, std::uint8_t direction) {
    Bytes data = Le32(code);
    data.push_back(direction);
    return data;
  }

  ScriptedConsultant consultant_;
  foundation::SessionCipher participant_cipher_{kKey};
  versions::VersionsHolder versions_{1019};
  testing::CountingRandom random_;
  testing::LastCycle sink_;
  std::vector<std::string> log_;
  std::unique_ptr<ParticipantConnection> participant_;
};

TEST_F(ParticipantHandshakeTest, TakesThePlainIdentityAndFileTypeFilterBehindTheHelloAnswer) {
  UpToTheHelloAnswer();
  EXPECT_EQ(participant_->ConsultantComputer(), "beraterpc");
  EXPECT_EQ(participant_->ConsultantName(), "Berater");
  EXPECT_EQ(participant_->ConsultantNumber(), 12345);
  EXPECT_EQ(participant_->ConsultantFeatures(), 15u);
  EXPECT_EQ(participant_->FileTypeFilter(), "*.exe;*.bat");
  EXPECT_TRUE(log_.empty());
}

TEST_F(ParticipantHandshakeTest, ActsOnTheCodeOnlyOnceTheConsultantProvedTheKey) {
  UpToTheHelloAnswer();
  // A plain hello answer can come from anyone on the path.
  EXPECT_FALSE(participant_->KeyChecked());

  Send(consultant_.Plain({{17, CodeRecord(1, 0)}}));
  EXPECT_EQ(participant_->CurrentStage(), ParticipantConnection::Stage::kAwaitingCode);
  EXPECT_EQ(participant_->Role(), ScreenRole::kNone);
  EXPECT_FALSE(participant_->KeyChecked());

  bool enciphered = false;
  const std::vector<Record> started =
      Send(consultant_.Enciphered({{17, CodeRecord(1, 0)}}), &enciphered);
  EXPECT_TRUE(enciphered);
  EXPECT_TRUE(participant_->KeyChecked());
  EXPECT_EQ(participant_->CurrentStage(), ParticipantConnection::Stage::kRunning);
  EXPECT_EQ(participant_->Role(), ScreenRole::kShower);
  EXPECT_THAT(Kinds(started), ElementsAre(4, 9, 34));
}

}  // namespace
}  // namespace kx::session::connection
