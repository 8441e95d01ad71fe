/*
 * Works out what a message dialog shows with no window involved: German captions and title, the
 * button list in a fixed order, and which button is the default and which the cancel button.
 * MessageDialogButtons walks the private order table, asks Has about each row and takes its
 * caption from StandardButtonCaption, keyed by the row's modal result. TopmostStep is a small
 * state machine: the caller calls Shown, asks Deadline when to poll, then calls Poll once that
 * time has come.
 */
#include "uikit/message_dialog_rules.h"

#include <algorithm>
#include <array>

namespace kx::uikit {

// A value outside the enumerators can only come from a cast, and it gives "?".
std::string_view ToString(ModalResult result) {
  switch (result) {
    case ModalResult::kNone:
      return "None";
    case ModalResult::kOk:
      return "Ok";
    case ModalResult::kCancel:
      return "Cancel";
    case ModalResult::kAbort:
      return "Abort";
    case ModalResult::kRetry:
      return "Retry";
    case ModalResult::kIgnore:
      return "Ignore";
    case ModalResult::kYes:
      return "Yes";
    case ModalResult::kNo:
      return "No";
    case ModalResult::kAll:
      return "All";
    case ModalResult::kNoToAll:
      return "NoToAll";
    case ModalResult::kYesToAll:
      return "YesToAll";
  }
  return "?";
}

std::string StandardButtonCaption(int kind) {
  // The table is indexed by modal result value, so slot 0 (kNone) is never read, and Cancel (2)
  // and Abort (3) share a caption.
  static constexpr std::array<const char*, 11> kCaptions = {
      nullptr, "&OK",   "&Abbrechen", "&Abbrechen",   "&Wiederholen", "&Ignorieren",
      "&Ja",   "&Nein", "&Alle",      "Nein, &keine", "Ja, &alle"};
  // The range check keeps the index inside the array and off the null slot; for example kind 7
  // gives "&Nein", while kind 0 or 11 gives "?".
  if (kind < 1 || kind > 10) return "?";
  return kCaptions[static_cast<std::size_t>(kind)];
}

std::string_view ToString(MessageDialogType type) {
  switch (type) {
    case MessageDialogType::kWarning:
      return "Warning";
    case MessageDialogType::kError:
      return "Error";
    case MessageDialogType::kInformation:
      return "Information";
    case MessageDialogType::kConfirmation:
      return "Confirmation";
    case MessageDialogType::kCustom:
      return "Custom";
  }
  return "?";
}

// A non-empty title always wins. Otherwise each of the four fixed types has its own German title,
// and kCustom falls through to the application title, which may itself be empty.
std::string MessageDialogTitle(MessageDialogType type, std::string_view title,
                               std::string_view application_title) {
  if (!title.empty()) return std::string(title);
  switch (type) {
    case MessageDialogType::kWarning:
      return "Warnung";
    case MessageDialogType::kError:
      return "Fehler";
    case MessageDialogType::kInformation:
      return "Information";
    case MessageDialogType::kConfirmation:
      return "Bestätigung";
    case MessageDialogType::kCustom:
      break;
  }
  return std::string(application_title);
}

std::string_view ToString(MessageButton button) {
  switch (button) {
    case MessageButton::kYes:
      return "Yes";
    case MessageButton::kNo:
      return "No";
    case MessageButton::kOk:
      return "Ok";
    case MessageButton::kCancel:
      return "Cancel";
    case MessageButton::kAbort:
      return "Abort";
    case MessageButton::kRetry:
      return "Retry";
    case MessageButton::kIgnore:
      return "Ignore";
    case MessageButton::kAll:
      return "All";
    case MessageButton::kNoToAll:
      return "NoToAll";
    case MessageButton::kYesToAll:
      return "YesToAll";
    case MessageButton::kHelp:
      return "Help";
  }
  return "?";
}

namespace {

// Pairs a button with the modal result it closes the dialog with. The help row's kNone also marks
// the row that gets its own caption.
struct ButtonRow {
  MessageButton button;
  ModalResult result;
};

// Left-to-right order of a message dialog's buttons.
constexpr std::array<ButtonRow, 11> kButtonOrder = {{
    {MessageButton::kYes, ModalResult::kYes},
    {MessageButton::kNo, ModalResult::kNo},
    {MessageButton::kOk, ModalResult::kOk},
    {MessageButton::kCancel, ModalResult::kCancel},
    {MessageButton::kAbort, ModalResult::kAbort},
    {MessageButton::kRetry, ModalResult::kRetry},
    {MessageButton::kIgnore, ModalResult::kIgnore},
    {MessageButton::kAll, ModalResult::kAll},
    {MessageButton::kNoToAll, ModalResult::kNoToAll},
    {MessageButton::kYesToAll, ModalResult::kYesToAll},
    {MessageButton::kHelp, ModalResult::kNone},
}};

bool Has(const std::vector<MessageButton>& asked, MessageButton button) {
  return std::find(asked.begin(), asked.end(), button) != asked.end();
}

}  // namespace

std::vector<MessageDialogButton> MessageDialogButtons(const std::vector<MessageButton>& asked) {
  // Both roles are chosen from what was asked before any button is built. {Cancel, Yes, No} gives
  // default Yes and cancel Cancel. {Abort, Ignore} picks Retry and OK, neither of which is
  // present, so no button is flagged.
  const MessageButton default_button = Has(asked, MessageButton::kOk)    ? MessageButton::kOk
                                       : Has(asked, MessageButton::kYes) ? MessageButton::kYes
                                                                         : MessageButton::kRetry;
  const MessageButton cancel_button = Has(asked, MessageButton::kCancel) ? MessageButton::kCancel
                                      : Has(asked, MessageButton::kNo)   ? MessageButton::kNo
                                                                         : MessageButton::kOk;
  std::vector<MessageDialogButton> buttons;
  // The order comes from walking the fixed table, not the request, so a button asked twice shows
  // once. {Cancel, Yes, No} comes out Yes, No, Cancel, and an empty request gives an empty list.
  for (const ButtonRow& row : kButtonOrder) {
    if (!Has(asked, row.button)) continue;
    // The platform's own captions are replaced, so the dialog speaks German on every desktop.
    std::string caption = row.result == ModalResult::kNone
                              ? std::string("&Hilfe")
                              : StandardButtonCaption(static_cast<int>(row.result));
    buttons.push_back({row.button, row.result, std::move(caption), row.button == default_button,
                       row.button == cancel_button});
  }
  return buttons;
}

// Re-arms from any state, so showing the dialog again restarts the 50 ms wait even after the step
// has run.
void TopmostStep::Shown(std::int64_t now_ms) {
  state_ = State::kWaiting;
  deadline_ms_ = now_ms + kDelayMs;
}

std::optional<std::int64_t> TopmostStep::Deadline() const {
  if (state_ != State::kWaiting) return std::nullopt;
  return deadline_ms_;
}

// Before Shown, after the step has run, or before the deadline, this answers false and changes
// nothing. At the deadline the state ends whether or not the dialog is visible.
bool TopmostStep::Poll(std::int64_t now_ms, bool visible) {
  if (state_ != State::kWaiting || now_ms < deadline_ms_) return false;
  // One shot: a dialog hidden by then is left alone for good.
  state_ = State::kDone;
  return visible;
}

}  // namespace kx::uikit
