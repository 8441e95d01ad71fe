/*
 * Turns the callback-based prompts into waited-for calls: each opens its dialog, then runs
 * WaitUntil on a shared answer slot.
 */
#include "uikit/prompts.h"

#include <memory>
#include <utility>

namespace kx::uikit {
namespace {

// Shared with the answer callback, which may arrive after the waiting caller gave up.
template <typename T>
std::optional<T> Wait(Prompts& prompts, const std::function<void(Prompts::Answer<T>)>& open) {
  // The slot is shared with the callback, so an answer arriving after a refused wait still lands
  // in live memory. An answer given inside open makes done() true at once.
  auto answer = std::make_shared<std::optional<T>>();
  open([answer](T value) { *answer = std::move(value); });
  prompts.WaitUntil([&answer] { return answer->has_value(); });
  return std::move(*answer);
}

}  // namespace

ModalResult RunMessageDialog(Prompts& prompts, MessageRequest request, ModalResult unanswered) {
  const std::optional<ModalResult> result =
      Wait<ModalResult>(prompts, [&](Prompts::Answer<ModalResult> answered) {
        prompts.ShowMessageDialog(std::move(request), std::move(answered));
      });
  return result.value_or(unanswered);
}

std::optional<std::vector<std::string>> RunInputQuery(Prompts& prompts, InputQueryRequest request) {
  using Values = std::optional<std::vector<std::string>>;
  Values values = Wait<Values>(prompts, [&](Prompts::Answer<Values> answered) {
                    prompts.InputQueryDialog(std::move(request), std::move(answered));
                  }).value_or(std::nullopt);
  return values;
}

}  // namespace kx::uikit
