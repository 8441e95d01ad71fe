#pragma once
// What a framed message dialog shows, decided without a window: the German captions of its buttons
// and title, which buttons it has in which order, which one is the default and which the cancel
// button, and when the shown dialog is raised above every other window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::uikit {

// The result a dialog closes with. A message dialog's help button closes nothing, hence kNone.
enum class ModalResult : int {
  kNone = 0,
  kOk = 1,
  kCancel = 2,
  kAbort = 3,
  kRetry = 4,
  kIgnore = 5,
  kYes = 6,
  kNo = 7,
  kAll = 8,
  kNoToAll = 9,
  kYesToAll = 10,
};
std::string_view ToString(ModalResult result);

// The caption of a bottom-row button of the given kind (the kind is its modal result); "?" for a
// kind outside 1..10.
std::string StandardButtonCaption(int kind);

enum class MessageDialogType { kWarning, kError, kInformation, kConfirmation, kCustom };
std::string_view ToString(MessageDialogType type);

// The title: the given one when not empty, else the type's own, else (custom) the application's.
std::string MessageDialogTitle(MessageDialogType type, std::string_view title,
                               std::string_view application_title);

enum class MessageButton {
  kYes,
  kNo,
  kOk,
  kCancel,
  kAbort,
  kRetry,
  kIgnore,
  kAll,
  kNoToAll,
  kYesToAll,
  kHelp,
};
std::string_view ToString(MessageButton button);

struct MessageDialogButton {
  MessageButton button = MessageButton::kOk;
  ModalResult result = ModalResult::kNone;
  std::string caption;
  bool is_default = false;
  bool is_cancel = false;

  friend bool operator==(const MessageDialogButton&, const MessageDialogButton&) = default;
};

// The buttons left to right. The order is fixed whatever order they are asked in; each one asked
// twice shows once. The default is OK, else Yes, else Retry; the cancel button is Cancel, else
// No, else OK (a role whose button is absent falls to no button).
std::vector<MessageDialogButton> MessageDialogButtons(const std::vector<MessageButton>& asked);

// Once the dialog is shown, it waits 50 ms and then, if still visible, is made topmost without
// moving, sizing or activating it. Times are milliseconds of a monotonic clock.
class TopmostStep {
 public:
  static constexpr std::int64_t kDelayMs = 50;

  void Shown(std::int64_t now_ms);
  // When the caller should call Poll next; none once the step has run or before Shown.
  std::optional<std::int64_t> Deadline() const;
  // True exactly once: at or after the deadline while the dialog is visible.
  bool Poll(std::int64_t now_ms, bool visible);

 private:
  enum class State { kHidden, kWaiting, kDone };
  State state_ = State::kHidden;
  std::int64_t deadline_ms_ = 0;
};

}  // namespace kx::uikit
