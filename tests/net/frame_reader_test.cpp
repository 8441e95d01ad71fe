#include "net/frame_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/frame_format.h"
#include "net/socket_errors.h"
#include "support/raw_peer.h"

namespace kx::net {
namespace {

using test::Frame;
using test::LengthField;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What a reader made of a stream: the frames it delivered, the junk it dropped, and where it
// failed. A reader that never answers, so every byte after the first frame is junk.
struct Outcome {
  std::vector<std::string> frames;
  std::size_t junk = 0;
  int error = 0;
  std::size_t error_at = 0;  // bytes taken in all when the failure was reported
  SockState state = SockState::kIdle;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome FeedPieces(std::string_view stream, const std::vector<std::size_t>& cuts) {
  FrameReader reader;
  Outcome outcome;
  std::size_t taken = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= cuts.size() && outcome.error == 0; ++i) {
    const std::size_t end = i < cuts.size() ? cuts[i] : stream.size();
    std::span<const std::uint8_t> piece = Bytes(stream.substr(start, end - start));
    start = end;
    while (!piece.empty()) {
      const FrameReader::Result result = reader.Feed(piece);
      taken += result.consumed;
      outcome.junk += result.junk;
      if (result.status == FrameReader::Status::kFailed) {
        outcome.error = result.error;
        outcome.error_at = taken;
        break;
      }
      if (result.status == FrameReader::Status::kFrame) {
        const auto body = reader.Body();
        outcome.frames.emplace_back(reinterpret_cast<const char*>(body.data()), body.size());
      }
      piece = piece.subspan(result.consumed);
    }
  }
  outcome.state = reader.State();
  return outcome;
}

// Every way of cutting short streams; single cuts, cuts near the interesting places and
// one-byte pieces for long ones.
std::vector<std::vector<std::size_t>> Splits(std::size_t size) {
  std::vector<std::vector<std::size_t>> splits;
  if (size <= 12) {
    for (std::uint32_t mask = 0; mask < (1u << (size > 0 ? size - 1 : 0)); ++mask) {
      std::vector<std::size_t> cuts;
      for (std::size_t bit = 0; bit + 1 < size; ++bit) {
        if (mask & (1u << bit)) cuts.push_back(bit + 1);
      }
      splits.push_back(cuts);
    }
    return splits;
  }
  std::vector<std::size_t> points;
  if (size <= 400) {
    for (std::size_t p = 1; p < size; ++p) points.push_back(p);
  } else {
    for (std::size_t p : {1, 2, 3, 4, 5, 8, 8192, 65536}) points.push_back(p);
    for (std::size_t back : {1, 2, 3, 4, 5}) points.push_back(size - back);
    for (std::size_t p : {kMaxFrameBytes - 1, kMaxFrameBytes, kMaxFrameBytes + 1}) {
      if (p < size) points.push_back(p);
    }
  }
  splits.push_back({});
  for (std::size_t p : points) splits.push_back({p});
  std::vector<std::size_t> one_by_one;
  for (std::size_t p = 1; p < size; ++p) one_by_one.push_back(p);
  splits.push_back(one_by_one);
  return splits;
}

struct StreamCase {
  const char* name;
  std::string stream;
  Outcome expected;
};

std::vector<StreamCase> Cases() {
  const std::string largest_body(kMaxBodyBytes, 'x');
  const std::string junk_limit(kMaxJunkBytes, 'j');
  return {
      {"empty body", Frame(""), {{""}, 0, 0, 0, SockState::kDelivered}},
      {"short body", Frame("hello"), {{"hello"}, 0, 0, 0, SockState::kDelivered}},
      {"partial length", LengthField(5).substr(0, 3), {{}, 0, 0, 0, SockState::kReceiving}},
      {"partial body", LengthField(5) + "hel", {{}, 0, 0, 0, SockState::kReceiving}},
      {"length -1", LengthField(-1) + "abc", {{}, 0, kErrBodyLenBad, 4, SockState::kReceiving}},
      {"length 131073",
       LengthField(131073) + "abc",
       {{}, 0, kErrBodyLenBad, 4, SockState::kReceiving}},
      {"most negative length",
       LengthField(INT32_MIN),
       {{}, 0, kErrBodyLenBad, 4, SockState::kReceiving}},
      {"largest body that fits",
       Frame(largest_body),
       {{largest_body}, 0, 0, 0, SockState::kDelivered}},
      {"length 131072 stops at the limit",
       LengthField(131072) + largest_body,
       {{}, 0, 0, 0, SockState::kReceiving}},
      {"length 131072 overflows",
       LengthField(131072) + largest_body + "y",
       {{}, 0, kErrChunkTooBig, kMaxFrameBytes + 1, SockState::kReceiving}},
      {"junk up to the limit",
       Frame("q") + junk_limit,
       {{"q"}, kMaxJunkBytes, 0, 0, SockState::kDelivered}},
      {"junk beyond the limit",
       Frame("q") + junk_limit + "j",
       {{"q"}, kMaxJunkBytes + 1, kErrJunk, 5 + kMaxJunkBytes + 1, SockState::kDelivered}},
      {"second frame before the answer is junk",
       Frame("a") + Frame("b"),
       {{"a"}, 5, 0, 0, SockState::kDelivered}},
  };
}

TEST(FrameReaderTest, GivesTheSameVerdictHoweverTheBytesAreSplit) {
  for (const StreamCase& c : Cases()) {
    for (const auto& cuts : Splits(c.stream.size())) {
      const Outcome outcome = FeedPieces(c.stream, cuts);
      ASSERT_EQ(outcome.frames, c.expected.frames) << c.name << ", " << cuts.size() << " cuts";
      ASSERT_EQ(outcome.junk, c.expected.junk) << c.name << ", " << cuts.size() << " cuts";
      ASSERT_EQ(outcome.error, c.expected.error) << c.name << ", " << cuts.size() << " cuts";
      ASSERT_EQ(outcome.error_at, c.expected.error_at) << c.name << ", " << cuts.size();
      ASSERT_EQ(outcome.state, c.expected.state) << c.name << ", " << cuts.size() << " cuts";
    }
  }
}

TEST(FrameReaderTest, SendsOnlyAfterADeliveryAndReadsTheNextFrameAfterwards) {
  FrameReader reader;
  EXPECT_FALSE(reader.BeginSend());  // nothing delivered yet
  const std::string first = Frame("one");
  EXPECT_EQ(reader.Feed(Bytes(first)).status, FrameReader::Status::kFrame);
  EXPECT_TRUE(reader.BeginSend());
  EXPECT_FALSE(reader.BeginSend());  // one answer per frame
  EXPECT_EQ(reader.State(), SockState::kSending);
  EXPECT_EQ(reader.Feed(Bytes("zz")).junk, 2u);  // while sending: junk
  reader.EndSend();
  EXPECT_EQ(reader.State(), SockState::kIdle);
  const std::string second = Frame("two");
  ASSERT_EQ(reader.Feed(Bytes(second)).status, FrameReader::Status::kFrame);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.Body().data()), reader.Body().size()),
            "two");
}

TEST(FrameReaderTest, ALargeFramesBufferIsGivenBackOnceAnswered) {
  FrameReader reader;
  const std::string big = Frame(std::string(100000, 'b'));
  ASSERT_EQ(reader.Feed(Bytes(big)).status, FrameReader::Status::kFrame);
  EXPECT_GE(reader.Capacity(), 100000u);
  ASSERT_TRUE(reader.BeginSend());
  reader.EndSend();
  EXPECT_LE(reader.Capacity(), FrameReader::kKeptCapacity);
  // Small frames keep their buffer for the next one.
  const std::string small = Frame(std::string(5000, 's'));
  ASSERT_EQ(reader.Feed(Bytes(small)).status, FrameReader::Status::kFrame);
  ASSERT_TRUE(reader.BeginSend());
  reader.EndSend();
  EXPECT_GE(reader.Capacity(), 5000u);
}

TEST(FrameReaderTest, ConnectedClientMaySendFirst) {
  FrameReader reader;
  reader.SetConnected();
  EXPECT_EQ(reader.State(), SockState::kDelivered);
  EXPECT_TRUE(reader.BeginSend());
}

TEST(FrameReaderTest, JunkCountStartsAfreshWithEachAnswer) {
  FrameReader reader;
  reader.SetConnected();
  const std::string almost(kMaxJunkBytes, 'j');
  EXPECT_EQ(reader.Feed(Bytes(almost)).status, FrameReader::Status::kNeedMore);
  ASSERT_TRUE(reader.BeginSend());
  EXPECT_EQ(reader.JunkCount(), 0u);
  EXPECT_EQ(reader.Feed(Bytes(almost)).status, FrameReader::Status::kNeedMore);
  EXPECT_EQ(reader.TakeJunk(1).error, kErrJunk);
}

TEST(FrameReaderTest, StaysFailedAndTakesNothingMore) {
  FrameReader reader;
  const std::string bad = LengthField(-5);
  ASSERT_EQ(reader.Feed(Bytes(bad)).error, kErrBodyLenBad);
  const FrameReader::Result again = reader.Feed(Bytes(Frame("x")));
  EXPECT_EQ(again.status, FrameReader::Status::kFailed);
  EXPECT_EQ(again.error, kErrBodyLenBad);
  EXPECT_EQ(again.consumed, 0u);
  EXPECT_FALSE(reader.BeginSend());
}

TEST(FrameReaderHostileTest, NeverAllocatesWhatALengthFieldAnnounces) {
  for (const std::int32_t length : {std::int32_t{131068}, std::int32_t{131072}, INT32_MAX}) {
    FrameReader reader;
    const std::string start = LengthField(length) + "0123456789";
    reader.Feed(Bytes(start));
    EXPECT_LE(reader.Capacity(), 8192u) << length;
  }
  FrameReader reader;
  const std::string big = LengthField(131072) + std::string(200000, 'x');
  EXPECT_EQ(reader.Feed(Bytes(big)).error, kErrChunkTooBig);
  EXPECT_LE(reader.Capacity(), kMaxFrameBytes);
}

TEST(FrameFormatTest, WritesWhatTheReaderReadsAndRefusesBodiesNoOneTakes) {
  const auto field = net::LengthField(std::size_t{0x1FFFC});
  EXPECT_EQ(std::string(field.begin(), field.end()), test::LengthField(0x1FFFC));
  EXPECT_EQ(ReadLengthField(field), 0x1FFFC);
  EXPECT_THROW(net::LengthField(kMaxBodyBytes + 1), std::length_error);
}

}  // namespace
}  // namespace kx::net
