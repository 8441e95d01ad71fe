// The server proxy: every operation's command, parameters in order and results read, against a
// fake transport.

#include "mediation/proxy/vm_server_proxy.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mediation/protocol/testing/fake_rpc_transport.h"
#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "mediation/proxy/missing_result_exception.h"
#include "mediation/rpc/rpc_exceptions.h"

namespace kx::mediation {
namespace {

using foundation::IntToStr;
using foundation::TStringStringMap;
using Pairs = FakeRpcTransport::Pairs;

// The address every call in the fixture tests must carry, since the fixture binds to it.
constexpr const char* kServer = "http://vms.example/kxserver";

// Builds a TStringStringMap from literal pairs; with one entry it serialises as the count followed
// by key:value, for example 1;password:x in the Authorize case.
TStringStringMap Map(std::initializer_list<std::pair<const char*, const char*>> entries) {
  TStringStringMap map;
  for (const auto& [key, value] : entries) map.Put(key, value);
  return map;
}

// Renders an absent optional as -, so a missing value is visible in the returned text.
std::string Opt(const std::optional<std::int32_t>& value) { return value ? IntToStr(*value) : "-"; }

// Describes one server operation: the command it must send, its expected parameters and a complete
// answer. It also lists which results may be left out, and holds a runner that calls the proxy and
// flattens what came back into returned.
struct OperationCase {
  const char* name;
  std::int32_t command;
  Pairs parameters;  // expected, in this order
  Pairs results;     // the server's answer
  // Result numbers the proxy must accept as absent; all others must raise EMissingResultException.
  std::set<std::int32_t> optional_results;
  // Runs the operation and describes what it returned.
  std::function<std::string(TVMServerProxy&)> run;
  std::string returned;
};

// Called by each test; the own connection, participant info, profile, user and planned session are
// compared through their SaveToString texts.
std::vector<OperationCase> Operations() {
  TVerbindungsDaten2 own;
  own.ticket = "7;aa;bb";
  own.addresses = {"10.0.0.1:2000/TCP(8)"};
  const std::string own_text = own.SaveToString();
  const std::string answer_connection = "1;key;;\"1;relay:2000/TCP(1)\"";

  TTeilnehmerInfo info;
  info.side_number = 1;
  info.display_name = "Berater";

  TProfil profile;
  profile.profile_number = 12;
  profile.name = "P";

  TGeplanteSitzung2 planned;
  planned.session_number = 77;
  planned.subject = "Termin";

  const TStringStringMap user = Map({{"kennung", "anna"}});

  return {
      {"GetAuthorizationType",
       400,
       {{102, "9010"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}},
       {{110, "4711"}, {119, "30"}, {410, "2"}, {449, "1"}, {448, "1;a:b"}},
       {448, 449},
       [](TVMServerProxy& p) {
         // Results 448 and 449 are optional; the text joins session number, ping interval,
         // authorization type, participant authorization and the methods text with |.
         const auto a = p.GetAuthorizationType(9010, "4.1.0.1019", "DE", 0);
         return IntToStr(a.session_number) + "|" + IntToStr(a.ping_interval) + "|" +
                IntToStr(a.authorization_type) + "|" + IntToStr(a.participant_authorization) + "|" +
                a.authorization_methods.SaveToString();
       },
       "4711|30|2|1|1;a:b"},
      {"Authorize",
       402,
       {{110, "4711"}, {411, "1;password:x"}},
       {{417, "0;3;"}, {106, "titl:X;"}, {532, "Hallo"}},
       {},
       [](TVMServerProxy& p) {
         // Roles, configuration and message come back as the raw result texts.
         const auto a = p.Authorize(4711, Map({{"password", "x"}}));
         return a.roles + "|" + a.configuration + "|" + a.message;
       },
       "0;3;|titl:X;|Hallo"},
      {"GetStartOptions",
       403,
       {{110, "4711"}},
       {{650, "1;P::Start::1:0:"},
        {416, "0"},
        {122, "1;\"1;2;c;p;s;45000;45001;0;0;0\""},
        {106, "cfg"},
        {450, "1;\"1;Bezeichnung:Prof\""},
        {532, "msg"}},
       {450},
       [](TVMServerProxy& p) {
         // Expects one start option captioned Start, no option values, the planned session's
         // subject s and the first profile's name Prof; an empty profile list would print -.
         const auto a = p.GetStartOptions(4711);
         return IntToStr(static_cast<std::int64_t>(a.start_options.size())) +
                a.start_options[0].caption + "|" + IntToStr(a.option_values.Count()) + "|" +
                a.planned_sessions[0].subject + "|" + a.configuration + "|" +
                (a.profiles.empty() ? std::string("-") : a.profiles[0].name) + "|" + a.message;
       },
       "1Start|0|s|cfg|Prof|msg"},
      {"PrepareSession",
       405,
       {{107, "4711"},
        {110, "123456"},
        {111, "pw"},
        {430, "Prof"},
        {126, "1;a:1"},
        {128, "0"},
        {779, "k1"},
        {780, "k2"},
        {433, own_text}},
       {{433, answer_connection}, {116, "1"}, {106, "cfg"}, {532, "msg"}},
       {},
       [own](TVMServerProxy& p) {
         // Here 107 carries the current session and 110 the requested one; eisi is left unset and
         // goes out under 128 as 0, the text of an empty map.
         PrepareSessionRequest r;
         r.current_session_number = 4711;
         r.requested_session_number = 123456;
         r.session_password = "pw";
         r.profile = "Prof";
         r.eist = Map({{"a", "1"}});
         r.komm = "k1";
         r.comm = "k2";
         r.own_connection = own;
         const auto a = p.PrepareSession(r);
         // Key, first relay address, side number 1, configuration and message all come from the
         // answer, not from the request.
         return a.connection.session_key + a.connection.addresses.at(0) + "|" +
                IntToStr(a.side_number) + "|" + a.configuration + "|" + a.message;
       },
       "keyrelay:2000/TCP(1)|1|cfg|msg"},
      {"SendLocalData",
       406,
       {{110, "4711"},
        {116, "1"},
        {418, "10.0.0.1"},
        {752, "PC"},
        {770, "2.6.1.0"},
        {105, "anna"},
        {772, "FIRMA"},
        {773, "1"}},
       {},
       {},
       [](TVMServerProxy& p) {
         // The final true goes out as 773 = 1.
         p.SendLocalData(4711, 1, {"10.0.0.1", "PC", "2.6.1.0", "anna", "FIRMA", true});
         return std::string();
       },
       ""},
      {"ReceiveRemoteData",
       407,
       {{110, "4711"}, {116, "2"}},
       {{113, "v"},
        {114, "DE"},
        {101, "1.2.3.4"},
        {418, "10.0.0.2"},
        {752, "PC2"},
        {750, "Alias"},
        {770, "w"},
        {105, "u"},
        {772, "d"},
        {773, "1"}},
       {773},
       [](TVMServerProxy& p) {
         // Result 773 is the only optional one; its text 1 becomes domain_flag true.
         const auto d = p.ReceiveRemoteData(4711, 2);
         return d.program_version + d.language + d.external_ip + d.local_ip + d.computer_name +
                d.computer_alias + d.windows_version + d.user_name + d.domain +
                (d.domain_flag ? "1" : "0");
       },
       "vDE1.2.3.410.0.0.2PC2Aliaswud1"},
      {"StartSession",
       408,
       {{110, "4711"}, {116, "1"}, {440, "Caller"}, {441, "TCP"}},
       {{106, "cfg"}, {532, "msg"}},
       {},
       [](TVMServerProxy& p) {
         const auto t = p.StartSession(4711, 1, "Caller", "TCP");
         return t.configuration + "|" + t.message;
       },
       "cfg|msg"},
      {"EndSession",
       431,
       {{110, "4711"},
        {116, "1"},
        {121, info.SaveToString()},
        {128, "1;i:1"},
        {126, "1;t:2"},
        {779, "k1"},
        {780, "k2"},
        {778, "/rec/a.kxl"}},
       {{109, "Danke"}, {422, "Link"}},
       {},
       [info](TVMServerProxy& p) {
         // participant_info is sent as its SaveToString text under 121, eisi under 128 and eist
         // under 126.
         EndSessionRequest r;
         r.session_number = 4711;
         r.side_number = 1;
         r.participant_info = info;
         r.eisi = Map({{"i", "1"}});
         r.eist = Map({{"t", "2"}});
         r.komm = "k1";
         r.comm = "k2";
         r.recording_path = "/rec/a.kxl";
         const auto a = p.EndSession(r);
         // Result 109 becomes message and 422 becomes second_text.
         return a.message + "|" + a.second_text;
       },
       "Danke|Link"},
      {"Ping",
       15,
       {{110, "4711"}},
       {{760, "ts"}, {306, "6"}, {120, "45"}, {307, "7"}, {754, "9"}, {109, "m"}, {750, "al"}},
       {306, 754},
       [](TVMServerProxy& p) {
         // value_306 and value_754 are optional and print - when absent.
         const auto a = p.Ping(4711);
         return a.terminal_server_actions + "|" + Opt(a.value_306) + "|" +
                IntToStr(a.ping_interval) + "|" + IntToStr(a.value_307) + "|" + Opt(a.value_754) +
                "|" + a.message + "|" + a.computer_alias;
       },
       "ts|6|45|7|9|m|al"},
      {"SetStateOn",
       16,
       {{110, "4711"}},
       {{109, "an"}},
       {},
       [](TVMServerProxy& p) { return p.SetStateOn(4711); },
       "an"},
      {"SetStateOff",
       17,
       {{110, "4711"}},
       {{109, "aus"}},
       {},
       [](TVMServerProxy& p) { return p.SetStateOff(4711); },
       "aus"},
      {"RegisterAtCommServer",
       21,
       {{110, "4711"}, {111, "pw"}, {102, "9010"}, {201, "O"}, {438, "4711;a;b"}},
       {},
       {},
       [](TVMServerProxy& p) {
         // Commands that only send parameters get an empty answer and return nothing, so returned
         // is empty.
         p.RegisterAtCommServer(4711, "pw", 9010, "O", "4711;a;b");
         return std::string();
       },
       ""},
      {"ChangeNameAndPassword",
       439,
       {{110, "4711"}, {116, "2"}, {117, "Anna"}, {111, "neu"}},
       {},
       {},
       [](TVMServerProxy& p) {
         p.ChangeNameAndPassword(4711, 2, "Anna", "neu");
         return std::string();
       },
       ""},
      {"InsertProfile",
       425,
       {{110, "4711"}, {430, profile.SaveToString()}},
       {},
       {},
       [profile](TVMServerProxy& p) {
         p.InsertProfile(4711, profile);
         return std::string();
       },
       ""},
      {"UpdateProfile",
       426,
       {{110, "4711"}, {430, profile.SaveToString()}, {429, "12"}},
       {},
       {},
       [profile](TVMServerProxy& p) {
         p.UpdateProfile(4711, profile);
         return std::string();
       },
       ""},
      {"DeleteProfile",
       427,
       {{110, "4711"}, {429, "12"}},
       {},
       {},
       [](TVMServerProxy& p) {
         p.DeleteProfile(4711, 12);
         return std::string();
       },
       ""},
      {"InsertUser",
       442,
       {{110, "4711"}, {446, user.SaveToString()}},
       {},
       {},
       [user](TVMServerProxy& p) {
         p.InsertUser(4711, user);
         return std::string();
       },
       ""},
      {"UpdateUser",
       443,
       {{110, "4711"}, {446, user.SaveToString()}},
       {},
       {},
       [user](TVMServerProxy& p) {
         p.UpdateUser(4711, user);
         return std::string();
       },
       ""},
      {"DeleteUser",
       444,
       {{110, "4711"}, {446, user.SaveToString()}},
       {},
       {},
       [user](TVMServerProxy& p) {
         p.DeleteUser(4711, user);
         return std::string();
       },
       ""},
      {"GetUsers",
       445,
       {{110, "4711"}, {776, ""}},
       {{447, "\"1;kennung:anna\";\"1;kennung:bob\""}},
       {},
       [](TVMServerProxy& p) {
         // Result 447 is a list of quoted map texts; each comes back unquoted as its own string.
         const auto users = p.GetUsers(4711, "");
         return users[0] + "|" + users[1];
       },
       "1;kennung:anna|1;kennung:bob"},
      {"InsertPlannedSession",
       23,
       {{123, planned.SaveToString()}, {114, "DE"}},
       {{109, "ok"}, {124, "78"}},
       {},
       [planned](TVMServerProxy& p) {
         // Planned session commands send no 110 session parameter; the new session number arrives
         // in 124.
         const auto a = p.InsertPlannedSession(planned, "DE");
         return a.message + "|" + IntToStr(a.session_number);
       },
       "ok|78"},
      {"UpdatePlannedSession",
       24,
       {{123, planned.SaveToString()}, {114, "DE"}},
       {{109, "ok"}},
       {},
       [planned](TVMServerProxy& p) { return p.UpdatePlannedSession(planned, "DE"); },
       "ok"},
      {"DeletePlannedSession",
       29,
       {{124, "77"}, {114, "DE"}},
       {{109, "weg"}},
       {},
       [](TVMServerProxy& p) { return p.DeletePlannedSession(77, "DE"); },
       "weg"},
  };
}

class VMServerProxyTest : public ::testing::Test {
 protected:
  // Binding in the constructor means every call in these tests must reach kServer.
  VMServerProxyTest() { proxy.Bind(kServer); }

  FakeRpcTransport transport;
  TVMServerProxy proxy{transport};
};

TEST_F(VMServerProxyTest, EveryOperationSendsItsParametersInOrderAndReadsItsResults) {
  for (const OperationCase& c : Operations()) {
    // Clearing calls per case lets the assertions below see only this operation's single command.
    transport.calls.clear();
    transport.answers[c.command] = c.results;
    EXPECT_EQ(c.run(proxy), c.returned) << c.name;
    ASSERT_EQ(transport.calls.size(), 1u) << c.name;
    EXPECT_EQ(transport.calls[0].command, c.command) << c.name;
    // Comparing whole pair lists checks the parameter order as well as the values.
    EXPECT_EQ(transport.calls[0].parameters, c.parameters) << c.name;
    // Each call must carry the bound address.
    EXPECT_EQ(transport.calls[0].server, kServer) << c.name;
  }
}

TEST_F(VMServerProxyTest, OnlyTheListedResultsMayBeMissing) {
  for (const OperationCase& c : Operations()) {
    // Each result is dropped once in turn; Ping's seven results, for example, give two accepted
    // runs for 306 and 754 and five that must throw.
    for (std::size_t left_out = 0; left_out < c.results.size(); ++left_out) {
      Pairs answer = c.results;
      const std::int32_t number = answer[left_out].first;
      answer.erase(answer.begin() + static_cast<std::ptrdiff_t>(left_out));
      transport.answers[c.command] = answer;
      if (c.optional_results.count(number) != 0) {
        EXPECT_NO_THROW(c.run(proxy)) << c.name << " without " << number;
        continue;
      }
      try {
        c.run(proxy);
        ADD_FAILURE() << c.name << " accepted an answer without " << number;
      } catch (const EMissingResultException& e) {
        EXPECT_EQ(e.command(), c.command);
        EXPECT_EQ(e.result(), number);
      }
    }
  }
}

TEST_F(VMServerProxyTest, MissingOptionalResultsTakeTheirDefaults) {
  // Each answer below leaves out exactly the optional results of its command. 450 yields no
  // profiles and 773 a false domain_flag. 449 and 448 yield participant authorization 0 and an
  // empty method map, and 306 and 754 leave both optionals empty.
  transport.answers[403] = {{650, "0"}, {416, "0"}, {122, "0"}, {106, ""}, {532, ""}};
  EXPECT_TRUE(proxy.GetStartOptions(1).profiles.empty());

  transport.answers[407] = {{113, ""}, {114, ""}, {101, ""}, {418, ""}, {752, ""},
                            {750, ""}, {770, ""}, {105, ""}, {772, ""}};
  EXPECT_FALSE(proxy.ReceiveRemoteData(1, 2).domain_flag);

  transport.answers[400] = {{110, "1"}, {119, "30"}, {410, "1"}};
  const auto type = proxy.GetAuthorizationType(0, "", "DE", 0);
  EXPECT_EQ(type.participant_authorization, 0);
  EXPECT_EQ(type.authorization_methods.Count(), 0u);

  transport.answers[15] = {{760, ""}, {120, "30"}, {307, "0"}, {109, ""}, {750, ""}};
  const auto ping = proxy.Ping(1);
  EXPECT_FALSE(ping.value_306.has_value());
  EXPECT_FALSE(ping.value_754.has_value());
}

TEST_F(VMServerProxyTest, MalformedResultsRaiseTheReadersErrors) {
  // The readers' own exception types pass through unwrapped: a non-numeric integer gives
  // EConvertError, and connection and list texts that do not parse give EParseException.
  transport.answers[400] = {{110, "vier"}, {119, "30"}, {410, "1"}};
  EXPECT_THROW(proxy.GetAuthorizationType(0, "", "DE", 0), foundation::EConvertError);
  transport.answers[405] = {{433, "1;key"}, {116, "1"}, {106, ""}, {532, ""}};
  EXPECT_THROW(proxy.PrepareSession({}), foundation::EParseException);
  transport.answers[403] = {{650, "2;a::::1:0:"}, {416, "0"}, {122, "0"}, {106, ""}, {532, ""}};
  EXPECT_THROW(proxy.GetStartOptions(1), foundation::EParseException);
}

TEST_F(VMServerProxyTest, ServerErrorsReachTheCallerUnchanged) {
  // The transport throws for command 402; the caller must get the same error name and message, not
  // a wrapped exception.
  transport.failures[402] = [] {
    throw EServersideException("EFalschesBeraterPasswortException", "Falsches Passwort");
  };
  try {
    proxy.Authorize(1, {});
    FAIL();
  } catch (const EServersideException& e) {
    EXPECT_EQ(e.error_name(), "EFalschesBeraterPasswortException");
    EXPECT_STREQ(e.what(), "Falsches Passwort");
  }
}

TEST(VMServerProxyBind, SignsInOncePerAddressAndStaysUnboundWhenSignInFails) {
  FakeRpcTransport transport;
  // A fresh transport and proxy, since the fixture would already be bound.
  TVMServerProxy proxy(transport);
  // Before any Bind the proxy refuses the call without touching the transport.
  EXPECT_THROW(proxy.SetStateOn(1), EServerNotAccessableException);
  EXPECT_TRUE(transport.calls.empty());

  proxy.Bind("http://a/kxserver");
  // The second Bind to the same address does not sign in again.
  proxy.Bind("http://a/kxserver");
  EXPECT_EQ(transport.sign_ins, (std::vector<std::string>{"http://a/kxserver"}));
  EXPECT_TRUE(proxy.IsBound());

  transport.sign_in_failure = [] {
    throw EAnmeldungException("Serverauthentifizierung fehlgeschlagen");
  };
  // A failed sign-in records the new address but leaves the proxy unbound, so later calls are
  // refused as before.
  EXPECT_THROW(proxy.Bind("http://b/kxserver"), EAnmeldungException);
  EXPECT_FALSE(proxy.IsBound());
  EXPECT_EQ(proxy.ServerAddress(), "http://b/kxserver");
  EXPECT_THROW(proxy.SetStateOn(1), EServerNotAccessableException);

  // A failed address is tried again on the next Bind, even when it is the same one.
  transport.sign_in_failure = nullptr;
  proxy.Bind("http://b/kxserver");
  EXPECT_TRUE(proxy.IsBound());
  // Three sign-ins: a once, the failed b, and b again.
  EXPECT_EQ(transport.sign_ins.size(), 3u);
}

}  // namespace
}  // namespace kx::mediation
