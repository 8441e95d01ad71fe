/*
 * Turns each main-form message into a uikit message request with the program's title and runs it
 * through RunMessageDialog, giving the result that stands when no answer is awaited.
 */
#include "ui/prompt_dialogs.h"

namespace kx::ui {

using uikit::MessageButton;
using uikit::MessageDialogType;
using uikit::ModalResult;

void PromptDialogs::Show(const std::string& text, MessageDialogType type) {
  // An OK-only message with kOk as the fallback result.
  uikit::RunMessageDialog(prompts_, {text, type, {MessageButton::kOk}, title_}, ModalResult::kOk);
}

void PromptDialogs::ShowWarning(const std::string& text) {
  Show(text, MessageDialogType::kWarning);
}

void PromptDialogs::ShowError(const std::string& text) { Show(text, MessageDialogType::kError); }

void PromptDialogs::ShowInformation(const std::string& text) {
  Show(text, MessageDialogType::kInformation);
}

// With kNo as the fallback, an unawaited question counts as no; only an explicit Yes returns true.
bool PromptDialogs::AskYesNo(const std::string& text) {
  return uikit::RunMessageDialog(
             prompts_,
             {text, MessageDialogType::kWarning, {MessageButton::kYes, MessageButton::kNo}, title_},
             ModalResult::kNo) == ModalResult::kYes;
}

}  // namespace kx::ui
