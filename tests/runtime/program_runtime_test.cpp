// A fresh start of the consultant's program in a temporary home: the configuration comes from
// the deployment file, the user's store, the INI file and the command line in their order, and
// no secret reaches the log.
#include "runtime/program_runtime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/private_temp_dir.h"
#include "sysutil/linux_system_facts.h"
#include "platform/testing/fake_clock.h"

namespace kx::runtime {
namespace {

constexpr char kServerKeyText[] = "SERVERKEYsecretAAAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr char kStoredPassword[] = "gespeichertesPW";
constexpr char kTypedPassword[] = "Kennwort123";

class ProgramRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto bin = dir_.Path() / "bin";
    std::filesystem::create_directories(bin);
    // The deployment and INI files are found next to this path by appending .deployment and .ini,
    // so removing the former triggers the start error tested last.
    program_ = bin / "kavalonix";

    config::Deployment deployment;
    deployment.envelope_key_prefix = "BlauerMond";
    deployment.kx64_key_text = "Quiet harbour lamps drift slowly";
    deployment.entries = config::StandardDeploymentEntries();
    deployment.entries.emplace_back("vtnr", "77");
    deployment.entries.emplace_back("kyac", kServerKeyText);
    config::WriteDeploymentFile(program_.string() + ".deployment", deployment);

    // The store's folders lie under the temporary home, its machine folder is the same etc folder
    // that Start passes in, and its key prefix equals the deployment's envelope prefix.
    store::FileSettingsStore store(dir_.Path() / "config" / "kavalonix", dir_.Path() / "etc",
                                   "BlauerMond");
    // The branch paths carry 77, the vtnr value the deployment sets.
    store.SetBranchPaths("CU\\Software\\Kavalonix\\77\\Consultant\\",
                         "LM\\Software\\Kavalonix\\77\\Consultant\\");
    // Both titl and prof come from the store; prof is then overridden by the INI file, which is
    // how the order of sources is checked.
    ASSERT_TRUE(store.RegWriteString("KXCU\\KonfigString", "titl:Aus dem Speicher;prof:Gespeichert;"));
    ASSERT_TRUE(store.RegWriteString("KXCU\\BeraterPwd", kStoredPassword));

    std::ofstream(program_.string() + ".ini") << "# Profil der Abteilung\n-prof:IniProfil\n";

    // XDG_STATE_HOME decides where SharedLog looks for the log file, under state/kavalonix.
    environment_ = {{"XDG_CONFIG_HOME", (dir_.Path() / "config").string()},
                    {"XDG_STATE_HOME", (dir_.Path() / "state").string()},
                    {"HOME", dir_.Path().string()}};
  }

  ProgramStart Start(std::vector<std::string> arguments) {
    ProgramStart start;
    start.program_path = program_;
    start.arguments = std::move(arguments);
    // Any variable not in the map reads as unset, so the real environment of the test process
    // cannot leak in.
    start.environment = [this](std::string_view name) -> std::optional<std::string> {
      const auto it = environment_.find(std::string(name));
      if (it == environment_.end()) return std::nullopt;
      return it->second;
    };
    start.machine_settings_folder = dir_.Path() / "etc";
    return start;
  }

  std::string SharedLog() const {
    std::ifstream in(dir_.Path() / "state" / "kavalonix" / "kavalonix_log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  platform::PrivateTempDir dir_;
  std::filesystem::path program_;
  std::map<std::string, std::string> environment_;
  sysutil::LinuxSystemFacts facts_;
  testing::FakeClock clock_;
};

TEST_F(ProgramRuntimeTest, FreshStartTakesEachSourceInItsOrder) {
  // /sinr:4711 sets a key that nothing else supplies, and /P= carries the typed password, which
  // the last expectation shows wins over the stored one as bpwd.
  ProgramRuntime runtime(Start({"/sinr:4711", "/P=" + std::string(kTypedPassword)}), facts_,
                         clock_);
  auto& konfig = runtime.Konfig();
  EXPECT_EQ(konfig.Get(config::IntKey::vtnr), 77);                       // deployment
  EXPECT_EQ(konfig.Get(config::TextKey::kyac), kServerKeyText);          // deployment only
  EXPECT_EQ(konfig.Get(config::TextKey::titl), "Aus dem Speicher");      // user store
  EXPECT_EQ(konfig.Get(config::TextKey::prof), "IniProfil");             // INI over store
  EXPECT_EQ(konfig.Get(config::IntKey::sinr), 4711);                     // command line only
  EXPECT_EQ(konfig.Get(config::TextKey::bpwd), kTypedPassword);          // command line over store
}

TEST_F(ProgramRuntimeTest, NoSecretReachesTheLog) {
  {
    // The inner block ends the runtime before the log file is read. The typed password arrives
    // through three option forms and again in a config string, so every path that writes options
    // to the log is covered.
    ProgramRuntime runtime(Start({"/flog:1", "/bpwd:" + std::string(kTypedPassword),
                                  "/sipw=" + std::string(kTypedPassword), "/ikvf:kein-Wert",
                                  "/P=" + std::string(kTypedPassword)}),
                           facts_, clock_);
    runtime.WriteStartBanner();
    runtime.Konfig().ApplyConfigString(0x100, "bpwd:" + std::string(kTypedPassword) + ";ctot:x",
                                       "test");
  }
  const std::string log = SharedLog();
  EXPECT_NE(log.find("Program location ('argv'):"), std::string::npos) << log;
  EXPECT_NE(log.find("Bad Option:"), std::string::npos) << log;
  EXPECT_NE(log.find("Computername="), std::string::npos);
  for (const char* secret : {kTypedPassword, kStoredPassword, kServerKeyText}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
  }
}

TEST_F(ProgramRuntimeTest, MissingDeploymentFileIsAClearStartError) {
  std::filesystem::remove(program_.string() + ".deployment");
  try {
    // Construction itself must throw; reaching FAIL means the missing file went unnoticed, and the
    // message must name the file.
    ProgramRuntime runtime(Start({}), facts_, clock_);
    FAIL();
  } catch (const config::EDeploymentException& e) {
    EXPECT_NE(std::string(e.what()).find("kavalonix.deployment"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kx::runtime
