#pragma once
// The model of the inactivity dialog: it counts the seconds left down once a second and ends the
// session when none are left, unless the user continues first. Times are milliseconds of a
// monotonic clock given by the caller, so the countdown runs in tests without waiting.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "uikit/message_dialog_rules.h"

namespace kx::uikit {

inline constexpr std::string_view kInactivityCaption = "Sitzung fortsetzen?";
inline constexpr std::string_view kInactivityContinueCaption = "Fortsetzen";

// The seconds to count from: the configured inactivity value holds minutes in its thousands, so
// only the rest counts. Without a running session there is nothing to wait for.
int InactivityCountdownSeconds(bool session_running, std::int64_t configured_value);

// Every occurrence of pattern (ASCII letters compared without case) replaced; an empty pattern
// changes nothing.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view pattern,
                                std::string_view replacement);

class InactivityCountdown {
 public:
  static constexpr std::int64_t kTickMs = 1000;

  InactivityCountdown(int seconds, std::function<void()> end_session);

  // The dialog is shown: the first tick is due a second later.
  void Start(std::int64_t now_ms);
  // When Poll should run next; none unless counting.
  std::optional<std::int64_t> Deadline() const;
  // Runs every tick due by now_ms; true when the text changed.
  bool Poll(std::int64_t now_ms);
  // The user pressed "Fortsetzen": the countdown stops and the session goes on.
  void Continue();

  int Seconds() const { return seconds_; }
  std::string Text() const;
  bool Counting() const { return state_ == State::kCounting; }
  // Cancel once the countdown ended the session, OK after continuing, none before.
  ModalResult Result() const;

 private:
  enum class State { kWaiting, kCounting, kContinued, kEnded };
  State state_ = State::kWaiting;
  int seconds_ = 0;
  std::int64_t next_tick_ms_ = 0;
  std::function<void()> end_session_;
};

}  // namespace kx::uikit
