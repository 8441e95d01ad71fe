// The join answer comes from outside: what the participant accepts of it.
#include <gtest/gtest.h>

#include <string>

#include "foundation/int_string_map.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "participant/session_join.h"

namespace kx::participant {
namespace {

// Builds the result map ReadJoinAnswer reads. Key 433 holds the serialized connection data, and
// 116, 106 and 117 hold the side, the configuration text and the consultant's name, as
// ReadsConnectionDataAndSide checks.
foundation::TIntStringMap Answer(const mediation::TVerbindungsDaten2& data) {
  foundation::TIntStringMap results;
  results.Put(433, data.SaveToString());
  results.Put(116, "2");
  results.Put(106, "ptpb:0;");
  results.Put(117, "Berater");
  return results;
}

// Connection data that passes every check: a session key, a ticket whose first field 4711 matches
// the session, and two readable addresses.
mediation::TVerbindungsDaten2 GoodData() {
  mediation::TVerbindungsDaten2 data;
  data.server_flag = 1;
  data.session_key = "0123abcd";
  data.ticket = "4711;challenge;response";
  data.addresses = {"127.0.0.1:4000/TCP(1)", "127.0.0.1:4001/HTTP(1)"};
  return data;
}

TEST(JoinAnswer, ReadsConnectionDataAndSide) {
  const JoinedSession joined = ReadJoinAnswer(Answer(GoodData()), 4711);
  EXPECT_EQ(joined.session_key, "0123abcd");
  EXPECT_EQ(joined.ticket, "4711;challenge;response");
  // Expected when server_flag is set to 1.
  EXPECT_TRUE(joined.uses_relay);
  ASSERT_EQ(joined.addresses.size(), 2u);
  EXPECT_EQ(joined.addresses[1].Port(), 4001);
  EXPECT_EQ(joined.addresses[1].Protocol(), net::tProtokoll::HTTP);
  EXPECT_EQ(joined.side, 2);
  EXPECT_EQ(joined.configuration, "ptpb:0;");
  EXPECT_EQ(joined.consultant_name, "Berater");
}

TEST(JoinAnswer, RefusesWhatCannotBeUsed) {
  const struct {
    const char* what;
    void (*spoil)(mediation::TVerbindungsDaten2&);
  } cases[] = {
      {"no session key", [](auto& d) { d.session_key.clear(); }},
      {"no ticket", [](auto& d) { d.ticket.clear(); }},
      {"ticket of another session", [](auto& d) { d.ticket = "4712;challenge;response"; }},
      {"ticket without response", [](auto& d) { d.ticket = "4711;challenge"; }},
      {"unreadable address", [](auto& d) { d.addresses.push_back("h:99999/TCP"); }},
      {"too many addresses",
       [](auto& d) { d.addresses.assign(kMaxAddresses + 1, "127.0.0.1:4000/TCP(1)"); }},
  };
  // Each case starts from good data and spoils exactly one thing, so the exception can only come
  // from that. A ticket must name this session and carry a response, port 99999 is unreadable, and
  // kMaxAddresses + 1 addresses is one too many.
  for (const auto& c : cases) {
    mediation::TVerbindungsDaten2 data = GoodData();
    c.spoil(data);
    EXPECT_THROW(ReadJoinAnswer(Answer(data), 4711), EJoinAnswerException) << c.what;
  }
}

TEST(JoinAnswer, RefusesAMissingOrGarbledConnectionData) {
  // An empty text leaves key 433 out of the map entirely. The other texts are connection data that
  // cannot be read whole, such as too few fields or a non-numeric first field.
  for (const char* text : {"", "1;key", "x;key;4711;c;r;0", "1;key;\"4711;c;r\";5;a"}) {
    foundation::TIntStringMap results;
    if (*text != '\0') results.Put(433, text);
    EXPECT_THROW(ReadJoinAnswer(results, 4711), EJoinAnswerException) << text;
  }
}

}  // namespace
}  // namespace kx::participant
