// The set-up commands, run in-process against a database file.
#include "mediation_server/admin_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "mediation/auth/password_digest.h"
#include "mediation_server/contract_store.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/user_store.h"
#include "platform/private_temp_dir.h"
#include "platform/system_random.h"

namespace kx::mediation_server {
namespace {

std::string Digest(std::string_view password) {
  return DecodePasswordDigest(mediation::PasswordDigest(password)).value();
}

class AdminCommand : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args, const std::string& input = "") {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "DB") args[i] = db_.string();
    }
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    return RunAdminCommand(args, in, out_, err_, hasher_);
  }

  std::optional<UserRecord> User(std::int32_t contract, UserKind kind, const std::string& name) {
    MediationDatabase database(db_);
    return UserStore(database).Find(contract, kind, name);
  }

  platform::PrivateTempDir dir_;
  const std::filesystem::path db_ = dir_.Path() / "mediation.db";
  platform::SystemRandom random_;
  const PasswordHasher hasher_{random_, 10};
  std::ostringstream out_, err_;
};

TEST_F(AdminCommand, FirstSetUpOfAContractWithAnAdministrator) {
  EXPECT_EQ(Run({"add-contract", "--db", "DB", "--number", "7", "--auth-type", "2", "--name",
                 "Firma", "--consultant-config", "titl:Firma;", "--option-values", "1;a:b",
                 "--participant-authorization"}),
            0)
      << err_.str();
  EXPECT_EQ(out_.str(), "contract 7 added\n");
  EXPECT_EQ(Run({"add-user", "--db", "DB", "--contract", "7", "--user", "chef", "--password-stdin",
                 "--roles", "0,1;2,3"},
                "Grüße\nzweite Zeile\n"),
            0)
      << err_.str();
  const auto user = User(7, UserKind::kNamed, "CHEF");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->roles, 0x0F);
  EXPECT_TRUE(hasher_.Verify(Digest("Grüße"), user->password));

  const auto file = dir_.Path() / "pw";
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

TEST_F(AdminCommand, RefusesWhatCannotBeRight) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  ASSERT_EQ(Run({"add-contract", "--db", "DB", "--number", "7", "--auth-type", "2"}), 0);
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
    EXPECT_EQ(Run(c.args, "pw\n"), c.status) << c.args[0] << " " << c.args.back();
  }
  EXPECT_EQ(
      Run({"add-user", "--db", "DB", "--contract", "7", "--user", "x", "--password-stdin"}, "pw\n"),
      0);
  EXPECT_EQ(
      Run({"add-user", "--db", "DB", "--contract", "7", "--user", "X", "--password-stdin"}, "pw\n"),
      3);
}

TEST_F(AdminCommand, DirectoryContractsGetThePseudoGroupsAndTheirRoles) {
  ASSERT_EQ(Run({"add-contract", "--db", "DB", "--number", "20", "--auth-type", "3",
                 "--trust-claims", "--directory-domain", "FIRMA"}),
            0)
      << err_.str();
  EXPECT_TRUE(User(20, UserKind::kDirectoryGroup, std::string(kExternalUsersGroup)));
  EXPECT_EQ(Run({"add-group", "--db", "DB", "--contract", "20", "--group",
                 std::string(kAllUsersGroup), "--roles", "5"}),
            0);
  EXPECT_EQ(User(20, UserKind::kDirectoryGroup, std::string(kAllUsersGroup))->roles, 1u << 5);
  EXPECT_EQ(Run({"add-group", "--db", "DB", "--contract", "20", "--group", "Vertrieb={1}",
                 "--domain", "FIRMA={2}", "--roles", "3", "--not-in-all"}),
            0);
  EXPECT_TRUE(User(20, UserKind::kDirectoryGroup, "vertrieb={1}")->not_in_all);
  EXPECT_EQ(Run({"add-start-option", "--db", "DB", "--contract", "20", "--kind", "SP", "--caption",
                 "Start", "--focus"}),
            0);
}

}  // namespace
}  // namespace kx::mediation_server
