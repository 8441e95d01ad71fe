// Waiting for a prompt's answer: the answer when it comes, the fallback when waiting is refused
// (as inside a network callback), and a late answer after the caller gave up touching nothing.
#include "uikit/prompts.h"

#include <gtest/gtest.h>

#include "uikit/scripted_prompts.h"

namespace kx::uikit {
namespace {

TEST(RunMessageDialog, ReturnsTheAnswerOrTheFallbackWhenWaitingIsRefused) {
  ScriptedPrompts prompts;
  prompts.message_answers = {ModalResult::kYes};
  const MessageRequest request{
      "Weiter?", MessageDialogType::kConfirmation, {MessageButton::kYes, MessageButton::kNo}, ""};
  EXPECT_EQ(RunMessageDialog(prompts, request, ModalResult::kNo), ModalResult::kYes);

  prompts.refuse_waiting = true;
  EXPECT_EQ(RunMessageDialog(prompts, request, ModalResult::kNo), ModalResult::kNo);
  ASSERT_EQ(prompts.messages.size(), 2u);  // the dialog was still shown
  EXPECT_EQ(prompts.messages[1].text, "Weiter?");
  // The user answers after the caller went on: the answer goes nowhere.
  EXPECT_TRUE(prompts.AnswerMessage(ModalResult::kYes));
  EXPECT_FALSE(prompts.AnswerMessage(ModalResult::kYes));
}

TEST(RunInputQuery, GivesTheValuesAfterOkAndNoneAfterCancel) {
  ScriptedPrompts prompts;
  prompts.query_answers = {std::vector<std::string>{"anna", "geheim"}, std::nullopt};
  InputQueryRequest request{
      "Anmelden", 1, {{"Name:", "Passwort:"}, {"", ""}, {50, 50}, {false, true}}};
  EXPECT_EQ(RunInputQuery(prompts, request), (std::vector<std::string>{"anna", "geheim"}));
  EXPECT_EQ(RunInputQuery(prompts, request), std::nullopt);
  EXPECT_EQ(prompts.queries.size(), 2u);
}

}  // namespace
}  // namespace kx::uikit
