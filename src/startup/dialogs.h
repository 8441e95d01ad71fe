#pragma once
// The message boxes and the comment dialog the main form shows. Every call is modal: it returns
// when the user has answered. Texts are the program's German texts with "\r\n" or "\r" line
// breaks; an implementation shows them as line breaks of its own. Main thread only.

#include <string>

namespace kx::startup {

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A warning with one OK button.
  virtual void ShowWarning(const std::string& text) = 0;

  // An error with one OK button.
  virtual void ShowError(const std::string& text) = 0;

  // A warning with Yes and No; true only for Yes (closing the box is No).
  virtual bool AskYesNo(const std::string& text) = 0;

  // The session comment dialog, which fills the settings komm and comm.
  virtual void ShowCommentDialog() = 0;
};

}  // namespace kx::startup
