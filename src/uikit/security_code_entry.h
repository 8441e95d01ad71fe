#pragma once
// The model of the security code entry: the consultant types the code the customer's panel shows.
// OK stays disabled until the field holds more than three characters besides surrounding blanks;
// cancelling or closing ends the session.

#include <functional>
#include <string>
#include <string_view>

namespace kx::uikit {

inline constexpr std::string_view kSecurityCodeCaption = "Sicherheitscode-Eingabe";
inline constexpr std::string_view kSecurityCodePrompt =
    "Geben Sie bitte den Sicherheitscode ein, der bei Ihrem Kunden jetzt auf dem Kavalonixpanel "
    "angezeigt wird.";
inline constexpr std::string_view kSecurityCodeFieldCaption = "Sicherheitscode:";

class SecurityCodeEntry {
 public:
  explicit SecurityCodeEntry(std::function<void()> end_session);

  // Every change of the field's text.
  void TextChanged(std::string text);
  bool OkEnabled() const { return ok_enabled_; }

  // OK answers the text as typed; it does nothing while OK is disabled and answers empty.
  std::string Confirm() const;
  // Cancel or closing the dialog: the session ends and the answer is empty.
  std::string Cancel();

 private:
  std::string text_;
  bool ok_enabled_ = false;
  std::function<void()> end_session_;
};

}  // namespace kx::uikit
