// The main form's message boxes through the prompts: type, title and buttons of each, and a
// question that cannot be waited for counting as "no".
#include "ui/prompt_dialogs.h"

#include <gtest/gtest.h>

#include "uikit/scripted_prompts.h"

namespace kx::ui {
namespace {

using uikit::MessageButton;
using uikit::MessageDialogType;
using uikit::ModalResult;

TEST(PromptDialogs, ShowsEachBoxWithTheProgramsTitle) {
  uikit::ScriptedPrompts prompts;
  // One scripted answer per box, in call order; the fourth is the question's.
  prompts.message_answers = {ModalResult::kOk, ModalResult::kOk, ModalResult::kOk,
                             ModalResult::kYes};
  PromptDialogs dialogs(prompts, "Kavalonix");
  dialogs.ShowWarning("w");
  dialogs.ShowError("e");
  dialogs.ShowInformation("i");
  EXPECT_TRUE(dialogs.AskYesNo("q"));
  ASSERT_EQ(prompts.messages.size(), 4u);
  // AskYesNo shows a warning with Yes and No, and each box carries the title given to
  // PromptDialogs.
  const std::vector<std::pair<MessageDialogType, std::vector<MessageButton>>> expected = {
      {MessageDialogType::kWarning, {MessageButton::kOk}},
      {MessageDialogType::kError, {MessageButton::kOk}},
      {MessageDialogType::kInformation, {MessageButton::kOk}},
      {MessageDialogType::kWarning, {MessageButton::kYes, MessageButton::kNo}},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(prompts.messages[i].type, expected[i].first) << i;
    EXPECT_EQ(prompts.messages[i].buttons, expected[i].second) << i;
    EXPECT_EQ(prompts.messages[i].title, "Kavalonix") << i;
  }
}

TEST(PromptDialogs, QuestionIsNoUnlessTheUserSaysYes) {
  uikit::ScriptedPrompts prompts;
  PromptDialogs dialogs(prompts, "Kavalonix");
  // Any answer other than kYes counts as no, here kNo and kCancel.
  prompts.message_answers = {ModalResult::kNo, ModalResult::kCancel};
  EXPECT_FALSE(dialogs.AskYesNo("q"));
  EXPECT_FALSE(dialogs.AskYesNo("q"));
  // When waiting is refused the box is still recorded, hence the count of three, but the question
  // answers no.
  prompts.refuse_waiting = true;  // inside a network callback
  EXPECT_FALSE(dialogs.AskYesNo("q"));
  EXPECT_EQ(prompts.messages.size(), 3u);
}

}  // namespace
}  // namespace kx::ui
