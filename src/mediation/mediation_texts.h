#pragma once
// Every text of the mediation client that reaches the user: the messages of the sign-in and call
// failures (shown unchanged, so they are part of what the user reads), the start screen's status
// while a server is tried, and the console sign-in's prompts. UTF-8, word for word what the user
// has always seen. Log lines are not here: they stay beside the step they record.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/int_text.h"

namespace kx::mediation::texts {

// Sign-in and session preparation.
inline constexpr char kNoMediationServer[] =
    "Es konnte keine Verbindung zu einem Kavalonix-Server hergestellt werden.";
inline constexpr char kNoCommunicationServer[] =
    "Es konnte keine Verbindung zum Kommunikationsserver hergestellt werden";
inline constexpr char kConnectingStatus[] = "Verbinde: ";  // followed by the host
inline std::string InvalidSessionNumber(std::int32_t number) {
  return "Ungültige Sitzungsnummer " + foundation::IntToStr(number);
}

// Failures of the remote call and its answers.
inline constexpr char kNotBound[] = "Keine Verbindung zum Kavalonix-Server";
inline constexpr char kNoHttpLibrary[] = "WinInet-Bibliothek nicht verfuegbar";
inline constexpr char kClientNotSignedIn[] = "Client nicht angemeldet";
inline constexpr char kClientSignInFailed[] = "Client-Anmeldung fehlgeschlagen";
inline constexpr char kServerNotAuthentic[] = "Serverauthentifizierung fehlgeschlagen";
inline constexpr char kBadAnswerFormat[] = "Ungültiges Antwort-Format";
inline constexpr char kBadRequestFormat[] = "Ungültiges Anfrage-Format";
inline constexpr char kBadRequest[] = "Ungültiger Request";
inline constexpr char kBadAnswerStatus[] = "Ungültiger Antwort-Status";
inline constexpr char kBadBufferSize[] = "Puffergroesse falsch angegeben";
inline constexpr char kBadCipherKey[] = "BlowfishKey falsch angegeben";
inline std::string MissingResult(std::int32_t command, std::int32_t result) {
  return "Unvollständige Antwort des Servers (Befehl " + foundation::IntToStr(command) +
         ", Ergebnis " + foundation::IntToStr(result) + " fehlt)";
}
// text is cut to its first 40 bytes by the caller.
inline std::string NotADateTime(std::string_view text) {
  return "'" + std::string(text) + "' ist kein gültiger Zeitpunkt";
}

// The console sign-in (a program without windows).
inline constexpr char kLoginHeading[] = "Login\n";
inline constexpr char kUserNamePrompt[] = "Benutzername:";
inline constexpr char kPasswordPrompt[] = "Passwort:";
inline constexpr char kPasswordStored[] = " [gespeichert] ";
inline constexpr char kSaveLoginPrompt[] = "Login-Daten speichern (j/n) [";

}  // namespace kx::mediation::texts
