#pragma once
// The texts of the remote call and the data objects that reach the user: the messages of failed
// calls and of unreadable answers, records and fields, which the sign-in and the operations pass
// on unchanged. UTF-8, word for word what the user has always seen. Log lines are not here: they
// stay beside the step they record.

#include <string>
#include <string_view>

namespace kx::mediation::texts {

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
// A date and time field that is none; text is cut to its first 40 bytes by the caller.
inline std::string NotADateTime(std::string_view text) {
  return "'" + std::string(text) + "' ist kein gültiger Zeitpunkt";
}

}  // namespace kx::mediation::texts
