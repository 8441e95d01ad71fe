/*
 * Test double for Prompts. Each question is recorded, then answered from the front of its scripted
 * deque. When that deque is empty, message and security-code questions are parked in a pending
 * queue until AnswerMessage or AnswerSecurityCode answers the oldest.
 */
#include "uikit/scripted_prompts.h"

#include <utility>

namespace kx::uikit {

void ScriptedPrompts::ShowMessageDialog(MessageRequest request, Answer<ModalResult> answered) {
  messages.push_back(std::move(request));
  if (message_answers.empty()) {
    pending_messages_.push_back(std::move(answered));
    return;
  }
  const ModalResult result = message_answers.front();
  message_answers.pop_front();
  answered(result);
}

void ScriptedPrompts::InputQueryDialog(InputQueryRequest request, Answer<Values> answered) {
  queries.push_back(std::move(request));
  Values values;
  // Input queries never stay pending: an empty script answers nullopt, just as Cancel would.
  if (!query_answers.empty()) {
    values = std::move(query_answers.front());
    query_answers.pop_front();
  }
  answered(std::move(values));
}

void ScriptedPrompts::AskSecurityCode(Answer<std::string> answered) {
  ++security_code_asks;
  if (security_codes.empty()) {
    pending_codes_.push_back(std::move(answered));
    return;
  }
  std::string code = std::move(security_codes.front());
  security_codes.pop_front();
  answered(std::move(code));
}

void ScriptedPrompts::ShowInactivityDialog(int seconds, std::function<void()> end_session) {
  if (inactivity_end_) return;
  inactivity_seconds.push_back(seconds);
  // Storing a no-op keeps InactivityOpen true even when no end_session was given.
  inactivity_end_ = end_session ? std::move(end_session) : [] {};
}

void ScriptedPrompts::CloseInactivityDialog() { inactivity_end_ = nullptr; }

bool ScriptedPrompts::WaitUntil(const std::function<bool()>& done) {
  // done() is checked once rather than waited on, and not at all while waiting is refused.
  return !refuse_waiting && done();
}

bool ScriptedPrompts::AnswerMessage(ModalResult result) {
  if (pending_messages_.empty()) return false;
  // The answer is popped before the callback runs, so a callback that opens the next prompt queues
  // behind it.
  Answer<ModalResult> answered = std::move(pending_messages_.front());
  pending_messages_.pop_front();
  answered(result);
  return true;
}

bool ScriptedPrompts::AnswerSecurityCode(std::string text) {
  if (pending_codes_.empty()) return false;
  Answer<std::string> answered = std::move(pending_codes_.front());
  pending_codes_.pop_front();
  answered(std::move(text));
  return true;
}

bool ScriptedPrompts::RunOutInactivity() {
  // The slot is cleared before end runs, so end may open a new inactivity question.
  std::function<void()> end = std::exchange(inactivity_end_, nullptr);
  if (!end) return false;
  end();
  return true;
}

}  // namespace kx::uikit
