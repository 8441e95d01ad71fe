#pragma once
// Prompts for tests: every question is recorded, and answered at once from the scripted answers
// of its kind, or left pending until the test answers it. Waiting never blocks: it reports
// whether the answer is there (or false throughout, to play a network callback).

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uikit/prompts.h"

namespace kx::uikit {

class ScriptedPrompts final : public Prompts {
 public:
  using Values = std::optional<std::vector<std::string>>;

  void ShowMessageDialog(MessageRequest request, Answer<ModalResult> answered) override;
  void InputQueryDialog(InputQueryRequest request, Answer<Values> answered) override;
  void AskSecurityCode(Answer<std::string> answered) override;
  void ShowInactivityDialog(int seconds, std::function<void()> end_session) override;
  void CloseInactivityDialog() override;
  bool WaitUntil(const std::function<bool()>& done) override;

  // Answers a pending question; false when none of that kind is pending.
  bool AnswerMessage(ModalResult result);
  bool AnswerSecurityCode(std::string text);
  // The open inactivity question's countdown runs out; false when none is open.
  bool RunOutInactivity();

  // Used in order, one per question of the kind.
  std::deque<ModalResult> message_answers;
  std::deque<Values> query_answers;
  std::deque<std::string> security_codes;
  // Plays a caller inside a network callback: WaitUntil refuses.
  bool refuse_waiting = false;

  // What was asked.
  std::vector<MessageRequest> messages;
  std::vector<InputQueryRequest> queries;
  int security_code_asks = 0;
  std::vector<int> inactivity_seconds;
  bool InactivityOpen() const { return static_cast<bool>(inactivity_end_); }

 private:
  std::deque<Answer<ModalResult>> pending_messages_;
  std::deque<Answer<std::string>> pending_codes_;
  std::function<void()> inactivity_end_;
};

}  // namespace kx::uikit
