/*
 * Tests how secrets are hidden before logging. MaskSecrets replaces the values of secret keys with
 * *** in configuration strings, command-line forms and program file names. LoggableArguments
 * formats an argument list for the log: for secret options it shows only their length, and it runs
 * other arguments through masking.
 */
#include "config/secret_mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::config {
namespace {

// Key names match in any case but only as whole names, so bpwdx and xbpwd stay. P counts as secret
// only in option forms. A quoted value, or one with an open quote, is masked up to the end of the
// entry or of the text.
TEST(MaskSecrets, HidesSecretValuesInEveryFormTheReadersAccept) {
  const struct {
    const char* text;
    const char* masked;
  } cases[] = {
      // configuration strings
      {"bpwd:geheim", "bpwd:***"},
      {"titl:x;bpwd:geheim;prof:A", "titl:x;bpwd:***;prof:A"},
      {"BPWD:geheim;SiPw:1", "BPWD:***;SiPw:***"},
      {"hopa:a;hocc:b;toke:c", "hopa:***;hocc:***;toke:***"},
      {"kyac:k1;kycc:k2;kyas:k3", "kyac:***;kycc:***;kyas:***"},
      {"bpwd:kx64A1B2", "bpwd:***"},
      {"bpwd:", "bpwd:***"},
      // quoted entries and quoted values: the whole entry is masked
      {R"("bpwd:ge;heim";titl:x)", R"("bpwd:***;titl:x)"},
      {R"("bpwd:a"";b";titl:x)", R"("bpwd:***;titl:x)"},
      {R"(bpwd:"ge;heim";titl:x)", R"(bpwd:***;titl:x)"},
      {R"(bpwd:open"quote;titl:x)", "bpwd:***"},  // an open quote masks to the end
      // command-line forms
      {"/bpwd:geheim", "/bpwd:***"},
      {"-bpwd=geheim", "-bpwd=***"},
      {"bpwd=geheim", "bpwd=***"},
      {"/P:geheim", "/P:***"},
      {"-p=geheim", "-p=***"},
      {"P=geheim", "P=***"},
      {"/sipw:1 /titl:x", "/sipw:***"},  // a blank does not end a value
      // program file name forms
      {"/opt/setup_sinr12345_sipw99.exe", "/opt/setup_sinr12345_sipw***"},
      {"/opt/SETUP_SIPW99_TITLX", "/opt/SETUP_SIPW***_TITLX"},
      {"/opt/tool$sipw=99$prof=A.exe", "/opt/tool$sipw=***"},
      // not secrets
      {"titl:bpwdx;prof:p", "titl:bpwdx;prof:p"},
      {"xbpwd:1;help:2;http://a", "xbpwd:1;help:2;http://a"},
      {"sinr:5;prof:A", "sinr:5;prof:A"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MaskSecrets(c.text), c.masked);
  }
}

TEST(LoggableArguments, GivesOnlyTheLengthOfSecretOptions) {
  const std::vector<std::string> argv = {"/opt/kx/kavalonix", "/bpwd:geheim", "-P=x",
                                         "/titl:Mein Titel", "/sipw=99"};
  // Each argument appears between bars and is followed by a blank. A secret option shows its name
  // and the length of the whole argument: "/bpwd:geheim" gives 12 and "/sipw=99" gives 8. Other
  // arguments show their name and then the full text.
  EXPECT_EQ(LoggableArguments(argv),
            "|/opt/kx/kavalonix/opt/kx/kavalonix| |/bpwdLength=12| |-PLength=4| "
            "|/titl/titl:Mein Titel| |/sipwLength=8| ");
  EXPECT_EQ(LoggableArguments({}), "No args");
}

TEST(LoggableArguments, MasksSecretsInsideOtherArguments) {
  const std::vector<std::string> argv = {"/opt/setup_sipw99", R"(/x:"bpwd:geheim")"};
  const std::string line = LoggableArguments(argv);
  EXPECT_EQ(line.find("99"), std::string::npos) << line;
  EXPECT_EQ(line.find("geheim"), std::string::npos) << line;
}

}  // namespace
}  // namespace kx::config
