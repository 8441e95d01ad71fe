#pragma once
// The texts of the consultant's sign-in and session preparation that reach the user: the
// failures shown unchanged, the start screen's status while a server is tried, and the console
// sign-in's prompts. UTF-8, word for word what the user has always seen. The failures of the
// remote call itself are in mediation/rpc/call_texts.h; log lines stay beside their step.

#include <cstdint>
#include <string>

#include "foundation/int_text.h"

namespace kx::mediation::texts {

inline constexpr char kNoMediationServer[] =
    "Es konnte keine Verbindung zu einem Kavalonix-Server hergestellt werden.";
inline constexpr char kNoCommunicationServer[] =
    "Es konnte keine Verbindung zum Kommunikationsserver hergestellt werden";
inline constexpr char kConnectingStatus[] = "Verbinde: ";  // followed by the host
inline std::string InvalidSessionNumber(std::int32_t number) {
  return "Ungültige Sitzungsnummer " + foundation::IntToStr(number);
}
inline constexpr char kNotBound[] = "Keine Verbindung zum Kavalonix-Server";
inline std::string MissingResult(std::int32_t command, std::int32_t result) {
  return "Unvollständige Antwort des Servers (Befehl " + foundation::IntToStr(command) +
         ", Ergebnis " + foundation::IntToStr(result) + " fehlt)";
}

// The console sign-in (a program without windows).
inline constexpr char kLoginHeading[] = "Login\n";
inline constexpr char kUserNamePrompt[] = "Benutzername:";
inline constexpr char kPasswordPrompt[] = "Passwort:";
inline constexpr char kPasswordStored[] = " [gespeichert] ";
inline constexpr char kSaveLoginPrompt[] = "Login-Daten speichern (j/n) [";

}  // namespace kx::mediation::texts
