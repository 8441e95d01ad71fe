// The authorisation: kinds by type, stored or entered credentials, the server's answers, what is
// stored afterwards; the permission set from role texts; the password digest.

#include <cryptopp/ripemd.h>
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "config/client_programm_konfig.h"
#include "foundation/parse_errors.h"
#include "mediation/auth/abort.h"
#include "mediation/auth/kx_autorisierung_kx_kennung.h"
#include "mediation/auth/run_authorization.h"
#include "mediation/auth/stored_credentials.h"
#include "mediation/objects/role_set_text.h"
#include "mediation/rpc/password_digest.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "store/testing/fake_settings_store.h"
#include "sysutil/testing/fake_system_facts.h"

namespace kx::mediation {
namespace {

using foundation::TStringStringMap;

// ---- Collaborators ----

struct PanelAnswer {
  // Defaults to a confirmed answer; kCancel overrides it with kCancelled.
  LoginResult result = LoginResult::kConfirmed;
  std::string password;
  std::string user_id;
  bool save = false;
};

// Answers from a script and describes every showing: "U" and "P" for the asked fields, "box" when
// the save box is allowed, "save" when it starts ticked, then the initial user ID and password.
class ScriptedLoginPanel final : public TLoginPanel {
 public:
  LoginResult ShowLoginPanel(LoginEntries& e) override {
    seen.push_back(std::string(e.ask_user_id ? "U" : "") + (e.ask_password ? "P" : "") +
                   (e.save_box_allowed ? " box" : "") + (e.save ? " save" : "") + " [" + e.user_id +
                   "/" + e.password + "]");
    // std::logic_error is not among the exceptions Authorize catches, so an extra showing escapes
    // and fails the test instead of being mistaken for an outcome.
    if (answers.empty()) throw std::logic_error("login panel shown more often than scripted");
    const PanelAnswer a = answers.front();
    answers.pop_front();
    e.save = a.save;
    // Any answer other than kConfirmed empties both fields, as the console panel does when its
    // input ends.
    e.password = a.result == LoginResult::kConfirmed ? a.password : "";
    e.user_id = a.result == LoginResult::kConfirmed ? a.user_id : "";
    return a.result;
  }

  // Consumed front to back, one answer per showing.
  std::deque<PanelAnswer> answers;
  // One description per showing, compared as a whole with each case's expected showings.
  std::vector<std::string> seen;
};

// The server's answer to one Authorize call: accepted with a role text, or refused with an error
// name, or a transport failure.
struct ServerAnswer {
  std::string roles;
  std::string error_name;  // refused when not empty
  bool unreachable = false;
};

ServerAnswer Accept(std::string roles) { return {std::move(roles), "", false}; }

class FakeHost final : public AuthorizationHost {
 public:
  // Records the text form of each data map sent, so the cases compare exactly what the
  // authorization transmits.
  AuthorizeAnswer AuthorizeCall(const TStringStringMap& data) override {
    sent.push_back(data.SaveToString());
    if (answers.empty()) throw std::logic_error("more calls than scripted");
    const ServerAnswer a = answers.front();
    answers.pop_front();
    if (a.unreachable) throw EServerNotAccessableException("Server nicht erreichbar", 12029);
    // A non-empty error name becomes a server-side refusal with the message "Abgelehnt", which
    // shows up in the log for failures other than the two credential refusals.
    if (!a.error_name.empty()) throw EServersideException(a.error_name, "Abgelehnt");
    // An accepted call returns the scripted roles, the configuration text and the message
    // "Willkommen", which the acceptance test expects to be passed to ShowServerMessage.
    return {a.roles, configuration, "Willkommen"};
  }
  void ShowServerMessage(const std::string& text) override { messages.push_back(text); }

  std::deque<ServerAnswer> answers;
  std::string configuration;
  std::vector<std::string> sent;
  std::vector<std::string> messages;
};

class FakeDirectory final : public DirectoryLookup {
 public:
  DirectoryGroups CurrentUserGroups() override { return groups; }
  DirectoryGroups groups;
};

// ---- Fixture ----

// A fresh configuration, store, panel, server and permission set.
class Harness {
 public:
  // One value per way Authorize can end; any other exception propagates out of Authorize.
  enum class Outcome { kAccepted, kAborted, kRefused, kUnreachable };

  Harness() {
    // Reload reads the configuration from the still empty store, and FillStandard loads the
    // standard role table so that accepted sign-ins grant permissions.
    konfig.Reload(0);
    KXPermissions::FillStandard(permissions);
  }

  // Writes the user's stored configuration string and reads the configuration again.
  void Store(const std::string& konfig_string) {
    // Reloading right after the write makes the configuration pick up the string, so Store has to
    // run before Authorize.
    store.RegWriteString("KXCU\\KonfigString", konfig_string);
    konfig.Reload(0);
  }

  Outcome Authorize(std::uint8_t type) {
    // outcome is only assigned when RunAuthorization returns, so after a failure it keeps its
    // previous value.
    try {
      outcome = RunAuthorization(type, parameters, registry, context, host, permissions);
      return Outcome::kAccepted;
    } catch (const EAbort&) {
      return Outcome::kAborted;
    } catch (const EServersideException&) {
      return Outcome::kRefused;
    } catch (const EServerNotAccessableException&) {
      return Outcome::kUnreachable;
    }
  }

  std::vector<std::string> Logged(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
      // rfind with position 0 can only match at the start, so this is a prefix test.
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }

  testing::FakeSettingsStore store;
  std::vector<std::string> log;
  // Members are built in declaration order. store and log come before konfig, whose environment
  // points at store and writes to log. konfig, panel, facts and directory come before context.
  // Reordering these members would hand out references to objects not yet built.
  config::TClientProgrammKonfig konfig{config::ConfigEnvironment{
      "PC", "kx64-test-key", [this](std::string_view line) { log.emplace_back(line); }, nullptr,
      &store}};
  ScriptedLoginPanel panel;
  sysutil::FakeSystemFacts facts;
  FakeDirectory directory;
  AuthorizationContext context{konfig, panel, facts, &directory,
                               [this](std::string_view line) { log.emplace_back(line); }};
  FakeHost host;
  KXPermissions permissions;
  // Standard maps the authorization types to their classes; the registry test shows that a
  // default-built registry gives the base class for unregistered types.
  KXAuthorizationRegistry registry = KXAuthorizationRegistry::Standard();
  TStringStringMap parameters;
  AuthorizationOutcome outcome;
};

// Lets TEST_F bodies use the harness members directly; the table test instead builds one Harness
// per case, so nothing carries over between cases.
class AuthorizationTest : public ::testing::Test, public Harness {};

// The expected text sent for type 1: a one-entry map holding the digest, never the plain password.
std::string PasswordData(const std::string& password) {
  TStringStringMap data;
  data.Put("password", PasswordDigest(password));
  return data.SaveToString();
}

// The expected text for type 2: the digest plus the user ID in plain form.
std::string KennungData(const std::string& password, const std::string& user) {
  TStringStringMap data;
  data.Put("password", PasswordDigest(password));
  data.Put("kennung", user);
  return data.SaveToString();
}

// ---- The table over the password kinds ----

struct CredentialCase {
  const char* name;
  std::uint8_t type;
  std::string stored;  // the user's stored configuration string before the sign-in
  std::vector<PanelAnswer> panel;
  std::vector<ServerAnswer> server;
  // Expected:
  Harness::Outcome outcome;
  std::vector<std::string> panel_seen;
  std::vector<std::string> sent;
  StoredCredentials stored_after;
};

using O = Harness::Outcome;
const PanelAnswer kCancel{LoginResult::kCancelled, "", "", false};
// Both refusal names lead to the log line "Error (Wrong Password)" and to stored credentials being
// removed, unlike other server errors.
const ServerAnswer kWrongPassword{"", "EFalschesBeraterPasswortException", false};
const ServerAnswer kWrongUser{"", "efalscheberaterkennungexception", false};  // any case
// Role 3 alone; the table checks that it grants kPermissionStartSession.
const ServerAnswer kAccepted = Accept("3;");

// Each case starts from a fresh store holding only its stored string; stored_after gives the user
// ID, then the password, as read back from the store.
std::vector<CredentialCase> CredentialCases() {
  return {
      {"type 1: stored password accepted without the panel, nothing stored anew",
       1,
       "bpwd:alt;",
       {},
       {kAccepted},
       O::kAccepted,
       {},
       {PasswordData("alt")},
       {"", "alt"}},
      {"type 1: entered password with the box ticked is stored",
       1,
       "",
       {{LoginResult::kConfirmed, "neu", "", true}},
       {kAccepted},
       O::kAccepted,
       {"P box [/]"},
       {PasswordData("neu")},
       {"", "neu"}},
      {"type 1: entered password with the box unticked is not stored",
       1,
       "",
       {{LoginResult::kConfirmed, "neu", "", false}},
       {kAccepted},
       O::kAccepted,
       {"P box [/]"},
       {PasswordData("neu")},
       {"", ""}},
      {"type 1: without pwds there is no box and nothing is stored",
       1,
       "pwds:0;",
       {{LoginResult::kConfirmed, "neu", "", true}},
       {kAccepted},
       O::kAccepted,
       {"P [/]"},
       {PasswordData("neu")},
       {"", ""}},
      {"type 1: a rejected stored password is forgotten and the panel asks",
       1,
       "bpwd:alt;",
       {{LoginResult::kConfirmed, "neu", "", false}},
       {kWrongPassword, kAccepted},
       O::kAccepted,
       {"P box [/]"},
       {PasswordData("alt"), PasswordData("neu")},
       {"", ""}},
      {"type 1: a rejected stored password and a cancelled panel abort",
       1,
       "bpwd:alt;",
       {kCancel},
       {kWrongPassword},
       O::kAborted,
       {"P box [/]"},
       {PasswordData("alt")},
       {"", ""}},
      {"type 1: a rejected entered password ends the sign-in",
       1,
       "",
       {{LoginResult::kConfirmed, "falsch", "", true}},
       {kWrongPassword},
       O::kRefused,
       {"P box [/]"},
       {PasswordData("falsch")},
       {"", ""}},
      {"type 1: a cancelled panel is offered once and aborts",
       1,
       "",
       {kCancel},
       {},
       O::kAborted,
       {"P box [/]"},
       {},
       {"", ""}},
      {"type 2: stored user ID and password with klda sign in without the panel",
       2,
       "bkng:anna;bpwd:pw;klda:1;",
       {},
       {kAccepted},
       O::kAccepted,
       {},
       {KennungData("pw", "anna")},
       {"anna", "pw"}},
      {"type 2: without klda the panel shows the stored values, unticking removes them",
       2,
       "bkng:anna;bpwd:pw;",
       {{LoginResult::kConfirmed, "pw", "anna", false}},
       {kAccepted},
       O::kAccepted,
       {"UP box save [anna/pw]"},
       {KennungData("pw", "anna")},
       {"", ""}},
      {"type 2: entered with the box ticked are stored",
       2,
       "",
       {{LoginResult::kConfirmed, "pw", "bob", true}},
       {kAccepted},
       O::kAccepted,
       {"UP box [/]"},
       {KennungData("pw", "bob")},
       {"bob", "pw"}},
      {"type 2: without pwds the store is left alone",
       2,
       "bkng:anna;bpwd:pw;pwds:0;",
       {{LoginResult::kConfirmed, "pw2", "anna", true}},
       {kAccepted},
       O::kAccepted,
       {"UP save [anna/pw]"},
       {KennungData("pw2", "anna")},
       {"anna", "pw"}},
      {"type 2: a rejected sign-in removes the stored values",
       2,
       "bkng:anna;bpwd:pw;klda:1;",
       {},
       {kWrongUser},
       O::kRefused,
       {},
       {KennungData("pw", "anna")},
       {"", ""}},
      {"type 2: a cancelled panel aborts",
       2,
       "",
       {kCancel},
       {},
       O::kAborted,
       {"UP box [/]"},
       {},
       {"", ""}},
  };
}

TEST(Authorization, PasswordKindsTable) {
  for (const CredentialCase& c : CredentialCases()) {
    SCOPED_TRACE(c.name);
    // A new Harness per case, so store, log, scripts and permissions start empty each time.
    Harness h;
    h.Store(c.stored);
    h.panel.answers.assign(c.panel.begin(), c.panel.end());
    h.host.answers.assign(c.server.begin(), c.server.end());

    EXPECT_EQ(h.Authorize(c.type), c.outcome);
    EXPECT_EQ(h.panel.seen, c.panel_seen);
    EXPECT_EQ(h.host.sent, c.sent);
    // Reads the credentials back from the store itself, so only what was actually written counts.
    const StoredCredentials after = ReadStoredCredentials(&h.store);
    EXPECT_EQ(after.user_id, c.stored_after.user_id);
    EXPECT_EQ(after.password, c.stored_after.password);
    // A refused case expects exactly one authorization log line, the wrong-password one, whichever
    // of the two refusal names the server used.
    if (c.outcome == O::kRefused) {
      EXPECT_EQ(h.Logged("Authorization:"),
                std::vector<std::string>{"Authorization:<tab>Error (Wrong Password)"});
    }
    if (c.outcome == O::kAccepted) {
      EXPECT_EQ(h.Logged("Authorization:"), std::vector<std::string>{"Authorization:<tab>OK"});
      // Granted by role 3 from kAccepted through the standard table.
      EXPECT_TRUE(h.permissions.HasPermission(kPermissionStartSession));
    }
  }
}

// The user ID that is logged and kept in record_user_id comes from the stored credentials, since
// with klda no panel is shown.
TEST_F(AuthorizationTest, TypeTwoLogsTheUserIdOfEveryAttempt) {
  Store("bkng:anna;bpwd:pw;klda:1;");
  host.answers = {kAccepted};
  ASSERT_EQ(Authorize(2), O::kAccepted);
  EXPECT_EQ(Logged("Login:"), std::vector<std::string>{"Login:<tab>anna"});
  EXPECT_EQ(outcome.record_user_id, "anna");
}

TEST_F(AuthorizationTest, TypesWithoutCredentialsSendTheirFixedData) {
  struct Case {
    std::uint8_t type;
    std::string sent;
  };
  // toke holds the token that types 6 and 8 send; the user name and host name feed type 4.
  Store("toke:T0KEN;");
  facts.user_name = "FIRMA\\anna";
  facts.host_name = "pc7.firma.example";
  TStringStringMap ad_server;
  ad_server.Put("username", "FIRMA\\anna");
  ad_server.Put("computername", "pc7");
  ad_server.Put("domainname", "FIRMA");
  // Types 0, 5 and 7 send an empty map, written as "0". Type 4 sends the three-entry map built
  // above, with the host name cut at the first dot (pc7.firma.example gives pc7) and the domain
  // taken from before the backslash. Types 6 and 8 send a one-entry map holding the token.
  const Case cases[] = {
      {0, "0"},
      {5, "0"},
      {7, "0"},
      {4, ad_server.SaveToString()},
      {6, "1;kxtoken:T0KEN"},
      {8, "1;kxtoken:T0KEN"},
  };
  for (const Case& c : cases) {
    host.sent.clear();
    host.answers = {kAccepted};
    EXPECT_EQ(Authorize(c.type), O::kAccepted) << int(c.type);
    EXPECT_EQ(host.sent, std::vector<std::string>{c.sent}) << int(c.type);
  }
  // None of the six calls showed the login panel.
  EXPECT_TRUE(panel.seen.empty());
}

TEST_F(AuthorizationTest, DirectoryClientSendsDomainAndGroupsOrLogsWhyNot) {
  // Found: the domain text and two groups, one of them containing a semicolon.
  directory.groups = {
      DirectoryGroups::Status::kFound, "FIRMA=1234-abcd", {"Support", "IT;Admins"}, ""};
  host.answers = {kAccepted};
  ASSERT_EQ(Authorize(3), O::kAccepted);
  // The leading 3 counts the entries, domainname plus two indexed groups; the group with a
  // semicolon is quoted so it stays one field.
  const std::string sent = "3;domainname:FIRMA=1234-abcd;0:Support;1:\"IT;Admins\"";
  EXPECT_EQ(host.sent, std::vector<std::string>{sent});
  EXPECT_EQ(Logged("authData: "), std::vector<std::string>{"authData: " + sent});

  log.clear();
  host.sent.clear();
  host.answers = {kAccepted};
  directory.groups = {DirectoryGroups::Status::kNotInDomain, "", {}, ""};
  ASSERT_EQ(Authorize(3), O::kAccepted);
  // Outside a domain only an empty domainname entry is sent, hence the count 1, and the reason is
  // logged.
  EXPECT_EQ(host.sent, std::vector<std::string>{"1;domainname:"});
  EXPECT_EQ(Logged("AD Error:"),
            std::vector<std::string>{"AD Error:<tab> Is not logged on to domain."});

  log.clear();
  host.answers = {kAccepted};
  // A failed lookup logs the error text the directory reported.
  directory.groups = {DirectoryGroups::Status::kFailed, "", {}, "Zugriff verweigert"};
  ASSERT_EQ(Authorize(3), O::kAccepted);
  EXPECT_EQ(Logged("AD Error:"), std::vector<std::string>{"AD Error:<tab>Zugriff verweigert"});
}

TEST_F(AuthorizationTest, OtherFailuresPassThroughAndForgetNothing) {
  Store("bpwd:alt;");
  // A server error other than the two credential refusals.
  host.answers = {{"", "EVertragAbgelaufenException", false}};
  EXPECT_EQ(Authorize(1), O::kRefused);
  EXPECT_EQ(Logged("Authorization:"),
            std::vector<std::string>{"Authorization:<tab>Error (Abgelehnt)"});
  // The stored password survives this refusal, unlike after a wrong-password refusal.
  EXPECT_EQ(ReadStoredCredentials(&store).password, "alt");

  log.clear();
  host.answers = {{"", "", true}};
  EXPECT_EQ(Authorize(1), O::kUnreachable);
  // An unreachable server writes no authorization line and leaves the store as it was.
  EXPECT_TRUE(Logged("Authorization:").empty());
  EXPECT_EQ(ReadStoredCredentials(&store).password, "alt");
}

TEST_F(AuthorizationTest, AcceptanceAppliesConfigurationKeepsUserIdAndShowsMessage) {
  Store("bkng:anna;bpwd:pw;klda:1;");
  // The configuration text returned on acceptance is applied to konfig.
  host.configuration = "titl:Vom Server;";
  host.answers = {Accept("0;1;2;3;")};
  ASSERT_EQ(Authorize(2), O::kAccepted);
  EXPECT_EQ(konfig.Get(config::TextKey::titl), "Vom Server");
  // The stored user ID stays set although the server's configuration does not mention it.
  EXPECT_EQ(konfig.Get(config::TextKey::bkng), "anna");
  EXPECT_EQ(host.messages, std::vector<std::string>{"Willkommen"});
  // Roles 0 to 3 together yield all four permissions of the standard table, 0x0F.
  EXPECT_EQ(permissions.PermissionSet(), 0x0F);
  ASSERT_NE(outcome.authorization, nullptr);
}

TEST_F(AuthorizationTest, ParametersOfTheServerAreKept) {
  parameters.Put("methode", "ldap");
  host.answers = {kAccepted};
  ASSERT_EQ(Authorize(0), O::kAccepted);
  // The parameters handed to RunAuthorization reach the created authorization object.
  EXPECT_EQ(outcome.authorization->Parameters().Lookup("methode"), "ldap");
}

TEST(AuthorizationRegistry, RegisteringReplacesAndUnknownTypesGetTheBase) {
  // Built without Standard, so type 1 starts out with the base class.
  KXAuthorizationRegistry registry;
  EXPECT_EQ(registry.AuthorizationClassFor(1), &CreateAuthorization<TKXAutorisierung>);
  registry.RegisterAuthorizationClass(1, &CreateAuthorization<TKXAutorisierungKXPasswort>);
  // The second registration for type 1 replaces the first; type 2, never registered, still gets
  // the base class.
  registry.RegisterAuthorizationClass(1, &CreateAuthorization<TKXAutorisierungKXKennung>);
  EXPECT_EQ(registry.AuthorizationClassFor(1), &CreateAuthorization<TKXAutorisierungKXKennung>);
  EXPECT_EQ(registry.AuthorizationClassFor(2), &CreateAuthorization<TKXAutorisierung>);
}

// ---- Roles and permissions ----

TEST(RoleSetText, ReadsNumbersBeforeEachSemicolonUpToTheFirstEmptyElement) {
  struct Case {
    const char* text;
    RoleSet roles;
  };
  // Elements are read up to the first empty one, and each must be followed by a semicolon: "0;;3;"
  // gives only role 0 (0x001), and "3;5" gives only role 3 (0x008). Roles outside 0 to 10 are
  // skipped, so "10;11;99;-1;" leaves bit 10 (0x400), and all eleven roles give 0x7FF.
  const Case cases[] = {
      {"", 0},
      {"0;3;", 0x009},
      {";0;3;", 0},
      {"0;;3;", 0x001},
      {"3", 0},                 // no ";" after it
      {"3;5", 0x008},           // the last element has no ";"
      {"10;11;99;-1;", 0x400},  // outside the role range: ignored
      {"0;1;2;3;4;5;6;7;8;9;10;", 0x7FF},
  };
  for (const Case& c : cases) EXPECT_EQ(RoleSetFromText(c.text), c.roles) << c.text;
  // A non-numeric element throws rather than being skipped.
  EXPECT_THROW(RoleSetFromText("0;x;"), foundation::EConvertError);
  // Writing lists the set bits in ascending order, each followed by a semicolon: 0x029 is bits 0,
  // 3 and 5. Bits 11 to 15 (0xF800) lie outside the role range and write nothing.
  EXPECT_EQ(RoleSetToText(0x029), "0;3;5;");
  EXPECT_EQ(RoleSetToText(0), "");
  EXPECT_EQ(RoleSetToText(0xF800), "");
}

TEST(KXPermissions, StandardTableMapsTheFourRoles) {
  KXPermissions permissions;
  KXPermissions::FillStandard(permissions);
  // No roles computed yet, so no permissions.
  EXPECT_EQ(permissions.PermissionSet(), 0);

  permissions.ComputePermissions(RoleSetFromText("0;3;"));
  EXPECT_TRUE(permissions.HasPermission(kPermissionUserManager));
  EXPECT_TRUE(permissions.HasPermission(kPermissionStartSession));
  EXPECT_FALSE(permissions.HasPermission(kPermissionProfileManager));
  EXPECT_FALSE(permissions.HasPermission(kPermissionSessionPlanner));

  // Roles 1, 2 and 4 to 10 map only to the two remaining permissions, giving 0x03.
  permissions.ComputePermissions(RoleSetFromText("1;2;4;5;6;7;8;9;10;"));
  EXPECT_EQ(permissions.PermissionSet(), 0x03);
  // The leading empty element stops parsing, so role 0 is never read and the set is empty.
  permissions.ComputePermissions(RoleSetFromText(";0;"));
  EXPECT_EQ(permissions.PermissionSet(), 0);
  // Numbers outside the permission bits report false instead of being shifted: both 16 and -1 do.
  EXPECT_FALSE(permissions.HasPermission(16));
  EXPECT_FALSE(permissions.HasPermission(-1));
}

TEST(KXPermissions, AssignPermissionsOrsIntoTheRolesRecord) {
  KXPermissions permissions;
  // The two calls for role 4 combine into bits 8 and 15; 1u << 4 then selects exactly role 4.
  permissions.AssignPermissions(4, 0x0100);
  permissions.AssignPermissions(4, 0x8000);
  permissions.ComputePermissions(1u << 4);
  EXPECT_TRUE(permissions.HasPermission(8));
  EXPECT_TRUE(permissions.HasPermission(15));
  EXPECT_FALSE(permissions.HasPermission(0));
}

// ---- The password digest ----

// Standard Base64 with "(" and ")" for "+" and "/", written here independently of the program.
std::string ProgramBase64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789()";
  std::string out;
  // Each group of up to three bytes forms 24 bits, split into four six-bit digits; a missing
  // second or third byte becomes "=". A 32-byte RIPEMD-256 digest makes ten full groups and one
  // group of two bytes, so 44 characters ending in one "=".
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to uint8_t keeps negative char values from spreading sign bits into v.
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// Computes the digest with Crypto++, so the program's digest is checked against an independent
// implementation.
std::string CryptoppRipemd256(const std::string& bytes) {
  CryptoPP::RIPEMD256 hash;
  std::string digest(CryptoPP::RIPEMD256::DIGESTSIZE, '\0');
  hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                       reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
  return digest;
}

TEST(PasswordDigest, IsTheProgramBase64OfRipemd256OfTheWindows1252Bytes) {
  // Published RIPEMD-256 vectors, written in the program's Base64.
  EXPECT_EQ(PasswordDigest(""), "ArpMTl(OzRh3)FLWTTDjei2XdPseXQJjgK4BaOPFUi0=");
  EXPECT_EQ(PasswordDigest("abc"), "r71uIoudjLvO9cotA(bboQrAvH3L5GgOHkLS6XVFm2U=");
  // Umlauts and the euro sign are hashed as their single Windows-1252 bytes.
  EXPECT_EQ(PasswordDigest("Passwört €"),
            ProgramBase64(CryptoppRipemd256(std::string("Passw\xF6rt \x80"))));
  // Other lengths still give 44 characters ending in "=", the shape worked out for ProgramBase64.
  for (const char* password : {"x", "ein längeres Passwort mit Leerzeichen"}) {
    const std::string digest = PasswordDigest(password);
    EXPECT_EQ(digest.size(), 44u);
    EXPECT_EQ(digest.back(), '=');
  }
}

}  // namespace
}  // namespace kx::mediation
