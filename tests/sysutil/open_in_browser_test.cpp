/*
 * Checks that OpenInBrowser starts xdg-open through the fake launcher, passing the target as one
 * argument. It starts it only for a target with an accepted scheme followed by more text, and it
 * reports the launcher's result. Each case uses a fresh FakeProcessLauncher, whose started list
 * records each command line and whose result field decides what a start returns.
 */
#include "sysutil/open_in_browser.h"

#include <gtest/gtest.h>

#include "sysutil/testing/fake_process_launcher.h"

namespace kx::sysutil {
namespace {

TEST(OpenInBrowser, StartsXdgOpenWithTheTargetAsOneArgument) {
  for (const char* target : {
           "http://example.com/",
           "HTTPS://example.com/a b?x=1;rm -rf ~&y=$(id)",
           "mailto:support@example.com?subject=Hilfe",
       }) {
    FakeProcessLauncher launcher;
    EXPECT_TRUE(OpenInBrowser(target, launcher)) << target;
    EXPECT_EQ(launcher.started,
              (std::vector<std::vector<std::string>>{{"xdg-open", std::string(target)}}));
  }
}

TEST(OpenInBrowser, RefusesOtherTargetsWithoutStartingAnything) {
  // These are refused: no scheme, a scheme outside the default set, a scheme with nothing after
  // it, a missing double slash, a leading space, and control characters.
  for (const char* target : {
           "",
           "example.com",
           "file:///etc/passwd",
           "/usr/bin/xterm",
           "--help",
           "javascript:alert(1)",
           "ftp://example.com",
           "http:example.com",
           "http://",
           "mailto:",
           " http://example.com",
           "http://example.com/\nx",
           "http://example.com/\x7f",
       }) {
    FakeProcessLauncher launcher;
    EXPECT_FALSE(OpenInBrowser(target, launcher)) << target;
    EXPECT_TRUE(launcher.started.empty()) << target;
  }
}

TEST(OpenInBrowser, TakesOnlyTheCallersSchemes) {
  constexpr std::string_view kWebAndFtp[] = {"http://", "https://", "ftp://"};
  FakeProcessLauncher launcher;
  EXPECT_TRUE(OpenInBrowser("FTP://example.com/a", launcher, kWebAndFtp));
  EXPECT_FALSE(OpenInBrowser("mailto:a@example.com", launcher, kWebAndFtp));
  EXPECT_FALSE(OpenInBrowser("ftp://example.com/\x01", launcher, kWebAndFtp));
  EXPECT_EQ(launcher.started,
            (std::vector<std::vector<std::string>>{{"xdg-open", "FTP://example.com/a"}}));
}

TEST(OpenInBrowser, ReportsAFailedStart) {
  FakeProcessLauncher launcher;
  launcher.result = false;
  EXPECT_FALSE(OpenInBrowser("https://example.com", launcher));
  EXPECT_EQ(launcher.started.size(), 1u);
}

}  // namespace
}  // namespace kx::sysutil
