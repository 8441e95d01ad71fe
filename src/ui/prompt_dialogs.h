#pragma once
// The main form's message boxes through the program's prompts, captioned with the program's
// title. Each waits for the user's answer where it may (see uikit::Prompts::WaitUntil); where it
// may not, a message stays on screen on its own and a question counts as "no".

#include <string>

#include "startup/dialogs.h"
#include "uikit/prompts.h"

namespace kx::ui {

class PromptDialogs final : public startup::Dialogs {
 public:
  // prompts must outlive this object.
  PromptDialogs(uikit::Prompts& prompts, std::string title)
      : prompts_(prompts), title_(std::move(title)) {}

  void ShowWarning(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void ShowCommentDialog() override {}  // the comment dialog comes with recording
  void ShowInformation(const std::string& text);

 private:
  void Show(const std::string& text, uikit::MessageDialogType type);

  uikit::Prompts& prompts_;
  std::string title_;
};

}  // namespace kx::ui
