// Every operation of the service against its real logic: the results each answers and their
// order, and who is refused what.
#include <gtest/gtest.h>

#include "mediation/objects/start_option.h"
#include "service_fixture.h"

namespace kx::mediation_server {
namespace {

using foundation::IntToStr;
using foundation::TIntStringMap;
using test::KeysOf;
using test::Params;
using test::RolesOf;
using Keys = std::vector<std::int32_t>;

// Every test here uses test::ServiceTest, which supplies context_, NewClient, Prepare, SignIn and
// AddUser. Each client acts as a separate caller with its own address.
class Operations : public test::ServiceTest {};

// Walks one consultant and one participant through every operation in the order a session uses
// them. For each it checks the result keys in the order answered (KeysOf) and selected values.
TEST_F(Operations, EveryOperationAnswersItsResultsInOrder) {
  mediation::TStartOption option;
  option.kind = "SP";
  option.caption = "Sitzung starten";
  // A start option is added to the contract first so that 403's list in 650 has one entry to
  // report.
  ASSERT_TRUE(context_.contracts.AddStartOption(kContract, option));
  auto consultant = NewClient("10.0.0.1");
  auto participant = NewClient("10.0.0.2");

  // Begin (400) answers a fresh nine-digit session number in 110 before any sign-in.
  auto r = consultant->Call(400, {{102, "7"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}});
  EXPECT_EQ(KeysOf(r), (Keys{110, 119, 410, 449, 448}));
  const std::string number = r.Lookup(110);
  EXPECT_EQ(number.size(), 9u);
  EXPECT_EQ(r.Lookup(119), "60");
  EXPECT_EQ(r.Lookup(410), "2");
  EXPECT_EQ(r.Lookup(449), "1");
  EXPECT_EQ(r.Lookup(448), "1;kx:1");

  foundation::TStringStringMap credentials;
  credentials.Put("password", test::SignInDigest("geheim"));
  credentials.Put("kennung", "Chef");  // user IDs compare without regard to case
  // Sign-in (402) with the fixture's user answers the granted roles in 417, here 0;1;2;3;10;.
  r = consultant->Call(402, {{110, number}, {411, credentials.SaveToString()}});
  EXPECT_EQ(KeysOf(r), (Keys{417, 106, 532}));
  EXPECT_EQ(r.Lookup(417), "0;1;2;3;10;");
  EXPECT_EQ(r.Lookup(106), "titl:Kavalonix;");

  r = consultant->Call(403, {{110, number}});
  EXPECT_EQ(KeysOf(r), (Keys{650, 416, 122, 106, 450, 532}));
  EXPECT_EQ(r.Lookup(650), "1;SP::Sitzung starten::1:0:");
  EXPECT_EQ(r.Lookup(416), "1;farbe:blau");
  EXPECT_EQ(r.Lookup(122), "0");  // no planned session: the empty list, not nothing
  EXPECT_EQ(r.Lookup(450), "0");
  EXPECT_EQ(r.Lookup(532), "Willkommen");
  // Every consultant answer repeats the configuration, which the client applies anew each time.
  EXPECT_EQ(r.Lookup(106), "titl:Kavalonix;");

  // 15, 16 and 17 need only the session number. 15 answers seven keys; 16 and 17 answer only 109.
  EXPECT_EQ(KeysOf(consultant->Call(15, {{110, number}})),
            (Keys{760, 306, 120, 307, 754, 109, 750}));
  EXPECT_EQ(KeysOf(consultant->Call(16, {{110, number}})), (Keys{109}));
  EXPECT_EQ(KeysOf(consultant->Call(17, {{110, number}})), (Keys{109}));
  // Before the session is prepared the consultant program names side 0.
  EXPECT_TRUE(consultant
                  ->Call(406, {{110, number},
                               {116, "0"},
                               {418, "10.1.2.3"},
                               {752, "PC-CHEF"},
                               {770, "2.10.0.19045"},
                               {105, "chef"},
                               {772, "FIRMA"},
                               {773, "1"}})
                  .Count() == 0);

  // The session number itself is used as the fixed number, with session password sesam. 116 of 1
  // is the side the consultant holds from now on.
  r = Prepare(*consultant, foundation::StrToInt(number), "sesam");
  EXPECT_EQ(KeysOf(r), (Keys{433, 116, 106, 532}));
  EXPECT_EQ(r.Lookup(116), "1");
  EXPECT_EQ(r.Lookup(106), "titl:Kavalonix;");
  const auto data = mediation::TVerbindungsDaten2::CreateFromString(r.Lookup(433));
  EXPECT_EQ(data->server_flag, 1);
  // The session key is 64 characters long, and the ticket begins with the session number.
  EXPECT_EQ(data->session_key.size(), 64u);
  EXPECT_EQ(data->ticket, number + ";challenge-text;response-text");
  EXPECT_EQ(data->addresses,
            (std::vector<std::string>{"relay.test:2000/TCP(1)", "relay.test:8080/HTTP(1)"}));

  // 439 sets the consultant's name and the password again, and it answers nothing.
  EXPECT_EQ(consultant->Call(439, {{110, number}, {116, "1"}, {117, "Frau Chef"}, {111, "sesam"}})
                .Count(),
            0u);

  // The participant joins (900) with number and password. It is given side 2, the participant
  // configuration in 106 instead of the consultant's, and in 117 the name set by 439.
  r = participant->Call(
      900, {{110, number}, {111, "sesam"}, {117, "Kunde"}, {113, "4.1.0.1019"}, {114, "DE"}});
  EXPECT_EQ(KeysOf(r), (Keys{433, 116, 106, 117, 430, 532}));
  EXPECT_EQ(r.Lookup(116), "2");
  EXPECT_EQ(r.Lookup(106), "fcsb:1;");
  EXPECT_EQ(r.Lookup(117), "Frau Chef");
  const auto joined = mediation::TVerbindungsDaten2::CreateFromString(r.Lookup(433));
  EXPECT_EQ(joined->session_key, data->session_key);
  EXPECT_EQ(joined->ticket, data->ticket);
  EXPECT_EQ(joined->addresses,
            (std::vector<std::string>{"relay.test:2000/TCP(1)", "relay.test:8080/HTTP(1)",
                                      "10.1.2.3:2000/TCP(8)", "10.1.2.3:80/HTTP(8)"}));

  // The participant has sent nothing yet: the domain flag reads 0, the texts are empty.
  r = consultant->Call(407, {{110, number}, {116, "2"}});
  // 407 for side 2 answers the participant's details. Its 101 is the address the service saw the
  // participant call from.
  EXPECT_EQ(KeysOf(r), (Keys{113, 114, 101, 418, 752, 750, 770, 105, 772, 773}));
  EXPECT_EQ(r.Lookup(113), "4.1.0.1019");
  EXPECT_EQ(r.Lookup(101), "10.0.0.2");
  EXPECT_EQ(r.Lookup(773), "0");
  EXPECT_EQ(
      participant->Call(406, {{110, number}, {116, "2"}, {752, "PC-KUNDE"}, {773, "1"}}).Count(),
      0u);
  // What the consultant sent as side 0 before preparing is read back here as side 1.
  r = participant->Call(407, {{110, number}, {116, "1"}});
  EXPECT_EQ(r.Lookup(752), "PC-CHEF");
  EXPECT_EQ(r.Lookup(772), "FIRMA");
  EXPECT_EQ(r.Lookup(101), "10.0.0.1");

  // 408 answers only configuration and 532. The participant's 901 answers the contract number in
  // 102, and 21 answers nothing.
  r = consultant->Call(408, {{110, number}, {116, "1"}, {440, "Caller"}, {441, "TCP"}});
  EXPECT_EQ(KeysOf(r), (Keys{106, 532}));
  EXPECT_EQ(r.Lookup(106), "titl:Kavalonix;");
  EXPECT_EQ(KeysOf(participant->Call(901, {{110, number}, {111, "sesam"}, {438, data->ticket}})),
            (Keys{102}));
  EXPECT_EQ(
      participant
          ->Call(21, {{110, number}, {111, "sesam"}, {102, "7"}, {201, "O"}, {438, data->ticket}})
          .Count(),
      0u);

  // Profiles are created (425), changed (426) and deleted (427) from a serialised map; 426 and 427
  // name the profile in 429.
  const std::string profile = "4;VertragsNr:99;ProfilNr:0;Bezeichnung:Schulung;alleBerater:1";
  EXPECT_EQ(consultant->Call(425, {{110, number}, {430, profile}}).Count(), 0u);
  EXPECT_EQ(consultant->Call(426, {{110, number}, {430, profile}, {429, "Schulung"}}).Count(), 0u);
  EXPECT_EQ(consultant->Call(427, {{110, number}, {429, "Schulung"}}).Count(), 0u);

  foundation::TStringStringMap user;
  user.Put("kennung", "neu");
  // This digest is built with the MIME Base64 alphabet, unlike the sign-in digest above.
  user.Put("password", test::SignInDigest("x", foundation::MimeBase64Alphabet::kMime));
  user.Put("roles", "3;");
  user.Put("negRoles", "");
  // 442, 443 and 444 take the same user map, and the user list (445) is read into 447 between the
  // second and third.
  EXPECT_EQ(consultant->Call(442, {{110, number}, {446, user.SaveToString()}}).Count(), 0u);
  EXPECT_EQ(consultant->Call(443, {{110, number}, {446, user.SaveToString()}}).Count(), 0u);
  r = consultant->Call(445, {{110, number}, {776, ""}});
  EXPECT_EQ(KeysOf(r), (Keys{447}));
  EXPECT_EQ(consultant->Call(444, {{110, number}, {446, user.SaveToString()}}).Count(), 0u);

  // Creating a planned session (23) answers 109 and a nine-digit number in 124. That number then
  // addresses the session when it is changed (24) and removed (29).
  const std::string planned = "0;0;chef;pw;Termin;45000.5;45000.75;0;0;360;;Moderator";
  r = consultant->Call(23, {{123, planned}, {114, "DE"}});
  EXPECT_EQ(KeysOf(r), (Keys{109, 124}));
  const std::string planned_number = r.Lookup(124);
  EXPECT_EQ(planned_number.size(), 9u);
  // substr(1) keeps everything after the leading 0, so for number 123456789 the record becomes
  // "123456789;0;chef;pw;...".
  const std::string changed = planned_number + planned.substr(1);
  EXPECT_EQ(KeysOf(consultant->Call(24, {{123, changed}, {114, "DE"}})), (Keys{109}));
  EXPECT_EQ(KeysOf(consultant->Call(29, {{124, planned_number}, {114, "DE"}})), (Keys{109}));

  // 431 for side 1 ends the session and answers 109 and 422.
  r = consultant->Call(431, {{110, number},
                             {116, "1"},
                             {121, ""},
                             {128, "0"},
                             {126, "0"},
                             {779, ""},
                             {780, ""},
                             {778, ""}});
  EXPECT_EQ(KeysOf(r), (Keys{109, 422}));
}

// Calls naming a session number that the caller was not given, in the parameters each needs.
std::vector<std::pair<std::int32_t, Params>> CallsNaming(const std::string& n) {
  // Each entry carries the parameters its operation needs, so the tests can expect an access
  // refusal rather than EUngueltigeDatenException.
  return {{403, {{110, n}}},
          {16, {{110, n}}},
          {17, {{110, n}}},
          {405, {{107, n}, {110, n}, {111, "x"}}},
          {406, {{110, n}, {116, "1"}}},
          {407, {{110, n}, {116, "2"}}},
          {408, {{110, n}, {116, "1"}, {440, "Caller"}, {441, "TCP"}}},
          {431, {{110, n}, {116, "1"}}},
          {439, {{110, n}, {116, "1"}, {117, "x"}, {111, "x"}}},
          {425, {{110, n}, {430, "1;Bezeichnung:P"}}},
          {426, {{110, n}, {430, "1;Bezeichnung:P"}, {429, "P"}}},
          {427, {{110, n}, {429, "P"}}},
          {442, {{110, n}, {446, "1;kennung:x"}}},
          {443, {{110, n}, {446, "1;kennung:x"}}},
          {444, {{110, n}, {446, "1;kennung:x"}}},
          {445, {{110, n}, {776, ""}}}};
}

// Both a client that has done nothing and one that has only begun (400) must be refused with
// ENichtAngemeldetException for every operation except the sign-in steps.
TEST_F(Operations, BeforeAuthorisationOnlyTheSignInStepsAreAnswered) {
  auto fresh = NewClient();
  auto begun = NewClient();
  const std::string number = IntToStr(Begin(*begun));
  for (auto* client : {fresh.get(), begun.get()}) {
    auto calls = CallsNaming(number);
    calls.push_back({23, {{123, "0;0;a;b;c;1;2;0;0;1"}, {114, "DE"}}});
    calls.push_back({24, {{123, "1;0;a;b;c;1;2;0;0;1"}, {114, "DE"}}});
    calls.push_back({29, {{124, "1"}, {114, "DE"}}});
    calls.push_back({402, {{110, number}, {411, "0"}}});
    for (const auto& [command, params] : calls) {
      // The begun client may take the sign-in step, so 402 is skipped for it. The fresh client
      // must still be refused, since it never began a session.
      if (command == 402 && client == begun.get()) continue;
      EXPECT_EQ(client->Refusal(command, params), "ENichtAngemeldetException") << command;
    }
  }
  // 15 tells the two apart: the fresh client was never given this number, while the begun client
  // owns it and is answered.
  EXPECT_EQ(fresh->Refusal(15, {{110, number}}), "EFremdeSitzungException");
  EXPECT_EQ(begun->Refusal(15, {{110, number}}), "");
}

// A guest holding only roles 5 and 6 is refused every guarded call. The message must name the role
// each call needs, in double quotes.
TEST_F(Operations, EachGuardedOperationNeedsItsRole) {
  AddUser("gast", "gast", RolesOf({5, 6}));
  auto guest = NewClient();
  const std::string number = IntToStr(SignIn(*guest, "gast", "gast"));
  const std::vector<std::tuple<std::int32_t, Params, std::string>> calls = {
      {405, {{107, number}, {110, number}, {111, "x"}}, "Berater"},
      {425, {{110, number}, {430, "1;Bezeichnung:P"}}, "Profilmanager"},
      {426, {{110, number}, {430, "1;Bezeichnung:P"}, {429, "P"}}, "Profilmanager"},
      {427, {{110, number}, {429, "P"}}, "Profilmanager"},
      {442, {{110, number}, {446, "1;kennung:x"}}, "Admin"},
      {443, {{110, number}, {446, "1;kennung:x"}}, "Admin"},
      {444, {{110, number}, {446, "1;kennung:x"}}, "Admin"},
      {445, {{110, number}, {776, ""}}, "Admin"},
      {23, {{123, "0;0;a;b;c;1;2;0;0;1"}, {114, "DE"}}, "Sitzungsplaner"},
      {24, {{123, "1;0;a;b;c;1;2;0;0;1"}, {114, "DE"}}, "Sitzungsplaner"},
      {29, {{124, "1"}, {114, "DE"}}, "Sitzungsplaner"},
  };
  for (const auto& [command, params, role] : calls) {
    EXPECT_EQ(guest->Refusal(command, params), "EKeineBerechtigungException") << command;
    EXPECT_NE(guest->last_message.find("\"" + role + "\""), std::string::npos) << command;
  }
  // Granted and then denied is not granted.
  AddUser("halb", "halb", RolesOf({3}), RolesOf({3}));
  auto half = NewClient();
  const std::int32_t own = SignIn(*half, "halb", "halb");
  EXPECT_EQ(half->Refusal(405, {{107, IntToStr(own)}, {110, IntToStr(own)}}),
            "EKeineBerechtigungException");
}

// A second consultant of the same contract, holding roles 0 to 3, still gets
// EFremdeSitzungException for every call that names the first consultant's session.
TEST_F(Operations, ASessionNumberMustBelongToTheCaller) {
  auto owner = NewClient();
  const std::int32_t number = SignIn(*owner);
  Prepare(*owner, number, "sesam");
  AddUser("zweiter", "zwei", RolesOf({0, 1, 2, 3}));
  auto other = NewClient();
  const std::int32_t own = SignIn(*other, "zweiter", "zwei");
  for (const auto& [command, params] : CallsNaming(IntToStr(number))) {
    EXPECT_EQ(other->Refusal(command, params), "EFremdeSitzungException") << command;
  }
  EXPECT_EQ(other->Refusal(15, {{110, IntToStr(number)}}), "EFremdeSitzungException");
  // Nor may a consultant take over a running session of someone else by requesting it.
  EXPECT_EQ(other->Refusal(405, {{107, IntToStr(own)}, {110, IntToStr(number)}, {111, "x"}}),
            "ESitzungsnummerVergebenException");
}

// Preparing the fixed number 424242 again from a new client replaces the earlier session, so only
// the new password admits a participant.
TEST_F(Operations, AFixedNumberIsPreparedAgainByItsConsultantAfterARestart) {
  auto first = NewClient();
  Prepare(*first, SignIn(*first), "alt", 424242);
  auto restarted = NewClient();
  Prepare(*restarted, SignIn(*restarted), "neu", 424242);
  EXPECT_EQ(first->Refusal(900, {{110, "424242"}, {111, "alt"}}), "EFalscheSitzungsdatenException");
  EXPECT_EQ(first->Refusal(900, {{110, "424242"}, {111, "neu"}}), "");
}

// Each call is malformed in one way: a non-numeric or missing number, an unparsable object, a
// blank profile name, a rejected password or role list, an out-of-range date, or a short field
// list. Each must be refused with EUngueltigeDatenException and no other error.
TEST_F(Operations, MalformedParametersAreRefusedAsBadData) {
  auto consultant = NewClient();
  const std::string number = IntToStr(SignIn(*consultant));
  const std::vector<std::pair<std::int32_t, Params>> calls = {
      {403, {{110, "zwölf"}}},
      {403, {}},
      {405, {{107, number}, {110, number}, {433, "1;\"key"}}},
      {425, {{110, number}, {430, "2;Bezeichnung:;ProfilNr:x"}}},
      {425, {{110, number}, {430, "1;Bezeichnung:   "}}},
      {442, {{110, number}, {446, "2;kennung:neu;password:kurz"}}},
      {442, {{110, number}, {446, "2;kennung:neu;roles:a;"}}},
      {23, {{123, "0;0;a;b;c;1e400;2;0;0;1"}, {114, "DE"}}},
      {431, {{110, number}, {116, "1"}, {121, "nur;drei;felder"}}},
  };
  for (const auto& [command, params] : calls) {
    EXPECT_EQ(consultant->Refusal(command, params), "EUngueltigeDatenException") << command;
  }
}

}  // namespace
}  // namespace kx::mediation_server
