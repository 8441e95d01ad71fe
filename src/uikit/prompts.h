#pragma once
// Prompts: the one way every flow of the program asks its user something — a message dialog, an
// input query, the security code, the inactivity question. The program shows the skinned dialogs
// behind it (ui/dialogs/qt_prompts.h); tests script the answers (scripted_prompts.h).
//
// No call waits for the user. Each opens its dialog and returns; the answer arrives later
// through the callback, from the UI's own event loop. So a flow may ask from inside a network
// callback without stalling the network loop or re-entering it. A flow that cannot go on
// without the answer (the start-up's questions) waits with WaitUntil, which is refused inside a
// network callback (see there). Main thread only; a callback may open the next prompt.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uikit/input_query_layout.h"
#include "uikit/message_dialog_rules.h"

namespace kx::uikit {

struct MessageRequest {
  std::string text;  // "\r\n" and "\r" are line breaks
  MessageDialogType type = MessageDialogType::kInformation;
  std::vector<MessageButton> buttons{MessageButton::kOk};
  std::string title;  // empty: the type's title
};

struct InputQueryRequest {
  std::string caption;
  int last_index = 0;  // fields 0..last_index
  InputQueryFields fields;
};

class Prompts {
 public:
  template <typename T>
  using Answer = std::function<void(T)>;

  virtual ~Prompts() = default;

  // The framed message dialog; answers the modal result of the button pressed (closing the
  // dialog answers Cancel).
  virtual void ShowMessageDialog(MessageRequest request, Answer<ModalResult> answered) = 0;

  // The framed input dialog; answers every field's text after OK, none after Cancel. A request
  // whose arrays are shorter than its fields opens nothing and answers none at once.
  virtual void InputQueryDialog(InputQueryRequest request,
                                Answer<std::optional<std::vector<std::string>>> answered) = 0;

  // The security code entry; answers the text as typed after OK, or an empty text when the user
  // cancelled (the caller then ends the session).
  virtual void AskSecurityCode(Answer<std::string> answered) = 0;

  // The inactivity question counting `seconds` down; end_session runs once if it reaches zero
  // before the user continues. A second call while one is open does nothing.
  virtual void ShowInactivityDialog(int seconds, std::function<void()> end_session) = 0;
  // Closes an open inactivity question without ending the session.
  virtual void CloseInactivityDialog() = 0;

  // Runs the UI's events until done() holds or the program is closing; returns done(). Inside
  // a network callback it returns false at once, without waiting.
  virtual bool WaitUntil(const std::function<bool()>& done) = 0;
};

// The message dialog, waited for: its result, or `unanswered` when waiting was refused (the
// dialog stays open and its late answer is dropped).
ModalResult RunMessageDialog(Prompts& prompts, MessageRequest request, ModalResult unanswered);

// The input dialog, waited for: the values after OK; none after Cancel or when waiting was
// refused.
std::optional<std::vector<std::string>> RunInputQuery(Prompts& prompts, InputQueryRequest request);

}  // namespace kx::uikit
