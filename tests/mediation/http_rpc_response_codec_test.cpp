/*
 * Exercises tHttpRpcResponseCoDec::DecodeAnswer in three ways. A plain answer and an HTML answer
 * wrapped in s*+7538 and e*+7538 markers each decode to an error flag and a payload. Each status
 * character maps to one exception class and message. HTML without both markers in order is
 * refused, with one shortened log line per answer.
 */
#include "mediation/rpc/http_rpc_response_codec.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "mediation/rpc/rpc_exceptions.h"

namespace kx::mediation {
namespace {

TEST(ResponseCodec, PlainAndHtmlAnswersGiveStatusAndPayload) {
  std::vector<std::string> logged;
  const LogSink log = [&](std::string_view line) { logged.emplace_back(line); };

  // Leading whitespace is skipped before the status character 0, which leaves error unset, and the
  // payload is trimmed to payload.
  RpcAnswer a = tHttpRpcResponseCoDec::DecodeAnswer("  0payload \r\n", log);
  EXPECT_FALSE(a.error);
  EXPECT_EQ(a.payload, "payload");

  // Status 1 between the markers sets error, and the line break and spaces inside the section are
  // dropped, giving abcd.
  a = tHttpRpcResponseCoDec::DecodeAnswer("<html><body>s*+7538\r\n 1ab\r\ncd e*+7538</body>", log);
  EXPECT_TRUE(a.error);
  EXPECT_EQ(a.payload, "abcd");
  EXPECT_TRUE(logged.empty());
}

template <class E>
void ExpectThrows(std::string_view answer, const char* message) {
  try {
    tHttpRpcResponseCoDec::DecodeAnswer(answer, nullptr);
    ADD_FAILURE() << "no exception for " << answer;
  } catch (const EHttpRpcException& e) {
    // Comparing typeid demands the exact class, so a subclass of the expected exception fails;
    // exceptions not derived from EHttpRpcException escape and fail the test.
    EXPECT_EQ(typeid(e), typeid(E)) << answer;
    EXPECT_STREQ(e.what(), message) << answer;
  }
}

TEST(ResponseCodec, StatusTable) {
  ExpectThrows<EResponseException>("", "Leere Antwort");
  ExpectThrows<EUnknownException>("2Kaputt", "Kaputt");
  ExpectThrows<EServerNotAccessableException>("3", "Client-Anmeldung fehlgeschlagen");
  ExpectThrows<ERequestException>("4", "Ungültiger Request");
  ExpectThrows<ERequestException>("5x", "Ungültiger Request");
  ExpectThrows<EResponseException>("9", "Ungültiger Antwort-Status");
  // Whitespace alone counts as a bad status, not as the empty answer of the first case.
  ExpectThrows<EResponseException>("   ", "Ungültiger Antwort-Status");
}

TEST(ResponseCodec, HtmlWithoutMarkersInOrderIsRefusedAndLoggedShort) {
  std::vector<std::string> logged;
  const LogSink log = [&](std::string_view line) { logged.emplace_back(line); };
  for (const std::string& answer :
       {std::string("<p>e*+7538 0x</p>"), std::string("<p>s*+7538 0x</p>"),
        std::string("<p>e*+7538 s*+7538</p>"), "<p>" + std::string(5000, 'x')}) {
    EXPECT_THROW(tHttpRpcResponseCoDec::DecodeAnswer(answer, log), ERequestException);
  }
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[0], "Ungültiges Antwort-FormattHttpRpcResponseCoDec.decode|<p>e*+7538 0x</p>|");
  EXPECT_LT(logged[3].size(), 300u);
}

}  // namespace
}  // namespace kx::mediation
