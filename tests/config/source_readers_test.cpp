// The readers that turn the INI file, the command line and the program file name into
// configuration strings, and where the companion files of the program are looked for.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/command_line_reader.h"
#include "config/deployment_file.h"
#include "config/ini_reader.h"
#include "config/process_config_sources.h"
#include "config/program_name_reader.h"
#include "platform/private_temp_dir.h"

namespace kx::config {
namespace {

TEST(IniConfigString, TurnsWordsWithColonsIntoEntries) {
  const struct {
    const char* text;
    std::optional<std::string> config;
  } cases[] = {
      {"", ""},
      {"# -titl:Kommentar", ""},                           // only a comment line
      {"-titl:\"Mein Titel\"\n", "titl:\"Mein Titel\";"},  // the quoted part stays whole
      {"/sinr:5  prof:A\r\n\t-flog:1", "sinr:5;prof:A;flog:1;"},
      {"word without colon -x:1", "x:1;"},
      {"#a:1\n b:2\n#c:3", "b:2;"},
      {"--flog:1", "-flog:1;"},  // only one leading "-" is dropped
      {"titl:\"a b\" \"c d\"", "titl:\"a b\";"},
      {"titl:\"odd", std::nullopt},
      {"a:1\n# \" in a comment does not count\nb:\"x\"", "a:1;b:\"x\";"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IniConfigString(c.text), c.config);
  }
}

TEST(CommandLineConfigString, ReadsOptionsThenEntries) {
  using Args = std::vector<std::string>;
  const struct {
    Args arguments;
    std::string config;
  } cases[] = {
      {{}, ""},
      {{"/sinr:12345"}, "sinr:12345;"},
      {{"-titl:Mein Titel", "plain", "x=1"}, "titl:Mein Titel;"},
      {{"-TPort=2000"}, "ptcp:2000;"},
      {{"/tport:2000", "/HPort:80"}, "ptcp:2000;phtp:80;tport:2000;HPort:80;"},
      {{"TPort=0", "HPort=x"}, ""},  // only non-zero integers
      {{"HPort=81"}, "phtp:81;"},
      {{"-P=geheim"}, "bpwd:geheim;"},
      {{"/p:ge;heim"}, "\"bpwd:\"\"ge;heim\"\"\";p:ge;heim;"},  // the option's value stays whole
      {{"P=x", "-P=y"}, "bpwd:y;"},  // the dashed form is looked for first
      {{"-prof:A"}, "prof:A;"},      // not the option P
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    EXPECT_EQ(CommandLineConfigString(c.arguments), c.config);
  }
}

TEST(ProgramNameConfigString, ReadsTheThreeFileNameForms) {
  const struct {
    const char* path;
    const char* config;
  } cases[] = {
      {"/opt/kx/kavalonix", ""},
      {"/opt/kx/setup_sinr12345_sipw99.exe", "sinr:12345;sipw:99;"},
      {"setup_sinr12345_sipw99", "sinr:12345;sipw:99;"},
      {"C:tool$sinr=5$prof=A.exe", "sinr:5;prof:A"},
      {"/opt/tool$sinr=5$prof=A", "sinr:5;prof:A"},
      {"/x/kx_T2000_H8080.exe", "ptcp:2000;phtp:8080;"},
      {"/x/kx_t0.exe", ""},  // a zero port is no port, and "_t0" is too short for an entry
      {"/x/kx_NRC.exe", "infs:0;afmg:0;"},
      {"/x/kx_nrc_sinr5", "infs:0;afmg:0;"},  // the first form wins
      {"/x/a_sinr5[2].exe", "sinr:5;"},       // cut at "["
      {"/x/a_abc_prof.EXE", "prof:;"},        // parts of three characters are dropped
      {"/x/SETUP_SINR7", "SINR:7;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ProgramNameConfigString(c.path), c.config);
  }
}

TEST(CompanionFiles, AreNamedAfterTheProgramWithoutExe) {
  EXPECT_EQ(IniPathFor("/opt/kx/kavalonix"), "/opt/kx/kavalonix.ini");
  EXPECT_EQ(IniPathFor("/opt/kx/setup.EXE"), "/opt/kx/setup.ini");
  EXPECT_EQ(IniPathFor("/opt/kx/kava.lonix"), "/opt/kx/kava.lonix.ini");

  const std::vector<std::string> none;
  const std::vector<std::string> with_option = {"/titl:x", "--deployment=/etc/kx/a.deployment"};
  EXPECT_EQ(DeploymentPath(none, std::nullopt, "/opt/kx/kavalonix"),
            "/opt/kx/kavalonix.deployment");
  EXPECT_EQ(DeploymentPath(none, "", "/opt/kx/kavalonix.exe"), "/opt/kx/kavalonix.deployment");
  EXPECT_EQ(DeploymentPath(none, "/srv/d", "/opt/kx/kavalonix"), "/srv/d");
  EXPECT_EQ(DeploymentPath(with_option, "/srv/d", "/opt/kx/kavalonix"), "/etc/kx/a.deployment");
}

TEST(ProcessConfigSources, ReadsTheIniFileBesideTheProgramAfresh) {
  platform::PrivateTempDir dir;
  const std::string program = (dir.Path() / "kavalonix").string();
  const ProcessConfigSources sources(program, {"/titl:x"}, "vtnr:1;");
  EXPECT_EQ(sources.IniText(), std::nullopt);
  std::ofstream(program + ".ini") << "-titl:ini";
  EXPECT_EQ(sources.IniText(), "-titl:ini");
  EXPECT_EQ(sources.Arguments(), std::vector<std::string>{"/titl:x"});
  EXPECT_EQ(sources.DeploymentString(), "vtnr:1;");

  std::filesystem::remove(program + ".ini");
  std::filesystem::create_directory(program + ".ini");
  EXPECT_THROW(sources.IniText(), std::runtime_error);
}

}  // namespace
}  // namespace kx::config
