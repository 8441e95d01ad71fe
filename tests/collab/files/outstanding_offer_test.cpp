/*
 * Checks that an answer to a file offer counts only against the lines actually offered. TakeAnswer
 * returns nothing while no offer is open. Otherwise it keeps each offered line at most once, in
 * the answer's order, logs every line it drops, and closes the offer whatever the answer held.
 */
#include "collab/files/outstanding_offer.h"

#include <gtest/gtest.h>

namespace kx::collab::files {
namespace {

class OutstandingOfferTest : public ::testing::Test {
 protected:
  OutstandingOffer offer_{[this](std::string_view line) { log_.emplace_back(line); }};
  std::vector<std::string> log_;
};

TEST_F(OutstandingOfferTest, AnswerWithoutOfferIsIgnoredAndLogged) {
  EXPECT_FALSE(offer_.TakeAnswer("F:/etc/passwd\r"));
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(OutstandingOfferTest, AcceptsOnlyOfferedLinesOnceAndOnlyOnce) {
  offer_.Offer({"F:/home/u/a.txt", "D:/home/u/docs"});
  // The empty segment from the leading carriage return is skipped without a log line; only the
  // unoffered path and the second docs line are logged.
  const auto accepted =
      offer_.TakeAnswer("\rD:/home/u/docs\rF:/etc/shadow\rD:/home/u/docs\rF:/home/u/a.txt\r");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(*accepted, (std::vector<std::string>{"D:/home/u/docs", "F:/home/u/a.txt"}));
  EXPECT_EQ(log_.size(), 2u);  // the unoffered line and the repeated one
  // A repeated answer finds no open offer.
  EXPECT_FALSE(offer_.TakeAnswer("F:/home/u/a.txt\r"));
  EXPECT_FALSE(offer_.Outstanding());
}

TEST_F(OutstandingOfferTest, EmptyAnswerRefusesAndSettlesTheOffer) {
  offer_.Offer({"F:/a"});
  // An empty answer settles the offer with nothing accepted, so a later answer meets no open
  // offer.
  const auto accepted = offer_.TakeAnswer("");
  ASSERT_TRUE(accepted);
  EXPECT_TRUE(accepted->empty());
  EXPECT_FALSE(offer_.TakeAnswer("F:/a\r"));
}

}  // namespace
}  // namespace kx::collab::files
