// The set-up commands, run in-process against a database file.
#include "mediation_server/admin_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "mediation/rpc/password_digest.h"
#include "mediation_server/contract_store.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/planned_session_store.h"
#include "mediation_server/user_store.h"
#include "platform/private_temp_dir.h"
#include "platform/system_random.h"
#include "platform/testing/fake_clock.h"

namespace kx::mediation_server {
namespace {

// Turns a password into the digest the client library would send and decodes it to raw bytes, so
// the tests can check stored records with hasher_.Verify against the bytes the service receives;
// value() throws if decoding fails.
std::string Digest(std::string_view password) {
  return DecodePasswordDigest(mediation::PasswordDigest(password)).value();
}

// Runs the admin commands in-process against a new database file in a private temporary directory,
// with a fake clock so that planned-session times are predictable.
class AdminCommand : public ::testing::Test {
 protected:
  // Every argument spelled "DB" becomes the database path, and input feeds the stdin stream. Both
  // output streams are cleared first, so out_ and err_ hold only this run's text. Returns the
  // command's exit status.
  int Run(std::vector<std::string> args, const std::string& input = "") {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "DB") args[i] = db_.string();
    }
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    // The command gets the fixture's hasher, random source and clock, so it hashes with the
    // fixture's low iteration count and stamps times from the fake clock.
    return RunAdminCommand(args, in, out_, err_, {hasher_, random_, clock_});
  }

  // Opens the database again for each lookup, so it reads what the command wrote to the file.
  std::optional<UserRecord> User(std::int32_t contract, UserKind kind, const std::string& name) {
    MediationDatabase database(db_);
    return UserStore(database).Find(contract, kind, name);
  }

  platform::PrivateTempDir dir_;
  const std::filesystem::path db_ = dir_.Path() / "mediation.db";
  platform::SystemRandom random_;
  // Ten iterations keep the tests fast, and records carry their own count, so hasher_.Verify
  // accepts what the command stored.
  const PasswordHasher hasher_{random_, 10};
  // The second argument, 46000.25, is the value PlansASessionAndPrintsItsNumber expects as a
  // planned session's start.
  testing::FakeClock clock_{0, 46000.25};
  std::ostringstream out_, err_;
};

TEST_F(AdminCommand, FirstSetUpOfAContractWithAnAdministrator) {
  EXPECT_EQ(Run({"add-contract", "--db", "DB", "--number", "7", "--auth-type", "2", "--name",
                 "Firma", "--consultant-config", "titl:Firma;", "--option-values", "1;a:b",
                 "--participant-authorization"}),
            0)
      << err_.str();
  EXPECT_EQ(out_.str(), "contract 7 added\n");
  // Only the first stdin line is the password: the record verifies against "Grüße" alone, without
  // "zweite Zeile".
  EXPECT_EQ(Run({"add-user", "--db", "DB", "--contract", "7", "--user", "chef", "--password-stdin",
                 "--roles", "0,1;2,3"},
                "Grüße\nzweite Zeile\n"),
            0)
      << err_.str();
  // The user was added as "chef" but is looked up as "CHEF", so the store's Find matches names
  // regardless of case.
  const auto user = User(7, UserKind::kNamed, "CHEF");
  ASSERT_TRUE(user);
  // The roles list "0,1;2,3" sets bits 0 to 3, which gives 0x0F.
  EXPECT_EQ(user->roles, 0x0F);
  EXPECT_TRUE(hasher_.Verify(Digest("Grüße"), user->password));

  const auto file = dir_.Path() / "pw";
  // The file's trailing CRLF is not part of the password, since the record verifies against
  // "aus-datei" alone.
  std::ofstream(file) << "aus-datei\r\n";
  EXPECT_EQ(Run({"add-user", "--db", "DB", "--contract", "7", "--user", "zwei", "--password-file",
                 file.string()}),
            0);
  EXPECT_TRUE(hasher_.Verify(Digest("aus-datei"), User(7, UserKind::kNamed, "zwei")->password));

  MediationDatabase database(db_);
  const auto contract = ContractStore(database).Find(7);
  ASSERT_TRUE(contract);
  EXPECT_EQ(contract->name, "Firma");
  EXPECT_EQ(contract->consultant_config, "titl:Firma;");
  EXPECT_TRUE(contract->participant_authorization);
}

// The expected statuses are 3 for a contract or user that already exists, 2 for bad, missing or
// unknown arguments and commands, and 1 for a contract that is absent or does not take the
// command.
TEST_F(AdminCommand, RefusesWhatCannotBeRight) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Contract 7 must exist first, so the duplicate case and the add-user cases have something to
  // meet.
  ASSERT_EQ(Run({"add-contract", "--db", "DB", "--number", "7", "--auth-type", "2"}), 0);
  // "--auth-type 3" with nothing else is refused with 2, while
  // DirectoryContractsGetThePseudoGroupsAndTheirRoles passes it with --trust-claims and
  // --directory-domain and succeeds.
  const std::vector<Case> cases = {
      {{"add-contract", "--db", "DB", "--number", "7", "--auth-type", "2"}, 3},
      {{"add-contract", "--db", "DB", "--number", "8", "--auth-type", "5"}, 2},
      {{"add-contract", "--db", "DB", "--number", "8", "--auth-type", "0"}, 2},
      {{"add-contract", "--db", "DB", "--number", "8", "--auth-type", "3"}, 2},
      {{"add-contract", "--db", "DB", "--number", "-1", "--auth-type", "2"}, 2},
      {{"add-contract", "--db", "DB", "--number", "8", "--auth-type", "2", "--option-values",
        "3;a"},
       2},
      {{"add-contract", "--db", "DB", "--auth-type", "2"}, 2},
      {{"add-user", "--db", "DB", "--contract", "7", "--user", "x"}, 2},
      {{"add-user", "--db", "DB", "--contract", "7", "--user", "x", "--password", "klar"}, 2},
      {{"add-user", "--db", "DB", "--contract", "7", "--user", "x", "--password-stdin", "--roles",
        "11"},
       2},
      {{"add-user", "--db", "DB", "--contract", "9", "--user", "x", "--password-stdin"}, 1},
      {{"add-group", "--db", "DB", "--contract", "7", "--group", "G"}, 1},
      {{"add-start-option", "--db", "DB", "--contract", "9", "--kind", "SP", "--caption", "C"}, 1},
      {{"remove-everything", "--db", "DB"}, 2},
  };
  for (const auto& c : cases) {
    // Every case gets "pw\n" on stdin, so a case can only fail because of its arguments. The
    // failure message names the command and its last argument.
    EXPECT_EQ(Run(c.args, "pw\n"), c.status) << c.args[0] << " " << c.args.back();
  }
  EXPECT_EQ(
      Run({"add-user", "--db", "DB", "--contract", "7", "--user", "x", "--password-stdin"}, "pw\n"),
      0);
  // "X" differs from the existing "x" only in case, and it is refused as a duplicate with 3.
  EXPECT_EQ(
      Run({"add-user", "--db", "DB", "--contract", "7", "--user", "X", "--password-stdin"}, "pw\n"),
      3);
}

TEST_F(AdminCommand, DirectoryContractsGetThePseudoGroupsAndTheirRoles) {
  ASSERT_EQ(Run({"add-contract", "--db", "DB", "--number", "20", "--auth-type", "3",
                 "--trust-claims", "--directory-domain", "FIRMA"}),
            0)
      << err_.str();
  // Creating a directory contract already stores the kExternalUsersGroup directory group.
  EXPECT_TRUE(User(20, UserKind::kDirectoryGroup, std::string(kExternalUsersGroup)));
  EXPECT_EQ(Run({"add-group", "--db", "DB", "--contract", "20", "--group",
                 std::string(kAllUsersGroup), "--roles", "5"}),
            0);
  // For add-group, "--roles 5" sets one bit, so the mask is 1 << 5, which is 32.
  EXPECT_EQ(User(20, UserKind::kDirectoryGroup, std::string(kAllUsersGroup))->roles, 1u << 5);
  EXPECT_EQ(Run({"add-group", "--db", "DB", "--contract", "20", "--group", "Vertrieb={1}",
                 "--domain", "FIRMA={2}", "--roles", "3", "--not-in-all"}),
            0);
  // The group added as "Vertrieb={1}" is found under "vertrieb={1}", and --not-in-all is stored as
  // not_in_all.
  EXPECT_TRUE(User(20, UserKind::kDirectoryGroup, "vertrieb={1}")->not_in_all);
  EXPECT_EQ(Run({"add-start-option", "--db", "DB", "--contract", "20", "--kind", "SP", "--caption",
                 "Start", "--focus"}),
            0);
}

// The local deployment plans the session both programs meet in: its number is printed, and it
// belongs to the named consultant, open from now on.
TEST_F(AdminCommand, PlansASessionAndPrintsItsNumber) {
  ASSERT_EQ(Run({"add-contract", "--db", "DB", "--number", "7", "--auth-type", "2"}), 0);
  ASSERT_EQ(Run({"add-user", "--db", "DB", "--contract", "7", "--user", "chef", "--password-stdin"},
                "pw\n"),
            0);
  // The file ends in CRLF, but the stored session password is "Termin;1" without it.
  std::ofstream(dir_.Path() / "session-pw") << "Termin;1\r\n";

  ASSERT_EQ(Run({"add-planned-session", "--db", "DB", "--contract", "7", "--user", "chef",
                 "--password-file", (dir_.Path() / "session-pw").string(), "--subject", "Demo"}),
            0)
      << err_.str();

  // The output starts with "planned session" followed by the number, which is read back and looked
  // up in the store.
  std::istringstream printed(out_.str());
  std::string planned_word, session_word;
  std::int32_t number = 0;
  printed >> planned_word >> session_word >> number;
  EXPECT_EQ(planned_word + " " + session_word, "planned session");
  MediationDatabase database(db_);
  const auto stored = PlannedSessionStore(database).Find(number);
  ASSERT_TRUE(stored) << out_.str();
  EXPECT_EQ(stored->contract_number, 7);
  EXPECT_EQ(stored->consultant_id, "chef");
  EXPECT_EQ(stored->session_password, "Termin;1");
  EXPECT_EQ(stored->subject, "Demo");
  // The start is the fake clock's reading, and the end lies after it.
  EXPECT_DOUBLE_EQ(stored->start, 46000.25);
  EXPECT_GT(stored->end, stored->start);
  // The session password never appears in the printed output.
  EXPECT_EQ(out_.str().find("Termin"), std::string::npos);

  // A second one gets a number of its own.
  ASSERT_EQ(
      Run({"add-planned-session", "--db", "DB", "--contract", "7", "--password-stdin"}, "zwei\n"),
      0);
  // This run names no --user and still succeeds. Because the check searches for a substring, it
  // fails if the new number's digits contain the old number.
  EXPECT_EQ(out_.str().find(std::to_string(number)), std::string::npos);
}

TEST_F(AdminCommand, RefusesAPlannedSessionItCannotPlan) {
  ASSERT_EQ(Run({"add-contract", "--db", "DB", "--number", "7", "--auth-type", "2"}), 0);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
  };
  // Status 1 means an unknown user, an unknown contract or an unreadable password file. Status 2
  // means no password source, an empty password line, or two password sources at once.
  const std::vector<Case> cases = {
      {{"--contract", "7", "--user", "niemand", "--password-stdin"}, "pw\n", 1},
      {{"--contract", "8", "--password-stdin"}, "pw\n", 1},
      {{"--contract", "7"}, "", 2},
      {{"--contract", "7", "--password-stdin"}, "\n", 2},
      {{"--contract", "7", "--password-stdin", "--password-file", "x"}, "pw\n", 2},
      {{"--contract", "7", "--password-file", (dir_.Path() / "missing").string()}, "", 1},
  };
  for (const Case& c : cases) {
    // Each case lists only the arguments after "add-planned-session --db DB", which are put in
    // front here.
    std::vector<std::string> args = {"add-planned-session", "--db", "DB"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // c.args[1] is the contract number, which names the failing case together with its last
    // argument.
    EXPECT_EQ(Run(args, c.input), c.status) << c.args[1] << " " << c.args.back();
  }
  MediationDatabase database(db_);
  // The list being empty shows that no refused case stored a session, including those that got
  // past the contract lookup.
  EXPECT_TRUE(PlannedSessionStore(database).List(7).empty());
}

}  // namespace
}  // namespace kx::mediation_server
