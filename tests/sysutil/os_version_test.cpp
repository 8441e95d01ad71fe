/*
 * Checks the version texts built from the fake kernel release, the OS name read from os-release
 * files, and OsReleaseValue's parsing of that format. A missing kernel gives empty version texts,
 * but the name still falls back.
 */
#include "sysutil/os_version.h"

#include <gtest/gtest.h>

#include "sysutil/testing/fake_system_facts.h"
#include "sysutil/os_release.h"

namespace kx::sysutil {
namespace {

TEST(OsVersion, VersionTextsTakeTheKernelReleaseNumbers) {
  struct Case {
    const char* release;
    const char* windows_version;
    const char* os_version;
  };
  // The Windows text is 2 followed by the first three release numbers, with missing ones as 0. The
  // OS text writes the minor as two digits and puts what follows the third number after a space:
  // 6.1.0-18-amd64 gives 6.01.0 18-amd64.
  for (const Case& c : {
           Case{"6.1.0-18-amd64", "2.6.1.0", "6.01.0 18-amd64"},
           {"5.15.133.1-microsoft-standard-WSL2", "2.5.15.133",
            "5.15.133 1-microsoft-standard-WSL2"},
           {"6.8", "2.6.8.0", "6.08.0 "},
           {"4.19.70000", "2.4.19.70000", "4.19.4464 "},  // build keeps its low 16 bits
           {"99999999999.1.2", "2.999999999.1.2", "999999999.01.2 "},  // no overflow
           {"", "2.0.0.0", "0.00.0 "},
       }) {
    FakeSystemFacts facts;
    facts.kernel->release = c.release;
    // In the OS text the third number keeps its low 16 bits, so 70000 becomes 70000 - 65536 =
    // 4464. The major stops at nine digits in both texts.
    EXPECT_EQ(WindowsVersionText(facts), c.windows_version) << c.release;
    EXPECT_EQ(OsVersionText(facts), c.os_version) << c.release;
  }
  FakeSystemFacts failing;
  failing.kernel = std::nullopt;
  EXPECT_EQ(WindowsVersionText(failing), "");
  EXPECT_EQ(OsVersionText(failing), "");
}

TEST(OsVersion, NameComesFromOsReleaseWithFallbacks) {
  struct Case {
    std::map<std::string, std::string> files;
    const char* name;
  };
  // PRETTY_NAME wins, else NAME and VERSION joined by a space, else NAME alone.
  // /usr/lib/os-release is read when /etc/os-release is absent, and Linux is the last fallback.
  for (const Case& c : {
           Case{{{"/etc/os-release",
                  "NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\n"
                  "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"}},
                "Debian GNU/Linux 12 (bookworm)"},
           {{{"/etc/os-release", "NAME=Fedora\nVERSION='39 (Workstation Edition)'\n"}},
            "Fedora 39 (Workstation Edition)"},
           {{{"/etc/os-release", "NAME=Alpine\n"}}, "Alpine"},
           {{{"/usr/lib/os-release", "PRETTY_NAME=\"Arch Linux\"\n"}}, "Arch Linux"},
           {{{"/etc/os-release", "ID=debian\n"}}, "Linux"},
           {{}, "Linux"},
       }) {
    FakeSystemFacts facts;
    facts.files = c.files;
    EXPECT_EQ(OsName(facts), c.name);
  }
  FakeSystemFacts bare;
  bare.kernel = std::nullopt;
  EXPECT_EQ(OsName(bare), "Linux");
}

TEST(OsRelease, ReadsQuotedAndPlainValuesAndSkipsMalformedLines) {
  const std::string text =
      "# comment\n"
      "\n"
      "  A=plain\\ text  \n"
      "B=\"say \\\"hi\\\" \\$HOME \\n\"\n"
      "C='no \\escapes'\n"
      "D=\"open\n"
      "E=\"x\" trailing\n"
      "F=first\n"
      "F=second\n"
      "G=\"\"\n"
      "H\n";
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  // In double quotes, a backslash before a quote or dollar is dropped but \n stays as written.
  // Single quotes keep every backslash. Unclosed quotes, text after a closing quote and lines
  // without = give no value, and a repeated key keeps its last value.
  for (const Case& c : {
           Case{"A", "plain text"},
           {"B", "say \"hi\" $HOME \\n"},
           {"C", "no \\escapes"},
           {"D", std::nullopt},
           {"E", std::nullopt},
           {"F", "second"},
           {"G", ""},
           {"H", std::nullopt},
           {"Z", std::nullopt},
       }) {
    EXPECT_EQ(OsReleaseValue(text, c.key), c.value) << c.key;
  }
}

}  // namespace
}  // namespace kx::sysutil
