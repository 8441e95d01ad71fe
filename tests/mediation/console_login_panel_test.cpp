// The console login panel: what it asks, what it keeps, and cancelling at the end of the input.

#include "mediation/auth/console_login_panel.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kx::mediation {
namespace {

// Runs one showing over in-memory streams and, when shown is given, hands back everything the
// panel wrote.
LoginResult Show(const std::string& input, LoginEntries& entries, std::string* shown = nullptr) {
  std::istringstream in(input);
  std::ostringstream out;
  ConsoleLoginPanel panel(in, out);
  const LoginResult result = panel.ShowLoginPanel(entries);
  if (shown != nullptr) *shown = out.str();
  return result;
}

TEST(ConsoleLoginPanel, AsksTheWantedFieldsAndTrimsTheEntries) {
  LoginEntries entries;
  entries.ask_user_id = true;
  entries.ask_password = true;
  entries.save_box_allowed = true;
  std::string shown;
  // Leading and trailing spaces are trimmed from both entries, and "j" answers the save question
  // with yes.
  EXPECT_EQ(Show("  anna \n geheim\nj\n", entries, &shown), LoginResult::kConfirmed);
  EXPECT_EQ(entries.user_id, "anna");
  EXPECT_EQ(entries.password, "geheim");
  EXPECT_TRUE(entries.save);
  // The prompts follow each other on one line, and the save question shows its default as [n].
  EXPECT_EQ(shown, "Login\nBenutzername: Passwort: Login-Daten speichern (j/n) [n] ");
}

TEST(ConsoleLoginPanel, EmptyLinesKeepInitialValuesAndThePasswordIsNeverShown) {
  LoginEntries entries;
  entries.ask_user_id = true;
  entries.ask_password = true;
  entries.save = true;
  entries.save_box_allowed = true;
  entries.user_id = "anna";
  entries.password = "gespeichertes-geheimnis";
  std::string shown;
  // Three empty lines keep the initial user ID, password and save setting.
  EXPECT_EQ(Show("\n\n\n", entries, &shown), LoginResult::kConfirmed);
  EXPECT_EQ(entries.user_id, "anna");
  EXPECT_EQ(entries.password, "gespeichertes-geheimnis");
  EXPECT_TRUE(entries.save);
  // The stored password must not appear in the output, not even as a default.
  EXPECT_EQ(shown.find("geheimnis"), std::string::npos);
}

TEST(ConsoleLoginPanel, NoSaveQuestionWithoutTheBox) {
  LoginEntries entries;
  entries.ask_password = true;
  std::string shown;
  EXPECT_EQ(Show("pw\n", entries, &shown), LoginResult::kConfirmed);
  // Without save_box_allowed the save question is left out, and only the asked field is prompted.
  EXPECT_EQ(shown, "Login\nPasswort: ");
}

TEST(ConsoleLoginPanel, EndOfInputCancelsAndEmptiesBothOutputs) {
  LoginEntries entries;
  entries.ask_user_id = true;
  entries.ask_password = true;
  entries.user_id = "anna";
  entries.password = "pw";
  // The input ends before the password line, so the panel cancels and clears even the user ID it
  // had just read.
  EXPECT_EQ(Show("bob\n", entries), LoginResult::kCancelled);
  EXPECT_EQ(entries.user_id, "");
  EXPECT_EQ(entries.password, "");
}

}  // namespace
}  // namespace kx::mediation
