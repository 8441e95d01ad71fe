/*
 * Checks when the security code dialog's OK button is enabled and what Confirm and Cancel return.
 * TextChanged feeds each edit, OkEnabled reflects it, and the callback given to the constructor
 * runs when Cancel ends the session.
 */
#include "uikit/security_code_entry.h"

#include <gtest/gtest.h>

namespace kx::uikit {
namespace {

// Leading and trailing spaces, tabs, CR and LF do not count, but an inner blank does: "12 4"
// counts as four characters.
TEST(SecurityCodeEntry, OkNeedsMoreThanThreeCharactersBesideBlanks) {
  const struct {
    const char* text;
    bool enabled;
  } cases[] = {
      {"", false},    {"123", false},     {"  123  ", false}, {"\t123\r\n", false},
      {"1234", true}, {"  1234  ", true}, {"12 4", true},
  };
  // A null callback is fine here because Cancel is never called.
  SecurityCodeEntry entry(nullptr);
  EXPECT_FALSE(entry.OkEnabled());
  for (const auto& c : cases) {
    entry.TextChanged(c.text);
    EXPECT_EQ(entry.OkEnabled(), c.enabled) << '"' << c.text << '"';
  }
}

TEST(SecurityCodeEntry, OkAnswersTheTextAndCancelEndsTheSession) {
  int ended = 0;
  SecurityCodeEntry entry([&] { ++ended; });
  entry.TextChanged("123");
  // Confirm returns the text untrimmed, and only while OK is enabled. Cancel answers "" and runs
  // the callback once.
  EXPECT_EQ(entry.Confirm(), "");  // a disabled OK answers nothing
  entry.TextChanged(" 4711 ");
  EXPECT_EQ(entry.Confirm(), " 4711 ");
  EXPECT_EQ(ended, 0);

  EXPECT_EQ(entry.Cancel(), "");
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace kx::uikit
