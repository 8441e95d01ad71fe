/*
 * Checks the pure rules behind message dialogs: button captions by kind, the title fallback, the
 * order and roles of the buttons, and the one-shot timer for the topmost step. Describe flattens a
 * button list into one string so that each case is a single comparison. TopmostStep is driven
 * through Shown and Poll with explicit millisecond times.
 */
#include "uikit/message_dialog_rules.h"

#include <gtest/gtest.h>

namespace kx::uikit {
namespace {

// Kinds 1 to 10 have captions and both Cancel and Abort read "&Abbrechen". Kind 0, kind 11 and any
// negative kind give "?".
TEST(MessageDialogRules, StandardCaptionsByKind) {
  const struct {
    int kind;
    const char* caption;
  } cases[] = {
      {1, "&OK"}, {2, "&Abbrechen"}, {3, "&Abbrechen"}, {4, "&Wiederholen"}, {5, "&Ignorieren"},
      {6, "&Ja"}, {7, "&Nein"},      {8, "&Alle"},      {9, "Nein, &keine"}, {10, "Ja, &alle"},
      {0, "?"},   {11, "?"},         {-1, "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(StandardButtonCaption(c.kind), c.caption) << c.kind;
}

// An empty given title falls back to the type's name, and the custom type falls back to the
// application name. A non-empty title is used as given.
TEST(MessageDialogRules, TitleFallsBackToTheTypeThenTheApplication) {
  const struct {
    MessageDialogType type;
    const char* given;
    const char* title;
  } cases[] = {
      {MessageDialogType::kWarning, "", "Warnung"},
      {MessageDialogType::kError, "", "Fehler"},
      {MessageDialogType::kInformation, "", "Information"},
      {MessageDialogType::kConfirmation, "", "Bestätigung"},
      {MessageDialogType::kCustom, "", "Kavalonix"},
      {MessageDialogType::kError, "Verbindung", "Verbindung"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageDialogTitle(c.type, c.given, "Kavalonix"), c.title) << ToString(c.type);
  }
}

// Each button becomes its caption, its role markers and a trailing blank, so an empty list gives
// "".
std::string Describe(const std::vector<MessageDialogButton>& buttons) {
  std::string out;
  for (const auto& b : buttons) {
    out += b.caption;
    if (b.is_default) out += "(default)";
    if (b.is_cancel) out += "(cancel)";
    out += ' ';
  }
  return out;
}

// The request order is ignored and a duplicate OK appears once. Help comes last. A lone OK is both
// default and cancel. In the abort set, Retry is the default and no button cancels.
TEST(MessageDialogRules, ButtonsStandInFixedOrderWithTheirRoles) {
  using B = MessageButton;
  const struct {
    std::vector<MessageButton> asked;
    const char* shown;
  } cases[] = {
      {{B::kYes, B::kNo}, "&Ja(default) &Nein(cancel) "},
      // Asked in reverse order, shown in the fixed one.
      {{B::kCancel, B::kOk}, "&OK(default) &Abbrechen(cancel) "},
      {{B::kOk}, "&OK(default)(cancel) "},
      {{B::kYes, B::kNo, B::kCancel}, "&Ja(default) &Nein &Abbrechen(cancel) "},
      {{B::kAbort, B::kRetry, B::kIgnore}, "&Abbrechen &Wiederholen(default) &Ignorieren "},
      {{B::kHelp, B::kYesToAll, B::kNoToAll, B::kAll, B::kOk, B::kOk},
       "&OK(default)(cancel) &Alle Nein, &keine Ja, &alle &Hilfe "},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(MessageDialogButtons(c.asked)), c.shown);

  // Help closes nothing, so its result is kNone, while No maps to its own result.
  const auto help = MessageDialogButtons({MessageButton::kHelp});
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].result, ModalResult::kNone);
  EXPECT_EQ(MessageDialogButtons({MessageButton::kNo})[0].result, ModalResult::kNo);
}

// Shown(1000) sets the deadline to 1050. Poll fires only once the deadline is reached and the
// dialog is visible. After it fires, the deadline is cleared and later polls stay false.
TEST(MessageDialogRules, TopmostStepRunsOnce50MsAfterShowingAndOnlyWhenVisible) {
  TopmostStep step;
  EXPECT_FALSE(step.Deadline());
  EXPECT_FALSE(step.Poll(1000, true));  // never shown

  step.Shown(1000);
  EXPECT_EQ(step.Deadline(), 1050);
  EXPECT_FALSE(step.Poll(1049, true));
  EXPECT_TRUE(step.Poll(1050, true));
  EXPECT_FALSE(step.Poll(1100, true));
  EXPECT_FALSE(step.Deadline());

  TopmostStep hidden;
  hidden.Shown(0);
  // A poll past the deadline while hidden spends the shot, so the visible poll at 70 no longer
  // fires.
  EXPECT_FALSE(hidden.Poll(60, false));
  EXPECT_FALSE(hidden.Poll(70, true));  // the one shot is spent
}

}  // namespace
}  // namespace kx::uikit
