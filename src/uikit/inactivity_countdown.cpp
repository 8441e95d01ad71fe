/*
 * Drives the inactivity dialog through waiting, counting, continued and ended. Start arms the
 * first tick, Poll counts down and calls end_session once the seconds run out, and Continue stops
 * the count. Text and Result report the current state to the dialog.
 */
#include "uikit/inactivity_countdown.h"

#include <utility>

namespace kx::uikit {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

constexpr std::string_view kInactivityText =
    "Sie haben seit längerer Zeit keine Aktionen durchgeführt. Wenn Sie die Sitzung fortsetzen "
    "möchten, klicken Sie auf \"$b$\".\r\n\r\nAndernfalls wird die Sitzung in $t$ Sekunde(n) "
    "automatisch beendet.";

}  // namespace

// A configured value of 5030 gives 30 seconds; a negative value gives 0.
int InactivityCountdownSeconds(bool session_running, std::int64_t configured_value) {
  if (!session_running || configured_value < 0) return 0;
  return static_cast<int>(configured_value % 1000);
}

std::string ReplaceIgnoringCase(std::string_view text, std::string_view pattern,
                                std::string_view replacement) {
  if (pattern.empty()) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Near the end, substr returns fewer characters than pattern, so the size check fails and the
    // rest is copied unchanged. Matches do not overlap, because a match skips its whole length.
    if (EqualIgnoringCase(text.substr(i, pattern.size()), pattern)) {
      out += replacement;
      i += pattern.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

InactivityCountdown::InactivityCountdown(int seconds, std::function<void()> end_session)
    : seconds_(seconds), end_session_(std::move(end_session)) {}

void InactivityCountdown::Start(std::int64_t now_ms) {
  // Only the first Start arms the countdown; a repeated call does not push the deadline back.
  if (state_ != State::kWaiting) return;
  state_ = State::kCounting;
  next_tick_ms_ = now_ms + kTickMs;
}

std::optional<std::int64_t> InactivityCountdown::Deadline() const {
  if (state_ != State::kCounting) return std::nullopt;
  return next_tick_ms_;
}

bool InactivityCountdown::Poll(std::int64_t now_ms) {
  bool changed = false;
  // A late poll catches up on every tick it missed, so a stalled loop cannot stretch the time.
  while (state_ == State::kCounting && now_ms >= next_tick_ms_) {
    next_tick_ms_ += kTickMs;
    --seconds_;
    changed = true;
    // With 3 seconds, started at 0 and polled at 2500, the ticks due at 1000 and 2000 run, leaving
    // 1 second and the next deadline at 3000. Leaving kCounting ends the loop, so end_session runs
    // once.
    if (seconds_ < 1) {
      state_ = State::kEnded;
      if (end_session_) end_session_();
    }
  }
  return changed;
}

void InactivityCountdown::Continue() {
  // Continue before Start also stops the countdown for good, since Start then finds no waiting
  // state.
  if (state_ == State::kEnded) return;
  state_ = State::kContinued;
}

std::string InactivityCountdown::Text() const {
  return ReplaceIgnoringCase(
      ReplaceIgnoringCase(kInactivityText, "$b$", kInactivityContinueCaption), "$t$",
      std::to_string(seconds_));
}

ModalResult InactivityCountdown::Result() const {
  switch (state_) {
    case State::kEnded:
      return ModalResult::kCancel;
    case State::kContinued:
      return ModalResult::kOk;
    case State::kWaiting:
    case State::kCounting:
      break;
  }
  return ModalResult::kNone;
}

}  // namespace kx::uikit
